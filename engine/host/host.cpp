/*
 * Runs the game on top of the Director: it sets up files, hooks and the view, steps frames, draws
 * them and measures both. launch() installs the hooks and the view factory before the delegate
 * starts; making a view then leads to makeView(), which builds the GL context and renderer.
 * frame() asks for a draw and runs the director's main loop, whose draw hook calls draw().
 * Screenshots and colour reads call draw() directly, outside that loop. Without a renderer the
 * game still updates, but nothing is drawn.
 */
#include "engine/host/host.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <utility>

#include "engine/audio/audio_engine.h"
#include "engine/base/frame_trace.h"
#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/host/screen_name.h"
#include "engine/host/view.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/user_default.h"
#include "engine/director/transition.h"
#include "engine/render/gl_context.h"
#include "engine/render/image.h"
#include "engine/render/layer_color.h"
#include "engine/render/picture_saver.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_maker.h"
#include "engine/scene/occlusion.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Uses the steady clock, so a change of the system time cannot distort a measurement.
double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Adds each node's own drawn area to the frame figures, under its name and picture.
class AreaProbe : public DrawProbe {
public:
    AreaProbe(FrameStats& stats, std::vector<std::string> overlays)
        : stats_(stats), overlays_(std::move(overlays)) {}
    // Whether a node of an overlay class drew since the last call.
    bool takeOverlaySeen() { return std::exchange(overlaySeen_, false); }
    void beforeDraw(const Node&, Renderer& renderer) override {
        // Remembers the renderer's running area total; afterDraw() takes the difference. The two
        // calls must pair up, as the entries form a stack.
        open_.push_back({renderer.getCurrentStats().area, 0});
    }
    void afterDraw(const Node& node, Renderer& renderer) override {
        const Open o = open_.back();
        open_.pop_back();
        const double drawn = renderer.getCurrentStats().area - o.start;
        // The parent is charged the full area, nested draws included, so it subtracts each child
        // once. If a node's draw adds 60 and nodes inside it drew 20 of that, its own area is 40,
        // while its parent gets 60 as nested.
        if (!open_.empty()) open_.back().nested += drawn;
        const double area = drawn - o.nested;  // its own, not that of nodes it drew inside
        // Runs before the area test below, so an overlay node that drew no area of its own still
        // marks the frame.
        if (!overlaySeen_ && !overlays_.empty() &&
            (isOverlay(classNameOf(&node)) || isOverlay(node.getName())))
            overlaySeen_ = true;
        const Size world = Director::getInstance()->getWinSize();
        if (area <= 0 || world.width <= 0 || world.height <= 0) return;
        std::string what = node.getName().empty() ? classNameOf(&node) : node.getName();
        if (auto* sprite = dynamic_cast<const Sprite*>(&node); sprite && sprite->getTexture()) {
            const std::string& path = sprite->getTexture()->getPath();
            const size_t content = path.rfind("content/");
            // Shortens the path to what follows the last "content/", which is 8 characters long:
            // "/a/content/ui/b.png" becomes "ui/b.png".
            what += " " + (content == std::string::npos ? path : path.substr(content + 8));
        }
        stats_.addNodeArea(what, area / (world.width * world.height));
    }

private:
    bool isOverlay(const std::string& classOrName) const {
        return !classOrName.empty() &&
               std::find(overlays_.begin(), overlays_.end(), classOrName) != overlays_.end();
    }
    struct Open {
        double start, nested;  // area when its draw began; drawn by nodes drawn inside it
    };
    FrameStats& stats_;
    std::vector<std::string> overlays_;  // classes or names of full-screen overlays (a gift, a dialog)
    bool overlaySeen_ = false;
    std::vector<Open> open_;  // a node's draw may draw other nodes (a render target's sprite)
};

}  // namespace

