// glimmerpop-preview: draws a layout, or a contact sheet of a picture folder, to PNG.

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/args.h"
#include "engine/director/director.h"
#include "engine/host/host.h"
#include "engine/platform/file_utils.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "preview.h"

namespace {

const char* kUsage =
    "usage: glimmerpop-preview LAYOUT.csb -o OUT.png [--frame WxH] [--at FRAME | --anim NAME "
    "[--last]] [--names]\n"
    "                          [--content DIR]\n"
    "       glimmerpop-preview --sheet FOLDER -o OUT.png [--content DIR]\n"
    "A layout is found through the content's search paths; a sheet folder is taken as given or\n"
    "below the content. Sheets of many pictures are split into OUT.png, OUT-2.png, ...\n";

// Status 2 marks a bad command line, while failures in setting up or drawing return 1.
int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

// Both modes share one setup: options, content folder, GL context, renderer, then the director's
// sizes. After that either one layout becomes one PNG or a folder becomes numbered sheets, and the
// name of each written file is printed.
int main(int argc, char** argv) {
    preview::LayoutShot shot;
    std::string out, sheet, content;
    int width = 1136, height = 640;
    apps::ArgReader args(argc, argv);
    std::string v;
    while (args.more()) {
        std::string a = args.take();
        // Each branch reports through `ok`. The comma expression for --at stores the frame and
        // then yields true, so that --at 0 is not taken for a failure.
        bool ok = true;
        unsigned long long n = 0;
        if (a == "-o")
            ok = args.value(a, out);
        else if (a == "--frame")
            ok = args.value(a, v) && apps::parseSize(v, width, height);
        else if (a == "--at")
            ok = args.value(a, v) && apps::parseCount(v, n) && (shot.frame = int(n), true);
        else if (a == "--anim")
            ok = args.value(a, shot.animation);
        else if (a == "--last")
            shot.lastFrame = true;
        else if (a == "--names")
            shot.names = true;
        else if (a == "--sheet")
            ok = args.value(a, sheet);
        else if (a == "--content")
            ok = args.value(a, content);
        else if (!a.empty() && a[0] != '-' && shot.file.empty())
            shot.file = a;
        else
            ok = false;
        if (!ok) return usage();
    }
    // Exactly one of layout and sheet must be given: the two empty() results are equal both when
    // neither is set and when both are.
    if (out.empty() || (shot.file.empty() == sheet.empty())) return usage();

    engine::FileUtils& files = engine::FileUtils::getInstance();
    std::string root = engine::findContentDir(content);
    if (!root.empty()) {
        files.setContentRoot(root);
        files.setSearchPaths({"studio/"});
    }
    std::string error;
    auto context = engine::HeadlessContext::create(width, height, &error);
    if (!context) {
        std::fprintf(stderr, "glimmerpop-preview: %s\n", error.c_str());
        return 1;
    }
    // Declared after the context it draws with, so it is destroyed before it.
    engine::Renderer renderer(*context);
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(float(width), float(height));
    // The height is fixed at 640 points and the width follows the frame: 1280x960 gives a scale of
    // 1.5 and a world about 853 points wide.
    director->setDesignResolutionSize(960, 640, engine::ResolutionPolicy::FIXED_HEIGHT);
    director->setRenderer(&renderer);

    if (!shot.file.empty()) {
        engine::Image image = preview::renderLayout(shot);
        if (image.empty() || !image.saveToFile(out)) return 1;
        std::printf("%s\n", out.c_str());
        return 0;
    }
    std::string folder = sheet;
    // A directory that exists as given wins; the content folder is tried only when that fails.
    if (!std::filesystem::is_directory(folder) && !root.empty())
        folder = files.getContentRoot() + sheet;
    auto pictures = preview::findPictures(folder);
    if (pictures.empty()) {
        std::fprintf(stderr, "glimmerpop-preview: no pictures under %s\n", folder.c_str());
        return 1;
    }
    auto pages = preview::contactSheets(folder, pictures);
    // The stem names the pages after the first: "a.png" is followed by "a-2.png". Without the
    // ending, "a" is still followed by "a-2.png".
    std::string stem = out.size() > 4 && out.compare(out.size() - 4, 4, ".png") == 0
                           ? out.substr(0, out.size() - 4)
                           : out;
    for (size_t i = 0; i < pages.size(); ++i) {
        std::string name = i == 0 ? out : stem + "-" + std::to_string(i + 1) + ".png";
        // Stops at the first page that cannot be written; pages saved before it stay on disk.
        if (!pages[i].saveToFile(name)) return 1;
        std::printf("%s\n", name.c_str());
    }
    std::printf("%zu pictures\n", pictures.size());
    return 0;
}
