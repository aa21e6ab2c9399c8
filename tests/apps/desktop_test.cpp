// The desktop program under a virtual X server: it shows a frame of the demo and ends on a
// window close sent the way a window manager sends it.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/platform/instance_lock.h"
#include "../host/wav_fixture.h"
#include "process.h"

// Xlib last: its macros (None, Status, Bool) would break the headers above.
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
// clang-format on

namespace fs = std::filesystem;

namespace {

struct Color {
    int r, g, b;
};

bool waitFor(double seconds, const std::function<bool()>& ready) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

Window findWindow(Display* d, Window w, const std::string& title) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        bool match = title == name;
        XFree(name);
        if (match) return w;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) found = findWindow(d, children[i], title);
        if (children) XFree(children);
    }
    return found;
}

// The colour of one window pixel (window coordinates, origin top-left).
Color rgbAt(Display* d, Window w, int x, int y) {
    XImage* img = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return {-1, -1, -1};
    unsigned long p = XGetPixel(img, 0, 0);
    XDestroyImage(img);
    return {int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff)};
}

bool near(Color a, Color b) {
    return std::abs(a.r - b.r) < 8 && std::abs(a.g - b.g) < 8 && std::abs(a.b - b.b) < 8;
}

// Moves the real pointer (the server then reports the motion as it would for a mouse) or
// sends a left-button press or release to the client that made the window.
void pointer(Display* d, Window w, int type, int x, int y) {
    if (type == MotionNotify) {
        XWarpPointer(d, 0, w, 0, 0, 0, 0, x, y);
    } else {
        XEvent e{};
        e.xbutton.type = type;
        e.xbutton.window = w;
        e.xbutton.x = x;
        e.xbutton.y = y;
        e.xbutton.button = Button1;
        e.xbutton.same_screen = True;
        if (type == ButtonRelease) e.xbutton.state = Button1Mask;
        XSendEvent(d, w, False, NoEventMask, &e);  // no mask: to the client that made the window
    }
    XSync(d, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

// The window manager's close button.
void sendClose(Display* d, Window w) {
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = w;
    close.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &close);
    XFlush(d);
}

class DesktopProgram : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("glimmer-desktop-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        hosttest::writeDemoContent(dir_ / "content");
        if (::access("/usr/bin/Xvfb", X_OK) != 0)
            GTEST_SKIP() << "Xvfb is not installed here (scripts/setup adds it)";
        for (int n = 90 + ::getpid() % 50; n < 200 && display_.empty(); ++n) {
            if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
                !fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
                display_ = ":" + std::to_string(n);
        }
        xvfb_ = apptest::spawnChild(
            {"Xvfb", display_, "-screen", "0", "1280x800x24", "-nolisten", "tcp"}, {},
            (dir_ / "xvfb").string());
        bool up = xvfb_.pid > 0 && waitFor(10, [&] {
                      x_ = XOpenDisplay(display_.c_str());
                      return x_ != nullptr;
                  });
        if (!up) GTEST_SKIP() << "Xvfb cannot run here: " << apptest::readFile(xvfb_.err);
    }
    void TearDown() override {
        if (x_) XCloseDisplay(x_);
        if (xvfb_.pid > 0) {
            ::kill(xvfb_.pid, SIGTERM);
            apptest::waitChild(xvfb_, 10);
        }
        fs::remove_all(dir_);
    }

    fs::path dir_;
    std::string display_;
    apptest::Child xvfb_;
    Display* x_ = nullptr;
};