// A forced density replaces the search and is the sole entry; otherwise density 1 is listed
// without a check, and 2 and 3 if their folders exist.
std::vector<float> contentDensities(float forced) {
    if (forced > 0) return {forced};
    std::vector<float> sets{1};
    // Through FileUtils, so a package without paths (the Android assets) counts too.
    for (float d : {2.0f, 3.0f})
        if (FileUtils::getInstance().isDirectoryExist(Director::densityFolder(d))) sets.push_back(d);
    return sets;
}

Host::Host(ContextMaker maker) : maker_(std::move(maker)) {
    // Fades through a colour draw that colour with a real colour layer.
    TransitionFade::setOverlayFactory([](const Color4B& colour, const Size& size) -> Node* {
        return LayerColor::create(colour, size.width, size.height);
    });
}

// The order matters. Hooks that point into this object go first, then pending pictures are
// written, then the director drops its renderer and scenes. The texture maker, renderer and
// context go last, since the steps before may still free GL objects.
Host::~Host() {
    if (probe_) Node::setDrawProbe(nullptr);
    Director* director = Director::getInstance();
    director->setDrawHook(nullptr);
    director->setSceneChangedHook(nullptr);
    director->setFrameWorkHook(nullptr);
    PictureSaver::getInstance().finishAll();  // the saved pictures are on disk when the game ends
    director->setRenderer(nullptr);
    director->purge();
    AudioEngine::end();
    View::reset();
    textureMaker_.reset();  // its textures are freed while the context lasts
    renderer_.reset();
    context_.reset();
}

bool Host::launch(ApplicationDelegate& delegate, const HostOptions& options) {
    delegate_ = &delegate;
    FileUtils& files = FileUtils::getInstance();
    Director* director = Director::getInstance();
    // The content root is set before the densities are looked up, because that search asks
    // FileUtils for folders under it.
    if (!options.contentDir.empty()) {
        files.setContentRoot(options.contentDir);
        files.setSearchPaths({"studio/"});
    }
    director->setContentDensities(contentDensities(options.density));
    director->setSceneChangedHook([] {
        size_t before = Texture2D::getTotalMemoryBytes();
        TextureCache::getInstance().removeUnusedTextures();
        log("textures: %.1f MB in use after the change of scene (%.1f MB let go)",
            Texture2D::getTotalMemoryBytes() / 1048576.0,
            (before - Texture2D::getTotalMemoryBytes()) / 1048576.0);
    });
    // Pictures loaded in the background go up in slices: a frame spends at most about this
    // long on them.
    director->setFrameWorkHook([] {
        const bool loading = TextureCache::getInstance().pump(4.0);
        const bool reading = PictureSaver::getInstance().pump();
        Texture2D::trimSpares(loading || reading);
    });
    if (!options.dataDir.empty()) {
        files.setWritablePath(options.dataDir);
        UserDefault::getInstance().reload();  // the settings of this data directory
    }
    // Saves cut off by a kill leave temp files; each start sweeps them away.
    files.removeLeftoverTempFiles(files.getWritablePath());

    attributes_ = delegate.contextAttributes();
    const ContextAttributes& a = attributes_;
    if (a.red > 8 || a.green > 8 || a.blue > 8 || a.alpha > 8 || a.depth > 24 || a.stencil > 8)
        logWarn(
            "host: asked for RGBA %d%d%d%d depth %d stencil %d; the frame has RGBA 8888, depth 24, "
            "stencil 8",
            a.red, a.green, a.blue, a.alpha, a.depth, a.stencil);
    // The factory and the draw hook must be in place before the delegate starts, as it usually
    // makes the view and runs its first scene from there.
    View::setFactory([this](const std::string& name) { return makeView(name); });

    director->setDrawHook([this](Scene*) { draw(); });
    if (!delegate.applicationDidFinishLaunching()) {
        logError("host: the application did not start");
        return false;
    }
    // A game that made no view itself gets one here, under the name from the options. If that
    // fails, launch() still returns true and the run goes on without drawing.
    if (!View::get()) View::ensure(options.viewName);
    return true;
}

