#pragma once
// StillPart: the draws of a frame that stay (nearly) the same from frame to frame, kept
// instead of sent and shown as the picture they made. Under a gift, the screen, the dimmer,
// the glow and the balloons are each a full screen of pixels, and for seconds nothing moves
// there but a few bubbles. The renderer owns one; StillMark nodes (still_mark.h) say where
// a frame's still part starts and ends.
//
// While a mark is live, each frame's draws and clips from beginFrame on are kept, in two
// runs: the start (up to the start mark: the screen under an overlay) and the part (from
// the start mark to the end mark: the overlay's still layers). At the end mark both are
// compared with the last frame's (the same quads, states and clips, their textures
// unchanged, the same view and clear colour):
// - the same: the frame as they left it, copied then, is drawn instead: one opaque quad;
// - the same but for a few draws (moved, fading, another picture): the copy is drawn, and
//   where draws have changed since it was made (what they covered then and cover now), every
//   kept draw is drawn again, cut to those pixels; the copy takes those up now and then;
// - the start alone so: its own copy is drawn that way, the part over it as it is;
// - otherwise they are sent as they are.
// A copy is made once a frame's draws changed little from the last frame's, so draws that
// change all over every frame never pay for it; it is made anew once half the view has
// changed since. Any other work before the end mark (a render target, a read-back, a flush,
// the frame's end) sends what is kept at once and keeps nothing more in that frame.
// Main thread only; the GL context must be current.

#include <cstddef>
#include <initializer_list>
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
    void reset();       // drops everything kept and copied
    void addMark();     // a mark became live
    void removeMark();  // a mark went; with none left, the copies go too
    bool keeping() const { return phase_ != Phase::Off; }
    // Starts keeping the frame's draws when a mark is live.
    void beginFrame(const Color4F& clearColour, const Size& world, const Rect& viewport);
    void keepQuads(const Quad* quads, size_t count, const DrawState& state);
    void keepClip(Clip kind, float alphaThreshold = 1, bool inverted = false,
                  const Rect& within = Rect::ZERO);
    int keptClipDepth() const { return keeping() ? clipDepth_ : 0; }  // clips kept open
    // Sends what is kept through `renderer` and keeps nothing more this frame.
    void release(Renderer& renderer);
    void start();                  // the start mark
    void end(Renderer& renderer);  // the end mark (with no start mark, the part is empty)

private:
    enum class Phase { Off, Start, Part };
    struct Kept {
        bool clip = false;
        Clip clipKind = Clip::Begin;
        float alphaThreshold = 1;
        bool inverted = false;
        Rect within;  // a stencil's box (no size: everywhere)
        RefPtr<Texture2D> texture;
        unsigned textureRevision = 0;
        bool smoothed = false;
        BlendFunc blend;
        RefPtr<GLProgramState> program;
        unsigned programVersion = 0;
        size_t first = 0, count = 0;  // quads
        bool sameStateAs(const Kept& o) const;
    };
    struct Draws {
        Color4F clearColour;
        Size world;
        Rect viewport;
        std::vector<Kept> kept;
        std::vector<Quad> quads;
        bool changing = false;  // holds a draw whose sameness cannot be told
        bool valid = false;     // a whole run (of the last frame)
        // False when the runs differ in more than where their draws lie, their colours and
        // pictures; else `changed` grows by the world bounds of the draws that differ (as
        // drawn in both runs).
        bool changedFrom(const Draws& other, Rect& changed) const;
        void clear();
    };
    struct Copy {
        RefPtr<Texture2D> texture;  // of the view's size, GL's rows bottom-up
        bool valid = false;         // holds what it was last copied for
    };
    void replay(Renderer& renderer, const Draws& draws);
    Rect pixelsOf(const Rect& world) const;  // the view's pixels under it, grown to whole ones
    Rect pixelsOf(std::nullptr_t) const;      // the whole view's
    bool few(const Rect& pixels) const;       // few enough to draw again rather than all
    // Draws `runs` from `copy`, and every kept draw again where they changed since it was
    // made (`redrawn` and `now`, pixels; `redrawn` learns `now`); false, drawing nothing,
    // when the copy cannot show them (`alike` false, no copy, too much changed).
    bool drawFromCopy(Renderer& renderer, Copy& copy, Rect& redrawn, bool alike, const Rect& now,
                      std::initializer_list<const Draws*> runs);
    void drawCopy(Renderer& renderer, Texture2D* copy);
    // `pixels` of the view as drawn so far into `into` (a part only into a valid copy).
    bool copyFrame(Renderer& renderer, Copy& into, const Rect& pixels);

    int marks_ = 0;
    Phase phase_ = Phase::Off;
    int clipDepth_ = 0;
    bool startBalanced_ = true;  // the start closes every clip it opens
    Draws start_, part_, lastStart_, lastPart_;
    Copy picture_;       // the view as the start and part left it once
    Copy startPicture_;  // the view as the start alone left it once
    Rect redrawn_;       // pixels of the view where draws changed since picture_ was made
    Rect startRedrawn_;  // the same for startPicture_ and the start's draws
};

}  // namespace engine
