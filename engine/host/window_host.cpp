/*
 * Runs an ApplicationDelegate in an SDL window until the director ends or quit_ is set. run()
 * takes the data lock, checks for a display and launches the Host, whose callback opens the
 * window. Each pass of the loop then drains SDL's events, turns them into touches and back-key
 * presses for the dispatcher, runs one frame and sleeps until the next deadline. Event handling
 * and measure() both stop the loop through quit_.
 */
#include "engine/host/window_host.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/sdl_mixer_backend.h"
#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/host/view.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/instance_lock.h"
#include "engine/render/gl_context.h"
#include "engine/render/image.h"

namespace engine {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// Upper limit on the step given to a frame: after a 2 s stall the game advances by 0.1 s, not by 2
// s.
constexpr float kMaxFrameTime = 0.1f;
constexpr int kMouseTouchId = 0;

// Touchscreen fingers get touch ids from 1 up, so they never clash with the mouse.
class FingerIds {
public:
    // Ids are not reused: a finger that lifts and lands again gets the next number. A second begin
    // for the same finger replaces its id.
    int begin(SDL_FingerID f) { return ids_[f] = next_++; }
    // Gives -1 for a finger that is not down, which callers test with id >= 0.
    int find(SDL_FingerID f) const {
        auto it = ids_.find(f);
        return it == ids_.end() ? -1 : it->second;
    }
    void end(SDL_FingerID f) { ids_.erase(f); }

private:
    std::map<SDL_FingerID, int> ids_;
    int next_ = 1;
};

class WindowLoop {
public:
    // The callback writes window_ and title_, which are declared after host_ and so initialised
    // after it. It must therefore run during launch(), not while host_ is being constructed, or
    // their initialisers would wipe what it stored.
    WindowLoop(ApplicationDelegate& delegate, const WindowHostOptions& options)
        : delegate_(delegate),
          options_(options),
          host_([this](const std::string& name, std::string* error) {
              const std::string& title = options_.title.empty() ? name : options_.title;
              auto ctx = WindowContext::create(title, options_.width, options_.height,
                                               options_.fullscreen || options_.kiosk, error);
              if (ctx) {
                  ctx->setVsync(true);
                  // Borrowed: the window belongs to the context, which is handed to the host
                  // below.
                  window_ = static_cast<SDL_Window*>(ctx->getSDLWindow());
                  title_ = title;
              }
              return std::unique_ptr<GLContext>(std::move(ctx));
          }) {}