TEST_F(DesktopProgram, ShowsAFrameAndQuitsOnWindowClose) {
    apptest::Child game = apptest::spawnChild(
        {GLIMMER_BINARY_DIR "/apps/glimmerpop/glimmerpop-demo", "--verbose", "--size", "568x320", "--content",
         (dir_ / "content").string(), "--data-dir", (dir_ / "data").string()},
        // SDL loads and unloads the window system's libraries itself; what they keep is
        // beyond the leak checker's view (no module to name), so leak checks stay with the
        // headless runs of the same code.
        {"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy",
         "ASAN_OPTIONS=detect_leaks=0:halt_on_error=1"},
        (dir_ / "game").string());
    ASSERT_GT(game.pid, 0);
    bool shown = waitFor(30, [&] {
        return apptest::readFile(game.err).find("first frame shown") != std::string::npos;
    });
    ASSERT_TRUE(shown) << apptest::readFile(game.err);

    Window w = 0;
    ASSERT_TRUE(
        waitFor(5, [&] { return (w = findWindow(x_, DefaultRootWindow(x_), "glimmerpop")) != 0; }));
    // The demo's sky fills the top-left corner once a frame is on screen.
    const Color sky{120, 200, 255}, pink{255, 90, 140};
    EXPECT_TRUE(waitFor(10, [&] { return near(rgbAt(x_, w, 10, 10), sky); }));

    // The window is half the world's size: the block (world 100..220 from the bottom-left)
    // sits at window x 50..110, y 210..270. Dragging it up and right by the mouse must move
    // it there on screen, which needs both the scale and the upside-down y right.
    ASSERT_TRUE(near(rgbAt(x_, w, 80, 240), pink));
    pointer(x_, w, MotionNotify, 80, 240);
    pointer(x_, w, ButtonPress, 80, 240);
    for (int i = 1; i <= 10; ++i) pointer(x_, w, MotionNotify, 80 + 32 * i, 240 - 14 * i);
    pointer(x_, w, ButtonRelease, 400, 100);
    EXPECT_TRUE(waitFor(
        5, [&] { return near(rgbAt(x_, w, 400, 100), pink) && near(rgbAt(x_, w, 80, 240), sky); }))
        << "block not moved to the mouse: " << apptest::readFile(game.err);

    sendClose(x_, w);
    EXPECT_EQ(apptest::waitChild(game, 20), 0) << apptest::readFile(game.err);
    EXPECT_TRUE(fs::is_directory(dir_ / "data"));
}

#ifdef GLIMMER_HAS_GAME
// The game itself: titled "Glimmerpop" with its icon; a second copy on its data does not
// start; the close button asks first, a second close while the question shows ends it; in a
// kiosk the close button does nothing.
TEST_F(DesktopProgram, TheGameAsksBeforeItClosesAndAKioskCannotBeClosed) {
    for (bool kiosk : {false, true}) {
        SCOPED_TRACE(kiosk ? "kiosk" : "window");
        std::vector<std::string> argv{GLIMMER_BINARY_DIR "/apps/glimmerpop/glimmerpop",
                                      "--verbose", "--size", "568x320", "--data-dir",
                                      (dir_ / "game-data").string()};
        if (kiosk) argv.push_back("--kiosk");
        apptest::Child game = apptest::spawnChild(
            argv, {"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy",
                   "ASAN_OPTIONS=detect_leaks=0:halt_on_error=1"},
            (dir_ / "glimmerpop").string());
        ASSERT_GT(game.pid, 0);
        ASSERT_TRUE(waitFor(60, [&] {
            return apptest::readFile(game.err).find("first frame shown") != std::string::npos;
        })) << apptest::readFile(game.err);
        Window w = 0;
        ASSERT_TRUE(waitFor(5, [&] {
            return (w = findWindow(x_, DefaultRootWindow(x_), "Glimmerpop")) != 0;
        }));
        // The window carries the game's icon (SDL sets _NET_WM_ICON: width, height, pixels).
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* icon = nullptr;
        XGetWindowProperty(x_, w, XInternAtom(x_, "_NET_WM_ICON", False), 0, 2, False,
                           AnyPropertyType, &type, &format, &items, &after, &icon);
        ASSERT_EQ(items, 2u) << "no window icon";
        EXPECT_EQ(reinterpret_cast<unsigned long*>(icon)[0], 256u);
        XFree(icon);

        if (!kiosk) {
            // A second copy on the same data does not start, and the first one runs on.
            apptest::Child second = apptest::spawnChild(
                {argv[0], "--data-dir", (dir_ / "game-data").string()},
                {"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy",
                 "ASAN_OPTIONS=detect_leaks=0:halt_on_error=1"},
                (dir_ / "second").string());
            EXPECT_EQ(apptest::waitChild(second, 20), 1);
            EXPECT_NE(apptest::readFile(second.err).find("already running"), std::string::npos);
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            EXPECT_EQ(::waitpid(game.pid, nullptr, WNOHANG), 0);
        }

        sendClose(x_, w);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        EXPECT_EQ(::waitpid(game.pid, nullptr, WNOHANG), 0) << "ended at the first close";
        if (kiosk) {
            sendClose(x_, w);
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            EXPECT_EQ(::waitpid(game.pid, nullptr, WNOHANG), 0) << "a kiosk ended on a close";
            ::kill(game.pid, SIGTERM);
            EXPECT_EQ(apptest::waitChild(game, 20), 0) << apptest::readFile(game.err);
        } else {
            sendClose(x_, w);
            EXPECT_EQ(apptest::waitChild(game, 20), 0) << apptest::readFile(game.err);
        }
    }
}
#endif

