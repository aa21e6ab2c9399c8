#pragma once
// Sprite: a node that shows a picture (a texture, a rectangle of one, or a sheet frame).
// Its content size is the frame's untrimmed size; the anchor defaults to the centre.
// Colour and opacity come from the node's displayed (cascaded) values; flips mirror the
// picture inside the content rectangle; a custom program (with its uniform values) and a
// blend function may replace the defaults.

#include <optional>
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
    // The opaque boxes of a picture listed as opaque art, shown whole and upright at full
    // opacity with the default program and a blend that paints over what is below.
    void opaqueInside(const AffineTransform& nodeToWorld, std::vector<Rect>& world) const override;
    // Its quad, when upright: opaque art drawn over it hides parts of it.
    bool drawsInside(const AffineTransform& nodeToWorld, Rect& world) const override;

    // While one that is `on` lives, sprites draw their pictures whole, clear margins included:
    // a clip whose stencil counts every fragment of a quad takes the picture's rectangle.
    class WholePictures {
    public:
        explicit WholePictures(bool on) : on_(on) { wholePictures_ += on_; }
        ~WholePictures() { wholePictures_ -= on_; }
        WholePictures(const WholePictures&) = delete;
        WholePictures& operator=(const WholePictures&) = delete;

    private:
        int on_;
    };
    static bool drawsWholePictures() { return wholePictures_ > 0; }  // one such is alive

    // Draws only `box` of its texture from now on (texture points, top-left origin; no size:
    // nothing), where its owner knows the rest is clear (a render target drawn on in part).
    // A new texture forgets it.
    void setDrawnBox(const Rect& box);

    // The picture's rectangle in node space and its texture corners. draw() submits only the
    // parts of it inside the picture's drawn boxes (its clear margins left out, the same pixels).
    const Rect& getDrawRect() const { return drawRect_; }
    const TexCoords& getTexCoords() const { return uv_; }

protected:
    Sprite() = default;
    ~Sprite() override;
    void updateGeometry();
    // Shows `texture` from now on and learns its picture's drawn box.
    void takeTexture(Texture2D* texture);
    // True when leaving the clear margins undrawn cannot change a pixel: the default program,
    // and a blend that keeps the destination where the picture is clear.
    bool marginsMayBeSkipped() const;
    struct Edges {
        float x0, x1, y0, y1;  // node space
    };
    struct Part {
        Edges edges;
        TexCoords uv;
    };
    // Adds the part of drawRect_ and uv_ inside `box` (texture points) to `parts`.
    void trimToDrawnBox(const Rect& box, float textureWidth, float textureHeight,
                        std::vector<Part>& parts) const;
    // The part of drawRect_ showing the texture fractions left..right, top..bottom (y down).
    Rect drawnPart(float left, float right, float top, float bottom) const;
    bool paintsItsPicture() const;

    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 frameOffset_;
    Size untrimmedSize_;
    bool flippedX_ = false, flippedY_ = false;
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
    RefPtr<GLProgramState> programState_;
    static inline int wholePictures_ = 0;  // live WholePictures that are on
    Rect drawRect_;
    TexCoords uv_;
    std::vector<Rect> drawnBoxes_;  // of the texture, in its points; none: drawn whole
    std::vector<Rect> opaqueBoxes_;  // of the texture, in its points; none: not opaque art
    // drawnPart's edges, each computed on its own: parts meeting on an edge share it exactly.
    Edges drawnEdges(float left, float right, float top, float bottom) const;
    std::vector<Part> trimmed_;       // drawRect_ and uv_ cut to each drawn box
    std::vector<Part> trimmedWhole_;  // and to the box around them all
};

}  // namespace engine