    // Returns 1 when the start fails at any step and 0 once the loop has run, however it was
    // stopped.
    int run() {
        // A second copy on the same data would overwrite the first one's settings and
        // pictures; it ends before it opens anything.
        if (!options_.files.dataDir.empty()) {
            std::string error;
            // Held in a member so that the lock lasts beyond this block. With an empty dataDir it
            // stays null and no exclusion applies.
            lock_ = InstanceLock::acquire(options_.files.dataDir, &error);
            if (!lock_) {
                InstanceLock::askHolderToRaise(options_.files.dataDir);
                logError("glimmerpop: not started: %s; its window is asked to come to the front",
                         error.c_str());
                return 1;
            }
        }
        // Finger events arrive as such; the mouse copies SDL makes of them would be a second touch.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        // The reverse copy is off too, or one click would arrive both as touch 0 and as a new
        // finger.
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // The name the sound server and the desktop show for the program.
        if (!options_.title.empty()) SDL_SetHint(SDL_HINT_APP_NAME, options_.title.c_str());
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            logError("glimmerpop: no display: %s", SDL_GetError());
            return 1;
        }
        // Without a display SDL falls back to drivers that show nothing; unless asked for
        // by name, that is no display at all.
        std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        // Null when the variable is unset. The whole value must equal the driver's name:
        // SDL_VIDEODRIVER=dummy with driver dummy goes on, while dummy picked by SDL itself ends
        // the start.
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
            logError("glimmerpop: no display (set DISPLAY or WAYLAND_DISPLAY, or use glimmerpop-run)");
            return 1;
        }
        // Only the close button should end the program, never SDL on its own.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        // A mixer that cannot be opened does not stop the start; no backend is set here then.
        if (auto mixer = SdlMixerBackend::open()) AudioEngine::useBackend(std::move(mixer));
        if (options_.mute) AudioEngine::setSilent(true);
        if (!host_.launch(delegate_, options_.files)) return 1;
        // launch() can succeed without the window callback having produced a window, and
        // everything below needs one.
        if (!window_) {
            logError("glimmerpop: no window could be opened");
            return 1;
        }
        if (View* view = View::get()) view->setKiosk(options_.kiosk);
        setIcon();
        // The first size is passed on directly, without waiting for a size event.
        resized();
        using clock = std::chrono::steady_clock;
        auto last = clock::now();
        auto statsFrom = last;
        // The cast to the clock's own whole ticks is needed because a duration in double cannot be
        // added to its time points.
        const auto frameTime = std::chrono::duration_cast<clock::duration>(
            std::chrono::duration<double>(kFrameSeconds));
        auto deadline = last;
        int statsFrames = 0;
        bool firstFrame = true;
        while (!quit_ && !Director::getInstance()->isEnded()) {
            auto frameStart = clock::now();
            SDL_Event e;
            while (SDL_PollEvent(&e)) handle(e);
            // An event may have asked to quit; no further frame is run then.
            if (quit_) break;
            float dt =
                std::min(kMaxFrameTime, std::chrono::duration<float>(frameStart - last).count());
            // The clock is read before events are handled, so the time spent on them counts
            // towards the next step.
            last = frameStart;
            host_.frame(dt, !host_.inBackground());
            // lock_ is tested before use because it is null when there is no data directory.
            if (++raiseCheck_ % 30 == 0 && lock_ && lock_->raiseAsked()) {
                SDL_RestoreWindow(window_);
                SDL_RaiseWindow(window_);
            }
            if (firstFrame) {
                firstFrame = false;
                log("glimmerpop: first frame shown, %d x %d pixels", host_.context()->getWidth(),
                    host_.context()->getHeight());
            } else if (options_.measureSeconds > 0) {
                measure(frameStart);
            }
            ++statsFrames;
            if (View* view = View::get(); view && view->isDisplayStats()) {
                double span = std::chrono::duration<double>(clock::now() - statsFrom).count();
                if (span >= 1.0) {
                    // Adding 0.5 before the cut to int rounds to nearest: 60 frames in 1.004 s are
                    // 59.76, shown as 60.
                    std::string title =
                        title_ + " - " + std::to_string(int(statsFrames / span + 0.5)) + " fps";
                    SDL_SetWindowTitle(window_, title.c_str());
                    statsFrom = clock::now();
                    statsFrames = 0;
                }
            }
            // Vsync usually paces the loop; without it (or while hidden) sleep until the next
            // frame's deadline. Deadlines are absolute, so oversleeping one frame shortens the
            // next wait instead of slowing every frame; after a long stall they start afresh.
            deadline += frameTime;
            auto now = clock::now();
            // With a 16.7 ms frame, a deadline 5 ms past is kept and the sleep returns at once, so
            // the lost time is caught up. One 300 ms past is moved to now, which avoids a burst of
            // unpaced frames.
            if (deadline < now - frameTime) deadline = now;
            std::this_thread::sleep_until(deadline);
        }
        // quit_ may have stopped the loop with the director still running, so it is ended here and
        // given one last pass of zero length.
        Director::getInstance()->end();
        Director::getInstance()->mainLoop(0);
        return 0;
    }