// The game itself, with its sound going to a file through SDL's file-writing audio device:
// started with --mute, the file holds only silence; without it, the loading jingle and music.
TEST_F(DesktopProgram, MuteStartsTheGameSilent) {
    const fs::path game = GLIMMER_BINARY_DIR "/apps/glimmerpop/glimmerpop";
    const fs::path content = GLIMMER_BINARY_DIR "/content";
    if (!fs::exists(game) || !fs::exists(content / "sound")) GTEST_SKIP() << "no game or content built";
    for (bool mute : {true, false}) {
        SCOPED_TRACE(mute ? "--mute" : "with sound");
        const fs::path out = dir_ / (mute ? "muted.raw" : "heard.raw");
        std::vector<std::string> argv = {game.string(), "--size", "568x320", "--content", content.string(),
                                         "--data-dir", (dir_ / (mute ? "data-muted" : "data")).string()};
        if (mute) argv.push_back("--mute");
        apptest::Child child = apptest::spawnChild(
            argv,
            {"DISPLAY=" + display_, "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + out.string(),
             "ASAN_OPTIONS=detect_leaks=0:halt_on_error=1"},
            (dir_ / "game").string());
        ASSERT_GT(child.pid, 0);
        // Three seconds of 44.1 kHz stereo 16-bit sound: the loading screen and its music.
        const std::uintmax_t enough = 3 * 44100 * 4;
        bool ran = waitFor(30, [&] {
            std::error_code ec;
            return fs::file_size(out, ec) > enough && !ec;
        });
        ::kill(child.pid, SIGKILL);
        apptest::waitChild(child, 10);
        ASSERT_TRUE(ran) << apptest::readFile(child.err);
        std::string sound = apptest::readFile(out.string());
        bool heard = sound.find_first_not_of('\0') != std::string::npos;
        EXPECT_EQ(heard, !mute);
    }
}

}  // namespace

namespace {

TEST(DesktopProgramWithoutDisplay, SaysSoAndEndsWithStatusOne) {
    fs::path dir = fs::temp_directory_path() / ("glimmer-nodisplay-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    apptest::Child game =
        apptest::spawnChild({GLIMMER_BINARY_DIR "/apps/glimmerpop/glimmerpop-demo", "--data-dir",
                             (dir / "data").string()},
                            {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_AUDIODRIVER=dummy",
                             "ASAN_OPTIONS=detect_leaks=0:halt_on_error=1"},
                            (dir / "game").string());
    ASSERT_GT(game.pid, 0);
    EXPECT_EQ(apptest::waitChild(game, 20), 1);
    EXPECT_NE(apptest::readFile(game.err).find("no display"), std::string::npos)
        << apptest::readFile(game.err);
    fs::remove_all(dir);
}

TEST(DesktopProgramSecondCopy, SaysTheDataIsInUseAndEndsWithStatusOne) {
    fs::path dir = fs::temp_directory_path() / ("glimmer-second-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto first = engine::InstanceLock::acquire((dir / "data").string(), nullptr);
    ASSERT_TRUE(first);
    apptest::Child game =
        apptest::spawnChild({GLIMMER_BINARY_DIR "/apps/glimmerpop/glimmerpop-demo", "--data-dir",
                             (dir / "data").string()},
                            {"SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0:halt_on_error=1"},
                            (dir / "game").string());
    ASSERT_GT(game.pid, 0);
    EXPECT_EQ(apptest::waitChild(game, 20), 1);
    EXPECT_NE(apptest::readFile(game.err).find("already running"), std::string::npos)
        << apptest::readFile(game.err);
    fs::remove_all(dir);
}

}  // namespace
