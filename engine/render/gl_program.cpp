/*
 * Turns GLSL sources into linked programs, keeps programs by key, and records the uniform values
 * to draw with. Sources, given directly or read from files, are compiled stage by stage and
 * linked, and any failure is logged and gives null. GLProgramState sends every setter through
 * slot, which finds or adds the entry by name and raises the version; nothing here uploads a value
 * to GL. The GL calls need a current context, the program's destructor included.
 */
#include "engine/render/gl_program.h"

#include <vector>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/gl.h"
#include "engine/render/texture2d.h"

namespace engine {
namespace {

// Returns 0 on failure, with the message logged and the shader already deleted, so the caller has
// nothing to free for that stage.
GLuint compile(GLenum type, const std::string& source) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
        // The driver may report a length of 0; one zeroed char still gives an empty, terminated
        // string to log.
        std::vector<char> info(size_t(std::max(len, 1)));
        glGetShaderInfoLog(shader, GLsizei(info.size()), nullptr, info.data());
        logError("shader: %s stage does not compile: %s",
                 type == GL_VERTEX_SHADER ? "vertex" : "fragment", info.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

const char* GLProgram::defaultVertexSource() {
    return R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_projection;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";
}

GLProgram* GLProgram::createWithSources(const std::string& vertexSource,
                                        const std::string& fragmentSource) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
    // The fragment stage is not tried after a vertex failure, so only one error is logged.
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragmentSource) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return nullptr;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Fixed locations let the renderer describe its vertices once for every program.
    glBindAttribLocation(program, 0, "a_position");
    // Bindings take effect at the next link, so all three must come before glLinkProgram.
    glBindAttribLocation(program, 1, "a_texCoord");
    glBindAttribLocation(program, 2, "a_color");
    glLinkProgram(program);
    // An attached shader is only marked for deletion here; GL frees it when the program goes, so
    // no handles need keeping.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> info(size_t(std::max(len, 1)));
        glGetProgramInfoLog(program, GLsizei(info.size()), nullptr, info.data());
        logError("shader: program does not link: %s", info.data());
        glDeleteProgram(program);
        return nullptr;
    }
    auto* p = new GLProgram();
    p->program_ = program;
    p->autorelease();
    return p;
}

GLProgram* GLProgram::createWithFilenames(const std::string& vertexFile,
                                          const std::string& fragmentFile) {
    auto& fu = FileUtils::getInstance();
    std::string vs = fu.getStringFromFile(vertexFile), fs = fu.getStringFromFile(fragmentFile);
    // An empty file counts as unreadable, and either one missing fails the pair.
    if (vs.empty() || fs.empty()) {
        logError("shader: cannot read \"%s\" or \"%s\"", vertexFile.c_str(), fragmentFile.c_str());
        return nullptr;
    }
    return createWithSources(vs, fs);
}

GLProgram::~GLProgram() {
    if (program_) glDeleteProgram(program_);
}

// Asks GL once per name and remembers the answer, -1 included, so a uniform the program lacks
// costs no further GL queries. The stored locations stay valid because the program is not linked
// again after creation.
int GLProgram::getUniformLocation(const std::string& name) const {
    auto it = uniformLocations_.find(name);
    if (it != uniformLocations_.end()) return it->second;
    int loc = glGetUniformLocation(program_, name.c_str());
    uniformLocations_.emplace(name, loc);
    return loc;
}

int GLProgram::getAttribLocation(const std::string& name) const {
    return glGetAttribLocation(program_, name.c_str());
}

GLProgramCache& GLProgramCache::getInstance() {
    static GLProgramCache cache;
    return cache;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key) {
    // A null program leaves an existing entry under that key as it was. Replacing an entry drops
    // the cache's reference to the old program.
    if (program) programs_[key] = RefPtr<GLProgram>(program);
}

GLProgram* GLProgramCache::getGLProgram(const std::string& key) const {
    auto it = programs_.find(key);
    // The pointer is borrowed: a caller that keeps it past a removal or replacement needs its own
    // reference.
    return it == programs_.end() ? nullptr : it->second.get();
}

void GLProgramCache::removeGLProgram(const std::string& key) {
    programs_.erase(key);
}
void GLProgramCache::removeAll() {
    programs_.clear();
}

GLProgramState* GLProgramState::create(GLProgram* program) {
    if (!program) return nullptr;
    auto* s = new GLProgramState();
    s->program_ = RefPtr<GLProgram>(program);
    s->autorelease();
    return s;
}

// Finds the entry for a name or appends one, and sets its type. The version goes up on every call,
// even when the value written afterwards is the same. The returned reference points into
// uniforms_, so it must be used before another call can append and move the entries.
GLProgramState::Uniform& GLProgramState::slot(const std::string& name, Uniform::Type type) {
    ++version_;
    for (auto& u : uniforms_)
        if (u.name == name) {
            u.type = type;
            return u;
        }
    uniforms_.push_back({});
    uniforms_.back().name = name;
    uniforms_.back().type = type;
    return uniforms_.back();
}

void GLProgramState::setUniformInt(const std::string& name, int value) {
    slot(name, Uniform::Type::Int).i = value;
}
void GLProgramState::setUniformFloat(const std::string& name, float value) {
    slot(name, Uniform::Type::Float).v[0] = value;
}
void GLProgramState::setUniformVec2(const std::string& name, const Vec2& value) {
    auto& u = slot(name, Uniform::Type::Vec2);
    u.v[0] = value.x;
    u.v[1] = value.y;
}
void GLProgramState::setUniformVec3(const std::string& name, float x, float y, float z) {
    auto& u = slot(name, Uniform::Type::Vec3);
    u.v[0] = x;
    u.v[1] = y;
    u.v[2] = z;
}
void GLProgramState::setUniformVec4(const std::string& name, float x, float y, float z, float w) {
    auto& u = slot(name, Uniform::Type::Vec4);
    u.v[0] = x;
    u.v[1] = y;
    u.v[2] = z;
    u.v[3] = w;
}
void GLProgramState::setUniformTexture(const std::string& name, Texture2D* texture) {
    // Counts the textures already set, to pick the next unit. With two present a new name gets
    // unit 3; setting the same texture name again keeps its unit and swaps only the texture.
    int units = 0;
    bool known = false;
    for (auto& u : uniforms_) {
        if (u.type == Uniform::Type::Texture) ++units;
        if (u.name == name) known = true;
    }
    // Must follow the loop: slot adds a missing name, which would then be counted and taken as
    // known.
    auto& u = slot(name, Uniform::Type::Texture);
    if (!known) u.i = units + 1;  // unit 0 is the quad's own texture
    u.texture = RefPtr<Texture2D>(texture);
}

}  // namespace engine