private:
    // Frame starts after the first frame; at the end of the span one line of figures.
    void measure(std::chrono::steady_clock::time_point frameStart) {
        using namespace std::chrono;
        // A default time point marks that measuring has not begun. The first call only sets the
        // start, so every later one has a previous frame to subtract.
        if (measureFrom_ == steady_clock::time_point{}) {
            measureFrom_ = previousStart_ = frameStart;
            return;
        }
        intervalsMs_.push_back(duration<double, std::milli>(frameStart - previousStart_).count());
        previousStart_ = frameStart;
        const double span = duration<double>(frameStart - measureFrom_).count();
        // At least one interval is stored by now, so the indexing and divisions below have n >= 1.
        if (span < options_.measureSeconds) return;
        std::vector<double>& sorted = intervalsMs_;  // the run ends here
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        // upper_bound finds the first interval above 20 ms, so one of exactly 20.0 is not counted.
        // With 600 intervals the median is element 300 and p99 element 594 of the sorted list.
        const size_t over = size_t(n - (std::upper_bound(sorted.begin(), sorted.end(), 20.0) -
                                        sorted.begin()));
        std::printf(
            "frames: %zu in %.1f s, %.1f fps, median %.1f ms, p99 %.1f ms, worst %.1f ms, %zu over "
            "20 ms (%.1f%%), swap interval %d\n",
            n, span, double(n) / span, sorted[n / 2], sorted[std::min(n - 1, n * 99 / 100)],
            sorted.back(), over, 100.0 * double(over) / double(n), SDL_GL_GetSwapInterval());
        std::fflush(stdout);
        quit_ = true;
    }

    // The icon is optional: a missing name, an unreadable image or a failed surface leaves the
    // window as it was.
    void setIcon() {
        if (options_.iconFile.empty()) return;
        Image icon;
        std::string path = FileUtils::getInstance().fullPathForFilename(options_.iconFile);
        if (!icon.initWithImageFile(path)) return;
        // The surface uses the image's pixels in place, so icon must outlive it. Rows are width *
        // 4 bytes, one byte each for red, green, blue and alpha; 64 pixels make 256.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            icon.getData(), icon.getWidth(), icon.getHeight(), 32, icon.getWidth() * 4,
            SDL_PIXELFORMAT_RGBA32);
        if (!surface) return;
        SDL_SetWindowIcon(window_, surface);  // SDL copies the pixels
        SDL_FreeSurface(surface);
    }

    // The close button: the game may ask first; in kiosk mode the child cannot close.
    void closeAsked() {
        // Tested first, so in kiosk mode the delegate is not even asked.
        if (options_.kiosk) return;
        if (delegate_.applicationShouldClose()) quit_ = true;
    }

    // Takes the drawable size in pixels, which on high-density displays can exceed the window
    // size.
    void resized() {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        host_.setFrameSize(w, h);
    }

    // Window coordinates (points of the window) to frame pixels, then to world points.
    Vec2 toWorld(float wx, float wy) const {
        // The sizes start at 1 so that the divisions below hold even if SDL fills in nothing. In
        // an 800 x 600 window with a 1600 x 1200 drawable, a click at (100, 50) becomes pixel
        // (200, 100).
        int ww = 1, wh = 1, pw = 1, ph = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GL_GetDrawableSize(window_, &pw, &ph);
        return Director::getInstance()->convertFrameToWorld(
            {wx * pw / float(ww), wy * ph / float(wh)});
    }
    // SDL gives finger positions as fractions of the window, so 0.5 across 1600 pixels is 800 and
    // the window size is not needed.
    Vec2 fingerToWorld(float nx, float ny) const {
        int pw = 1, ph = 1;
        SDL_GL_GetDrawableSize(window_, &pw, &ph);
        return Director::getInstance()->convertFrameToWorld({nx * pw, ny * ph});
    }

    void handle(const SDL_Event& e) {
        EventDispatcher* d = Director::getInstance()->getEventDispatcher();
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        closeAsked();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        // Motion and release are ignored from here until the next press. One
                        // departure can bring several of these events, so enterBackground() may be
                        // called repeatedly.
                        mouseDown_ = false;
                        host_.enterBackground();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                        host_.enterForeground();
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        resized();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    mouseDown_ = true;
                    d->dispatchTouch(TouchPhase::Began, kMouseTouchId,
                                     toWorld(float(e.button.x), float(e.button.y)));
                }
                break;
            case SDL_MOUSEMOTION:
                // Plain hovering is not a touch; motion counts only between a press and its
                // release.
                if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
                    d->dispatchTouch(TouchPhase::Moved, kMouseTouchId,
                                     toWorld(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                // A release whose press was not seen, or was dropped on losing focus, has no touch
                // to end.
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                    mouseDown_ = false;
                    d->dispatchTouch(TouchPhase::Ended, kMouseTouchId,
                                     toWorld(float(e.button.x), float(e.button.y)));
                }
                break;
            case SDL_FINGERDOWN:
                d->dispatchTouch(TouchPhase::Began, fingers_.begin(e.tfinger.fingerId),
                                 fingerToWorld(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                if (int id = fingers_.find(e.tfinger.fingerId); id >= 0)
                    d->dispatchTouch(TouchPhase::Moved, id,
                                     fingerToWorld(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (int id = fingers_.find(e.tfinger.fingerId); id >= 0) {
                    d->dispatchTouch(TouchPhase::Ended, id,
                                     fingerToWorld(e.tfinger.x, e.tfinger.y));
                    // Forgotten only after Ended has gone out with the id; stray motion afterwards
                    // finds -1 and is skipped.
                    fingers_.end(e.tfinger.fingerId);
                }
                break;
            case SDL_KEYDOWN:
                // Key repeats are dropped, so holding the key sends one press.
                if (!e.key.repeat && isBack(e.key.keysym.sym)) d->dispatchKeyPressed(KeyCode::BACK);
                break;
            case SDL_KEYUP:
                if (isBack(e.key.keysym.sym)) d->dispatchKeyReleased(KeyCode::BACK);
                break;
            default:
                break;
        }
    }

    static bool isBack(SDL_Keycode k) { return k == SDLK_ESCAPE || k == SDLK_AC_BACK; }

    // Held by reference, so the delegate must outlive the loop; the options are copied.
    ApplicationDelegate& delegate_;
    WindowHostOptions options_;
    Host host_;
    SDL_Window* window_ = nullptr;
    std::string title_;
    FingerIds fingers_;
    std::unique_ptr<InstanceLock> lock_;
    unsigned raiseCheck_ = 0;  // frames; a second start's ask is looked at twice a second
    bool mouseDown_ = false;
    bool quit_ = false;
    std::chrono::steady_clock::time_point measureFrom_, previousStart_;
    std::vector<double> intervalsMs_;
};

}  // namespace

int runWindowHost(ApplicationDelegate& delegate, const WindowHostOptions& options) {
    // The loop is a temporary, destroyed at the end of this statement. Its host and window are
    // thus gone before SDL_Quit() shuts SDL down, on failed starts as well.
    int status = WindowLoop(delegate, options).run();
    SDL_Quit();
    return status;
}

}  // namespace engine
