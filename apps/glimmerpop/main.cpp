// glimmerpop: the game in a desktop window.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/args.h"
#include "common/memory.h"
#include "engine/base/log.h"
#include "engine/host/application_delegate.h"
#include "engine/host/window_host.h"

namespace {

const char* kUsage =
    "usage: glimmerpop [--size WxH] [--fullscreen] [--kiosk] [--mute] [--data-dir DIR]\n"
    "                  [--content DIR] [--verbose] [--measure-frames SECONDS]\n";

// $XDG_DATA_HOME/glimmerpop, else ~/.local/share/glimmerpop.
std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A variable that is set but empty counts as unset, so the path cannot become "/glimmerpop".
    if (xdg && *xdg) return std::string(xdg) + "/glimmerpop";
    const char* home = std::getenv("HOME");
    // Without HOME the path is relative to the working directory: "./.local/share/glimmerpop".
    return std::string(home && *home ? home : ".") + "/.local/share/glimmerpop";
}

}  // namespace

// Collects the options, fills in the data and content folders, then hands control to the window
// host, whose result is the exit status.
int main(int argc, char** argv) {
    apps::returnLargeBuffersEarly();
    engine::WindowHostOptions o;
    std::string content;
    apps::ArgReader args(argc, argv);
    std::string v;
    while (args.more()) {
        std::string a = args.take();
        // For --measure-frames, atof gives 0 for text that is not a number, so the test for more
        // than 0 refuses "abc" as well as 0 and negative times.
        bool ok = true;
        if (a == "--size")
            ok = args.value(a, v) && apps::parseSize(v, o.width, o.height);
        else if (a == "--fullscreen")
            o.fullscreen = true;
        else if (a == "--kiosk")
            o.kiosk = true;
        else if (a == "--verbose")
            engine::setVerbose(true);
        else if (a == "--mute")
            o.mute = true;
        else if (a == "--data-dir")
            ok = args.value(a, o.files.dataDir);
        else if (a == "--content")
            ok = args.value(a, content);
        else if (a == "--measure-frames")
            ok = args.value(a, v) && (o.measureSeconds = std::atof(v.c_str())) > 0;
        else
            ok = false;
        if (!ok) {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    // Fills the default only when --data-dir left the option empty.
    if (o.files.dataDir.empty()) o.files.dataDir = defaultDataDir();
    o.files.contentDir = engine::findContentDir(content);
    if (o.files.contentDir.empty())
        std::fprintf(stderr, "glimmerpop: no content folder found; use --content DIR\n");
#ifdef GLIMMER_WINDOW_TITLE
    // Title and icon are set together, and only in builds that define the macro; otherwise the
    // options keep their defaults.
    o.title = GLIMMER_WINDOW_TITLE;
    o.iconFile = "desktop/icon.png";
#endif
    // Held in this local until runWindowHost returns, because the host is given only a reference.
    auto delegate = createApplicationDelegate();
    if (!delegate) return 1;
    return engine::runWindowHost(*delegate, o);
}