// Called by View through the factory set in launch(). False means no context could be made; the
// reason is logged.
bool Host::makeView(const std::string& name) {
    std::string error;
    textureMaker_.reset();
    context_ = maker_(name, &error);
    if (!context_) {
        logError("host: no GL context: %s", error.c_str());
        return false;
    }
    renderer_ = std::make_unique<Renderer>(*context_);
    // Where the platform lends a second context, large textures' memory is made off the game
    // thread.
    textureMaker_ = TextureMaker::start(context_->makeWorkerContext());
    TextureMaker::install(textureMaker_.get());
    Director::getInstance()->setRenderer(renderer_.get());
    GLContext* ctx = context_.get();
    // The size is read from the context at each call, so a resized surface is seen at once. The
    // pointer is borrowed, which is why the destructor resets View before it frees the context.
    View::install(name, [ctx] { return Size{float(ctx->getWidth()), float(ctx->getHeight())}; });
    setFrameSize(ctx->getWidth(), ctx->getHeight());
    return true;
}

// Sizes of zero or less are ignored, and the director keeps its last frame size.
void Host::setFrameSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    Director::getInstance()->setFrameSize(float(width), float(height));
}

// Draws the running scene and books the figures. It returns early without a renderer or scene,
// leaving drew_ false, so frame() has no draw time to subtract.
void Host::draw() {
    if (!renderer_) return;
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    if (!scene) return;
    FrameTrace::Zone zone("draw");
    auto t0 = std::chrono::steady_clock::now();
    renderer_->setWorldSize(director->getWinSize());
    renderer_->setViewport(director->getViewport());
    View* view = View::get();
    renderer_->beginFrame(view ? view->getClearColor() : Color4F{0, 0, 0, 1});
    {
        // What lies wholly under an opaque full-screen picture is not drawn at all.
        OcclusionPass pass(scene, AffineTransform::IDENTITY,
                           Rect(director->getVisibleOrigin(), director->getVisibleSize()));
        scene->visit(*renderer_, AffineTransform::IDENTITY);
    }
    renderer_->endFrame();
    drawMs_ = msSince(t0);
    drew_ = true;
    const Renderer::Stats& st = renderer_->getFrameStats();
    const Size world = director->getWinSize();
    // Area in units of the visible world: 1.0 is one full cover, 2.5 means that each point was
    // drawn two and a half times on average.
    double screens = world.width > 0 && world.height > 0 ? st.area / (world.width * world.height) : 0;
    // The cast holds because listNodesDrawingMost() makes the probe, and makes it as an AreaProbe.
    // Taking the flag also clears it for the next draw.
    const bool overlay = probe_ && static_cast<AreaProbe&>(*probe_).takeOverlaySeen();
    stats_.addDraw(drawMs_, st.drawCalls, st.quads, screens, overlay);
}

// Runs one step of `dt` seconds. The screen is named before the loop, so a frame that changes the
// scene is booked to the screen it began on.
void Host::frame(float dt, bool drawIt) {
    Director* director = Director::getInstance();
    if (statsPerScreen_) stats_.setScreen(screenNameOf(activeScene()));
    unsigned uploadsBefore = Texture2D::uploadCount();
    if (drawIt && renderer_) director->requestDraw();
    // Cleared here because a screenshot between frames also sets it, and that draw's time must not
    // come off this update.
    drew_ = false;
    FrameTrace::beginFrame();
    auto t0 = std::chrono::steady_clock::now();
    AudioEngine::update(dt);
    director->mainLoop(dt);
    double total = msSince(t0);
    // The draw ran inside mainLoop(), so its time is taken out: 12 ms in total with 9 ms of
    // drawing counts as a 3 ms update. Uploads made during the draw stay in the count.
    if (drew_) total -= drawMs_;
    stats_.addUpdate(total, Texture2D::uploadCount() - uploadsBefore);
    ++frameCount_;
    if (slowUpdateMs_ > 0 && total >= slowUpdateMs_) {
        std::printf("slow update: frame %zu on %s: %.2f ms (draw not counted)\n%s", frameCount_,
                    screenNameOf(activeScene()).c_str(), total, FrameTrace::describe(0.2, "slow update:   ").c_str());
        std::fflush(stdout);
    }
}

