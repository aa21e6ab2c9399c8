#pragma once
// Shader programs from GLSL ES 1.00 sources, a cache of programs by key, and the uniform
// values a sprite draws with (GLProgramState).
//
// What the renderer feeds every program:
//   attribute vec2 a_position;   world position
//   attribute vec2 a_texCoord;   texture coordinate
//   attribute vec4 a_color;      premultiplied vertex colour (0..1)
//   uniform mat4 u_projection;   world -> clip space
//   uniform sampler2D u_texture; the quad's texture, unit 0
// A program may declare any of these; others are set from its GLProgramState by name.

#include <map>
#include <string>
#include <vector>

#include "engine/base/math_types.h"
#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"

namespace engine {

class Texture2D;

class GLProgram : public Ref {
public:
    // Compiles and links; null and one log line with the compiler's message on failure.
    static GLProgram* createWithSources(const std::string& vertexSource,
                                        const std::string& fragmentSource);
    // Sources from files (resolved through FileUtils).
    static GLProgram* createWithFilenames(const std::string& vertexFile,
                                          const std::string& fragmentFile);

    int getUniformLocation(const std::string& name) const;  // -1 when the program has none
    int getAttribLocation(const std::string& name) const;
    unsigned getProgram() const { return program_; }

    // The vertex stage every built-in program uses; custom fragment stages may pair with it.
    static const char* defaultVertexSource();

protected:
    GLProgram() = default;
    ~GLProgram() override;

private:
    unsigned program_ = 0;
    mutable std::map<std::string, int> uniformLocations_;
};

class GLProgramCache {
public:
    static GLProgramCache& getInstance();
    void addGLProgram(GLProgram* program, const std::string& key);  // retains; replaces
    GLProgram* getGLProgram(const std::string& key) const;          // null when absent
    void removeGLProgram(const std::string& key);
    void removeAll();

private:
    GLProgramCache() = default;
    std::map<std::string, RefPtr<GLProgram>> programs_;
};

// A program with its uniform values. Values are copied when a quad is submitted, so a value
// changed afterwards affects only later quads.
class GLProgramState : public Ref {
public:
    static GLProgramState* create(GLProgram* program);
    GLProgram* getGLProgram() const { return program_.get(); }

    void setUniformInt(const std::string& name, int value);
    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, const Vec2& value);
    void setUniformVec3(const std::string& name, float x, float y, float z);
    void setUniformVec4(const std::string& name, float x, float y, float z, float w);
    void setUniformVec4(const std::string& name, const Color4F& c) {
        setUniformVec4(name, c.r, c.g, c.b, c.a);
    }
    // Binds `texture` to its own texture unit (1, 2, ... in order of first setting).
    void setUniformTexture(const std::string& name, Texture2D* texture);

    struct Uniform {
        enum class Type { Int, Float, Vec2, Vec3, Vec4, Texture };
        std::string name;
        Type type = Type::Float;
        float v[4] = {0, 0, 0, 0};
        int i = 0;  // Int value, or the texture unit
        RefPtr<Texture2D> texture;
    };
    const std::vector<Uniform>& getUniforms() const { return uniforms_; }
    unsigned getVersion() const { return version_; }  // changes with every set

protected:
    GLProgramState() = default;

private:
    Uniform& slot(const std::string& name, Uniform::Type type);
    RefPtr<GLProgram> program_;
    std::vector<Uniform> uniforms_;
    unsigned version_ = 0;
};

}  // namespace engine
