#pragma once
// Host: what the desktop and the headless programs share. It points the file utilities at
// the content and the writable directory, lets the delegate make the view (the host makes
// the GL context and the renderer behind it), runs frames through the director, draws on
// request and collects frame figures. One host at a time; main thread only.
//
// Files: the content root is `contentDir` and the one search path is its layout folder
// "studio/" (the delegate may set its own); the writable directory is `dataDir`. The density
// folders found in the content become the director's picture sets; after each change of
// scene the texture cache lets go of every picture no node holds any more.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math_types.h"
#include "engine/host/application_delegate.h"
#include "engine/host/frame_stats.h"

namespace engine {

class GLContext;
class Image;
class DrawProbe;
class Renderer;
class TextureMaker;

struct HostOptions {
    std::string contentDir;               // "" = leave FileUtils' content root alone
    std::string dataDir;                  // "" = leave the writable directory alone
    std::string viewName = "glimmerpop";  // when the delegate makes no view itself
    // Picture set: 0 picks the one nearest the frame's pixels per point among the content's
    // density folders ("2x/", "3x/"); N always uses the Nx set (comparing sets on one frame).
    float density = 0;
};

class Host {
public:
    // Makes the GL context for a view name; null (and `error`) when there is none.
    using ContextMaker =
        std::function<std::unique_ptr<GLContext>(const std::string& name, std::string* error)>;

    explicit Host(ContextMaker maker);
    ~Host();  // ends the director's scenes, the audio engine and the GL context
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Sets up files, asks the delegate for its attributes and launches it; makes the view
    // afterwards when the delegate did not. False when the delegate refused to start.
    bool launch(ApplicationDelegate& delegate, const HostOptions& options);
    ApplicationDelegate* delegate() const { return delegate_; }

    // One frame of `dt` seconds; drawn when `draw` and there is a renderer.
    void frame(float dt, bool draw);
    bool drawNow();                            // draws the running scene at once
    // Draws, then saves the frame as PNG; `shot`, if given, receives the saved pixels.
    bool screenshot(const std::string& path, Image* shot = nullptr);
    // Draws, then reads the colour shown at a world point; false without a frame or off it.
    bool colourAt(Vec2 world, Color4B& colour);
    void setFrameSize(int width, int height);  // pixels; the director follows

    void enterBackground();  // cancels touches, tells the delegate
    void enterForeground();
    bool inBackground() const { return background_; }

    Renderer* renderer() const { return renderer_.get(); }
    GLContext* context() const { return context_.get(); }
    const FrameStats& stats() const { return stats_; }
    // Splits the frame figures per screen (the screen name is looked up every frame).
    void setStatsPerScreen(bool on) { statsPerScreen_ = on; }
    // Lists in the figures each screen's `n` nodes that draw the most area (0: off), and the
    // area of the frames in which no node of the `overlays` classes or names drew.
    void listNodesDrawingMost(size_t n, const std::vector<std::string>& overlays = {});
    // Prints (standard output) each frame whose update takes at least `ms` (0: off), with
    // the steps of that frame that took the longest (FrameTrace).
    void reportSlowUpdates(double ms);

private:
    bool makeView(const std::string& name);
    void draw();

    ContextMaker maker_;
    ApplicationDelegate* delegate_ = nullptr;
    ContextAttributes attributes_;
    std::unique_ptr<GLContext> context_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<TextureMaker> textureMaker_;  // null without a worker context
    FrameStats stats_;
    std::unique_ptr<DrawProbe> probe_;  // while listing the nodes that draw most
    double drawMs_ = 0;
    double slowUpdateMs_ = 0;
    size_t frameCount_ = 0;
    bool drew_ = false;
    bool background_ = false;
    bool statsPerScreen_ = false;
};

// The picture sets of the content FileUtils reads: 1 and each density folder it has ("2x/",
// "3x/"), or only `forced` when that is above 0.
std::vector<float> contentDensities(float forced = 0);

// The content folder to use: `given` when not empty, else the first of "content" beside the
// program, "share/glimmerpop" beside its folder (an installed game), the build tree's content
// (two folders up), and the build's own content folder.
// "" when none exists.
std::string findContentDir(const std::string& given);

}  // namespace engine