// Zero or less turns off both the reports and the tracing they print from.
void Host::reportSlowUpdates(double ms) {
    slowUpdateMs_ = ms;
    FrameTrace::setEnabled(ms > 0);
}

// The probe holds a reference to stats_, and Node gets a bare pointer to the probe; the destructor
// therefore unhooks it first. With n at 0 no probe is hooked in.
void Host::listNodesDrawingMost(size_t n, const std::vector<std::string>& overlays) {
    stats_.setNodeListing(n);
    probe_ = std::make_unique<AreaProbe>(stats_, overlays);
    Node::setDrawProbe(n > 0 ? probe_.get() : nullptr);
}

// Draws outside the main loop. Such a draw enters the statistics like one made by a frame, so
// drawn frames can outnumber the steps that asked for drawing.
bool Host::drawNow() {
    if (!renderer_ || !Director::getInstance()->getRunningScene()) return false;
    draw();
    return true;
}

bool Host::screenshot(const std::string& path, Image* shot) {
    if (!drawNow()) {
        logWarn("host: no frame to save as \"%s\"", path.c_str());
        return false;
    }
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) FileUtils::getInstance().createDirectory(parent.string());
    Image frame = renderer_->readScreen();
    if (frame.empty() || !frame.saveToFile(path, true)) return false;
    // Moved out after saving, so `shot` is left untouched if the file could not be written.
    if (shot) *shot = std::move(frame);
    return true;
}

bool Host::colourAt(Vec2 world, Color4B& colour) {
    if (!drawNow()) return false;
    const Image shot = renderer_->readScreen();
    const Director* d = Director::getInstance();
    const Rect view = d->getViewport();
    // Pixel rows of the image run top-down.
    const int x = int(std::floor(world.x * d->getScaleX() + view.origin.x));
    // World y runs upwards and image rows downwards. In an image 640 high, at scale 1 and origin
    // 0, y = 0 reads row 639, and y = 640 gives -1, which the test below rejects.
    const int y = shot.getHeight() - 1 - int(std::floor(world.y * d->getScaleY() + view.origin.y));
    if (shot.empty() || x < 0 || y < 0 || x >= shot.getWidth() || y >= shot.getHeight()) return false;
    colour = shot.getPixel(x, y);
    return true;
}

void Host::enterBackground() {
    // Repeated calls do nothing, so the delegate hears of each change once. Touches are cancelled
    // before it is told.
    if (background_) return;
    background_ = true;
    Director::getInstance()->getEventDispatcher()->cancelAllTouches();
    if (delegate_) delegate_->applicationDidEnterBackground();
}

void Host::enterForeground() {
    if (!background_) return;
    background_ = false;
    if (delegate_) delegate_->applicationWillEnterForeground();
}

std::string findContentDir(const std::string& given) {
    namespace fs = std::filesystem;
    // A given path is returned as it is, without checking that it exists.
    if (!given.empty()) return given;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    std::vector<fs::path> candidates;
    if (!ec) {
        // For a program at /a/b/bin/game these are /a/b/bin/content, /a/b/share/glimmerpop and
        // /a/content, tried in that order.
        candidates.push_back(exe.parent_path() / "content");
        candidates.push_back(exe.parent_path().parent_path() / "share" / "glimmerpop");
        candidates.push_back(exe.parent_path().parent_path().parent_path() / "content");
    }
#ifdef GLIMMER_BUILD_CONTENT_DIR
    // Tried last, and the one candidate left if the program's own path could not be read.
    candidates.push_back(GLIMMER_BUILD_CONTENT_DIR);
#endif
    for (const auto& c : candidates) {
        if (fs::is_directory(c, ec)) return fs::weakly_canonical(c, ec).string();
    }
    // Empty when no candidate is a directory; launch() then leaves the content root and search
    // paths alone.
    return "";
}

}  // namespace engine
