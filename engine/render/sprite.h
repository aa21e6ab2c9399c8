#pragma once
// Sprite: a node that shows a picture (a texture, a rectangle of one, or a sheet frame).
// Its content size is the frame's untrimmed size; the anchor defaults to the centre.
// Colour and opacity come from the node's displayed (cascaded) values; flips mirror the
// picture inside the content rectangle; a custom program (with its uniform values) and a
// blend function may replace the defaults.

#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"

namespace engine {

class GLProgram;
class GLProgramState;
class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    static Sprite* create();                             // no picture yet, size 0
    static Sprite* create(const std::string& filename);  // null when the file is missing or bad
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);  // null for a null texture
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);           // null for a null frame
    static Sprite* createWithSpriteFrameName(const std::string& name);  // from the frame cache

    bool init() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // Shows the whole of `texture` (content size follows). Null clears the picture.
    void setTexture(Texture2D* texture);
    void setTexture(const std::string& filename);  // through the texture cache; missing: unchanged
    Texture2D* getTexture() const { return texture_.get(); }
    // Shows `rect` (points of the texture's content size, top-left origin) of the texture.
    void setTextureRect(const Rect& rect, bool rotated = false,
                        const Size& untrimmedSize = Size::ZERO);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }

    void setSpriteFrame(SpriteFrame* frame);            // null: unchanged
    void setSpriteFrame(const std::string& frameName);  // from the frame cache; unknown: unchanged
    SpriteFrame* getSpriteFrame() const;  // a new (autoreleased) frame of what is shown
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlippedX(bool flipped);
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool flipped);
    bool isFlippedY() const { return flippedY_; }

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    // A custom program; its uniform values live in the state. Null restores the default.
    void setGLProgramState(GLProgramState* state);
    GLProgramState* getGLProgramState() const { return programState_.get(); }
    void setGLProgram(GLProgram* program);  // wraps it in a fresh state

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    // An opaque picture at full opacity, blended normally or not at all, with the default program.
    bool coversOpaquely(const AffineTransform& nodeToWorld, const Rect& view) const override;

    // What draw() submits, in node space: the picture's rectangle and its texture corners.
    const Rect& getDrawRect() const { return drawRect_; }
    const TexCoords& getTexCoords() const { return uv_; }

protected:
    Sprite() = default;
    ~Sprite() override;
    void updateGeometry();

    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 frameOffset_;
    Size untrimmedSize_;
    bool flippedX_ = false, flippedY_ = false;
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
    RefPtr<GLProgramState> programState_;
    Rect drawRect_;
    TexCoords uv_;
};

}  // namespace engine
