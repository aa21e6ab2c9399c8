#pragma once
// Renderer: draws the scene with OpenGL ES 2. Drawable nodes submit quads (four vertices
// already in world coordinates) with a draw state (texture, blend function, shader program
// and its uniform values); consecutive quads of equal state and equal clipping become one
// draw call. The renderer also owns stencil clipping, the render-target stack, pixel
// read-back and per-frame statistics.
//
// Conventions:
// - World origin bottom-left; the world size (design size) maps onto the viewport. Inside
//   a render target one world point is `density` pixels, origin at the target's bottom-left.
// - Colours on the GPU are premultiplied by alpha: textures are uploaded premultiplied,
//   vertex colours are premultiplied (see premultiplied()), and the default blend is
//   (ONE, ONE_MINUS_SRC_ALPHA). Images on the CPU and on disk are straight alpha;
//   read-back un-premultiplies, so a colour survives a render, save and reload.
// - Frames carry no depth or stencil (a software rasteriser draws rectangles much faster
//   into such frames): a stencil is attached to the frame while a clip draws. A window frame
//   with a clip goes on in an off-screen copy, which endFrame copies onto the window. A
//   render target is lent a stencil of its size while its clips draw.
// - Drawing is immediate: work outside beginFrame/endFrame (a render target filled during
//   an update) is fine; flush() sends what is pending.
// Main thread only; the GL context must be current.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/math_types.h"

