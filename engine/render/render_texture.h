#pragma once
// RenderTexture: an off-screen picture (RGBA8888; the renderer lends it a stencil while a
// clip draws into it) that nodes are drawn into. Its size is given in points and allocated
// at the director's content scale factor, so strokes stay as sharp as the pictures around them. Between begin() and end()
// every draw goes into it in points with the origin at its bottom-left; a node drawn with renderNode() uses only its
// own transform (not its parent's). The node itself shows the picture upright, centred on
// its position, through its own sprite. Its texture keeps GL's bottom-up rows: any other
// sprite made from getSprite()->getTexture() or its sprite frame shows it upside down and
// must be flipped vertically to look upright.
// The node's sprite draws only the part drawn on since the last clear to transparent (what
// lies outside it is clear), with one texel around it.
// Drawing happens at once on Renderer::current(); without a renderer the calls do nothing.

#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/render/image.h"
#include "engine/scene/node.h"

namespace engine {

class Sprite;
class Texture2D;

class RenderTexture : public Node {
public:
    // width x height points, times `density` in pixels (0: the content scale factor; a
    // picture that is only measured, never shown, takes 1), cleared to transparent. Null when
    // there is no GL renderer.
    static RenderTexture* create(int width, int height, float density = 0);
    bool initWithSize(int width, int height, float density = 0);
    // Asks ahead for the memory of a render target create() will make with the same
    // arguments (see Texture2D::prepare), so making it later costs no frame.
    static void prepare(int width, int height, float density = 0);

    void begin();  // following draws go here
    void beginWithClear(float r, float g, float b, float a);
    void end();
    void clear(float r, float g, float b, float a);  // straight colour; begin/end not needed
    void renderNode(Node* node);                     // draws `node` here (begin/end included)

    // The pixels (getPixelsWide x getPixelsHigh), first row = top of the picture, straight alpha.
    Image newImage() const;
    // Rows [first, first + rows) counted from the bottom, as the GPU holds them
    // (Renderer::readPixelsAsDrawn), into `out`.
    void readRowsAsDrawn(int first, int rows, uint8_t* out) const;
    // A copy of the picture, made on the GPU, that stands the right way up like a picture
    // loaded from a file (same pixels, density and sampling); null without a renderer. Its
    // pixels are drawn when it is first drawn with or the next frame begins
    // (Renderer::drawBeforeUse): nothing may draw into this picture until then.
    Texture2D* newUprightTexture() const;
    // Saves under the writable directory (an absolute name as given): PNG or JPEG by the
    // name's extension; RGBA false drops the alpha. False, with a log line, on failure. The
    // file is encoded and written in the background (PictureSaver).
    bool saveToFile(const std::string& fileName, bool isRGBA = true) const;

    Sprite* getSprite() const { return sprite_.get(); }
    Texture2D* getTexture() const;
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    float getDensity() const { return density_; }  // pixels per point
    // The part of the picture the node's sprite shows (points, bottom-left origin): what was
    // drawn since the last clear to transparent, in whole pixels with one more around it;
    // no size when nothing was.
    const Rect& getShownPart() const { return shownPart_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    RenderTexture() = default;
    ~RenderTexture() override;

private:
    bool initWithTexture(Texture2D* texture);  // draws into `texture` (its memory made now)
    bool attach(Texture2D* texture);           // the framebuffer, the sprite, cleared
    int width_ = 0, height_ = 0;
    float density_ = 1;
    unsigned fbo_ = 0;
    void showDrawnPart();  // the sprite draws only what was drawn on

    RefPtr<Sprite> sprite_;
    int began_ = 0;
    Rect drawn_;      // points: the bounds of all drawn since the last clear to transparent
    Rect shownPart_;  // drawn_ in whole pixels, one more around
};

}  // namespace engine
