// The desktop program under a virtual X server: it shows a frame of the demo and ends on a
// window close sent the way a window manager sends it.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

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
        {GLIMMER_BINARY_DIR "/apps/glimmerpop/glimmerpop", "--size", "568x320", "--content",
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
    bool sky = waitFor(10, [&] {
        XImage* img = XGetImage(x_, w, 10, 10, 1, 1, AllPlanes, ZPixmap);
        if (!img) return false;
        unsigned long p = XGetPixel(img, 0, 0);
        XDestroyImage(img);
        int r = int((p >> 16) & 0xff), g = int((p >> 8) & 0xff), b = int(p & 0xff);
        return std::abs(r - 120) < 8 && std::abs(g - 200) < 8 && std::abs(b - 255) < 8;
    });
    EXPECT_TRUE(sky);

    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = w;
    close.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(x_, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(x_, w, False, NoEventMask, &close);
    XFlush(x_);
    EXPECT_EQ(apptest::waitChild(game, 20), 0) << apptest::readFile(game.err);
    EXPECT_TRUE(fs::is_directory(dir_ / "data"));
}

}  // namespace

namespace {

TEST(DesktopProgramWithoutDisplay, SaysSoAndEndsWithStatusOne) {
    fs::path dir = fs::temp_directory_path() / ("glimmer-nodisplay-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    apptest::Child game = apptest::spawnChild(
        {GLIMMER_BINARY_DIR "/apps/glimmerpop/glimmerpop", "--data-dir", (dir / "data").string()},
        {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0:halt_on_error=1"},
        (dir / "game").string());
    ASSERT_GT(game.pid, 0);
    EXPECT_EQ(apptest::waitChild(game, 20), 1);
    EXPECT_NE(apptest::readFile(game.err).find("no display"), std::string::npos) << apptest::readFile(game.err);
    fs::remove_all(dir);
}

}  // namespace