namespace engine {

class GLContext;
class GLProgramState;
class Image;
class Texture2D;

// Blend factors carry GL's own numbers, so files (particle plists) and the game may use them.
struct BlendFunc {
    static constexpr uint32_t ZERO = 0, ONE = 1, SRC_COLOR = 0x0300, ONE_MINUS_SRC_COLOR = 0x0301,
                              SRC_ALPHA = 0x0302, ONE_MINUS_SRC_ALPHA = 0x0303, DST_ALPHA = 0x0304,
                              ONE_MINUS_DST_ALPHA = 0x0305, DST_COLOR = 0x0306,
                              ONE_MINUS_DST_COLOR = 0x0307;
    uint32_t src = ONE;
    uint32_t dst = ONE_MINUS_SRC_ALPHA;
    constexpr bool operator==(const BlendFunc&) const = default;
    static const BlendFunc DISABLE, ALPHA_PREMULTIPLIED, ALPHA_NON_PREMULTIPLIED, ADDITIVE;
};
inline constexpr BlendFunc BlendFunc::DISABLE{BlendFunc::ONE, BlendFunc::ZERO};
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{BlendFunc::ONE,
                                                          BlendFunc::ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{BlendFunc::SRC_ALPHA,
                                                              BlendFunc::ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ADDITIVE{BlendFunc::SRC_ALPHA, BlendFunc::ONE};

// One vertex: world position, texture coordinate (0..1, v = 0 is the image's first row)
// and a premultiplied colour. 20 bytes, the layout the GPU reads.
struct Vertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    Color4B color;
};
struct Quad {
    Vertex bl, br, tl, tr;  // bottom-left, bottom-right, top-left, top-right (node space corners)
};
struct TexCoords {
    Vec2 bl, br, tl, tr;
};

// Pixels as Renderer::readPixelsAsDrawn gives them, as an image: first row top, straight
// alpha. Touches no GL: any thread.
Image straightImage(const uint8_t* drawn, int width, int height, bool bgra);

// Premultiplies a display colour and opacity into a vertex colour.
inline Color4B premultiplied(Color3B c, uint8_t opacity) {
    return {uint8_t((c.r * opacity + 127) / 255), uint8_t((c.g * opacity + 127) / 255),
            uint8_t((c.b * opacity + 127) / 255), opacity};
}
// The quad of `local` (a rectangle in node space) through `nodeToWorld`.
Quad makeQuad(const AffineTransform& nodeToWorld, const Rect& local, const TexCoords& uv,
              Color4B color);
// Texture coordinates of a pixel rectangle (origin top-left, y down) of a w x h texture.
TexCoords texCoordsForPixels(const Rect& pixels, float texWidth, float texHeight);

struct DrawState {
    Texture2D* texture = nullptr;  // null: a solid colour quad
    BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
    GLProgramState* program = nullptr;  // null: the built-in textured program
};

// A framebuffer to draw into (RenderTexture builds one).
struct RenderTargetInfo {
    unsigned framebuffer = 0;
    int width = 0, height = 0;  // pixels
    float density = 1;          // pixels per world point inside the target
};

class Renderer {
public:
    struct Stats {
        unsigned drawCalls = 0;
        unsigned quads = 0;
        double area = 0;  // square points covered by the quads drawn inside their target (overdraw counts again)
        unsigned nearestDraws = 0;  // draw calls of pictures shown texel for pixel, unsmoothed
    };

    // Needs `context` current; compiles the built-in programs. The newest live renderer is
    // Renderer::current(). Destroying it empties the texture, sprite-frame and program
    // caches, whose GL objects belong to its context; destroy it before the context.
    explicit Renderer(GLContext& context);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    static Renderer* current();
    GLContext& getContext() const;

    // --- view ------------------------------------------------------------------------
    void setWorldSize(const Size& size);  // default: the frame size in pixels
    const Size& getWorldSize() const;
    // Pixel rectangle of the frame the world is drawn onto (default: the whole frame).
    void setViewport(const Rect& pixels);
    const Rect& getViewport() const;

    // --- frames ----------------------------------------------------------------------
    void beginFrame(const Color4F& clearColour = {0, 0, 0, 1});  // binds and clears the frame
    void endFrame();                                             // flushes and presents
    const Stats& getFrameStats() const;                          // the last finished frame
    const Stats& getCurrentStats() const;                        // so far since beginFrame
    void flush();                                                // sends pending quads to the GPU
    void finish();  // flush + wait for the GPU (benchmarks, read-back)

    // --- drawing ---------------------------------------------------------------------
    void drawQuad(const Quad& quad, const DrawState& state);
    void drawQuads(const Quad* quads, size_t count, const DrawState& state);
    // Clears the whole current target (frame or render target), or only its scissor.
    void clear(const Color4F& colour, bool depthAndStencil = true);
    // Following draws and clears touch only `pixels` of the current target (its pixels,
    // origin bottom-left), and the frame figures count only the area inside; until
    // clearScissor() or the next frame.
    void setScissor(const Rect& pixels);
    void clearScissor();

    // Fills `texture` with `draw` later, when the texture is first drawn with or before the
    // next frame begins, whichever comes first: a copy made in an update then costs the
    // update nothing, however long the GPU takes over what it copies.
    void drawBeforeUse(Texture2D* texture, std::function<void()> draw);

    // --- clipping (stencil; up to 8 nested levels) --------------------------------------
    // Following draws write only the stencil: a fragment counts where its texture alpha is
    // above `alphaThreshold` (>= 1: the whole quad counts). Inverted: the content shows
    // everywhere except where the stencil was drawn. With `within` (world points), the
    // stencil is drawn only in the whole pixels it touches: the content must draw only there.
    void beginClipStencil(float alphaThreshold, bool inverted, const Rect& within = Rect::ZERO);
    void endClipStencil();  // following draws show only inside the clip
    void popClip();         // ends the innermost clip
    int getClipDepth() const;

    // --- still parts of the frame (still_part.h) -----------------------------------------
    // While asked for (counted: one `true` per live mark), each frame keeps its draws from
    // beginFrame on; startStillPart() and endStillPart() are the marks: what came before the
    // end mark is shown from a copy of the view where it is what it was when copied.
    void keepStillParts(bool on);
    void startStillPart();
    void endStillPart();

    // --- render targets ----------------------------------------------------------------
    // Following draws go to `target` with a projection of its size in points; pop returns to
    // whatever was bound before (frame or an outer target).
    void pushRenderTarget(const RenderTargetInfo& target);
    void popRenderTarget();
    // The bounds (world points of the current render target) of every colour quad drawn into
    // it since its push, a clear to a colour that is not clear counting as its whole; no
    // size when nothing was drawn, and always on the frame.
    Rect getTargetDrawnBounds() const;

    // --- read-back ----------------------------------------------------------------------
    // Pixels of the current target (frame or render target), first row = top, straight alpha.
    // Flushes and waits first.
    Image readPixels(int x, int y, int width, int height);
    // The same pixels as the GPU holds them, into `out` (width x height x 4 bytes):
    // premultiplied, GL's rows bottom-up, BGRA where readsBgra(). Only flushes: the driver
    // waits for what it must. straightImage() turns them into an image on any thread.
    void readPixelsAsDrawn(int x, int y, int width, int height, uint8_t* out);
    static bool readsBgra();
    // The whole frame as an opaque PNG at `path` (atomic write). False, with a log line, on
    // failure.
    bool saveScreenshot(const std::string& path);
    // The frame as drawn on the screen (not the bound render target), opaque; empty on failure.
    Image readScreen();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
