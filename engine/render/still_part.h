#pragma once
// StillPart: draws of a frame that stay the same from frame to frame, kept instead of sent
// and shown as one picture. Under a gift, the screen, the dimmer, the glow and the balloons
// are each a full screen of pixels, and they do not move for seconds. The renderer owns
// one; StillMark nodes (still_mark.h) say where a frame's still part starts and ends.
//
// While a mark is live, each frame's draws and clips from beginFrame on are kept, in two
// runs: the frame's start (up to the start mark) and the part (from the start mark to the
// end mark). Each run is compared with the last frame's (the same quads, states and clips,
// their textures unchanged, the same view and clear colour):
// - both the same: the frame as they left it, copied the last time, is drawn instead, one
//   opaque quad; the start alone the same: the same for the start, the part drawn over it;
// - only the part the same: the part drawn once into a clear layer is drawn over the start
//   instead (premultiplied "over" chains: a over (b over c) is (a over b) over c; only parts
//   whose every draw is a plain picture or colour drawn normally);
// - otherwise they are sent as they are.
// A picture or layer is made only once its draws came twice in a row, so draws that change
// every frame never pay for it. Any other work before the end mark (a render target, a
// read-back, a flush, the frame's end) sends what is kept at once and keeps nothing more in
// that frame.
// Main thread only; the GL context must be current.

#include <cstddef>
#include <vector>

#include "engine/base/math_types.h"
#include "engine/base/ref_ptr.h"
#include "engine/render/gl_program.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"

namespace engine {

class StillPart {
public:
    enum class Clip { Begin, EndStencil, Pop };

    ~StillPart();
    void reset();       // drops everything kept and made (GL objects too)
    void addMark();     // a mark became live
    void removeMark();  // a mark went; with none left, the picture and layer go too
    bool keeping() const { return phase_ != Phase::Off; }
    // Starts keeping the frame's draws when a mark is live.
    void beginFrame(const Color4F& clearColour, const Size& world, const Rect& viewport);
    void keepQuads(const Quad* quads, size_t count, const DrawState& state);
    void keepClip(Clip kind, float alphaThreshold = 1, bool inverted = false);
    int keptClipDepth() const { return keeping() ? clipDepth_ : 0; }  // clips kept open
    // Sends what is kept through `renderer` and keeps nothing more this frame.
    void release(Renderer& renderer);
    void start(Renderer& renderer);  // the start mark
    void end(Renderer& renderer);    // the end mark (with no start mark, the part is empty)

private:
    enum class Phase { Off, Start, Part };
    struct Kept {
        bool clip = false;
        Clip clipKind = Clip::Begin;
        float alphaThreshold = 1;
        bool inverted = false;
        RefPtr<Texture2D> texture;
        unsigned textureRevision = 0;
        bool smoothed = false;
        BlendFunc blend;
        RefPtr<GLProgramState> program;
        unsigned programVersion = 0;
        size_t first = 0, count = 0;  // quads
    };
    struct Draws {
        Color4F clearColour;
        Size world;
        Rect viewport;
        std::vector<Kept> kept;
        std::vector<Quad> quads;
        bool changing = false;  // holds a draw whose sameness cannot be told
        bool valid = false;     // a whole run (of the last frame)
        Rect seen;              // world bounds of the draws that paint something
        bool sameAs(const Draws& other) const;
        bool layerable() const;  // only plain pictures and colours drawn normally
        void clear();
    };
    void replay(Renderer& renderer, const Draws& draws);
    void drawView(Renderer& renderer, Texture2D* texture, const BlendFunc& blend, const Rect& world);
    bool copyFrame(Renderer& renderer, RefPtr<Texture2D>& into);  // the view as drawn so far
    bool makeLayer(Renderer& renderer, const Draws& part);  // into layer_

    int marks_ = 0;
    Phase phase_ = Phase::Off;
    bool startPending_ = false;  // the start is kept unsent, the same as lastStart_
    int clipDepth_ = 0;
    Draws start_, part_, lastStart_, lastPart_;
    RefPtr<Texture2D> picture_;       // the frame as the last start and part left it; null: none
    RefPtr<Texture2D> startPicture_;  // the frame as the last start left it; null: none
    RefPtr<Texture2D> layer_;    // the last part drawn over clear
    bool layerValid_ = false;
    unsigned layerFramebuffer_ = 0;
};

}  // namespace engine
