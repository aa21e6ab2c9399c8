// glimmerpop-run: the game headless on a virtual clock, driven by a script or the monkey.
// See docs/scripting.md.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/args.h"
#include "common/memory.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/director/director.h"
#include "engine/host/application_delegate.h"
#include "engine/host/headless_host.h"
#include "engine/host/script.h"
#include "engine/host/script_runner.h"
#include "engine/platform/file_utils.h"
#include "engine/render/texture2d.h"

namespace {

const char* kUsage =
    "usage: glimmerpop-run [--frame WxH] [--data-dir DIR] [--keep-data] [--seed N] [--script "
    "FILE]\n"
    "                      [--monkey N] [--stats] [--render-every N] [--screenshot-dir DIR] "
    "[--content DIR]\n"
    "                      [--density N] [--check-edges] [--draws-most N [--overlay CLASS|NAME ...]]\n"
    "                      [--slow-updates MS] [--verbose]\n";

// The counts are unsigned long long because parseCount writes that type. Zero leaves the monkey,
// the slow-update report and the node listing off.
struct Options {
    int width = 1136, height = 640;
    std::string dataDir, script, screenshotDir, content;
    bool keepData = false, stats = false, checkEdges = false, verbose = false;
    unsigned long long seed = 1, monkey = 0, renderEvery = 0;
    unsigned long long density = 0;  // 0: the set the frame asks for
    unsigned long long slowUpdates = 0;  // ms: frames whose update takes longer are listed
    unsigned long long drawsMost = 0;  // with --stats: each screen's nodes drawing the most area
    std::vector<std::string> overlays;  // classes or node names whose frames the area without overlays leaves out
};

// Stops at the first bad option and may leave `o` partly filled, so the caller must not use it
// after false. A repeated option keeps its last value, except --overlay, which adds to the list.
bool parse(int argc, char** argv, Options& o) {
    apps::ArgReader args(argc, argv);
    std::string v;
    while (args.more()) {
        std::string a = args.take();
        if (a == "--frame") {
            if (!args.value(a, v) || !apps::parseSize(v, o.width, o.height)) return false;
        } else if (a == "--data-dir") {
            if (!args.value(a, o.dataDir)) return false;
        } else if (a == "--keep-data") {
            o.keepData = true;
        } else if (a == "--seed") {
            if (!args.value(a, v) || !apps::parseCount(v, o.seed)) return false;
        } else if (a == "--script") {
            if (!args.value(a, o.script)) return false;
        } else if (a == "--monkey") {
            if (!args.value(a, v) || !apps::parseCount(v, o.monkey)) return false;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--draws-most") {
            if (!args.value(a, v) || !apps::parseCount(v, o.drawsMost)) return false;
            // Turns the statistics on as well, so --draws-most works without --stats.
            o.stats = true;
        } else if (a == "--overlay") {
            if (!args.value(a, v)) return false;
            o.overlays.push_back(v);
        } else if (a == "--slow-updates") {
            if (!args.value(a, v) || !apps::parseCount(v, o.slowUpdates)) return false;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--render-every") {
            if (!args.value(a, v) || !apps::parseCount(v, o.renderEvery)) return false;
        } else if (a == "--screenshot-dir") {
            if (!args.value(a, o.screenshotDir)) return false;
        } else if (a == "--check-edges") {
            o.checkEdges = true;
        } else if (a == "--content") {
            if (!args.value(a, o.content)) return false;
        } else if (a == "--density") {
            // An explicit 0 is refused, because 0 stands for the automatic choice.
            if (!args.value(a, v) || !apps::parseCount(v, o.density) || o.density == 0) return false;
        } else {
            std::fprintf(stderr, "glimmerpop-run: unknown option %s\n", a.c_str());
            return false;
        }
    }
    return true;
}

// A data directory made for this run only, removed at exit unless kept.
struct TempDir {
    // Set only once the directory has been made, so a folder given with --data-dir is not removed.
    std::string path;
    bool keep = false;
    ~TempDir() {
        // Taking an error_code keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!path.empty() && !keep) std::filesystem::remove_all(path, ec);
    }
};

// Which picture set the run used and what its textures hold, for --stats.
void printPictureStats() {
    const auto& cache = engine::TextureCache::getInstance();
    const float density = engine::Director::getInstance()->getContentScaleFactor();
    const auto& folders = engine::FileUtils::getInstance().getResolutionFolders();
    // The joined string is a temporary that lives until the printf call is done, so its c_str() is
    // valid there.
    std::printf("stats: pictures      %gx set (%s)\n", density,
                folders.empty() ? "the content root" : (folders.front().folder + " first").c_str());
    // Bytes are divided by 1048576, so 52428800 prints as 50.0 MB.
    std::printf("stats: textures      %zu cached %.1f MB, %.1f MB in use, %.1f MB at most\n",
                cache.getTextureCount(), cache.getMemoryBytes() / 1048576.0,
                engine::Texture2D::getTotalMemoryBytes() / 1048576.0,
                engine::Texture2D::getPeakMemoryBytes() / 1048576.0);
}

// Reads the whole script before anything is created, so a script error returns 2 without starting
// the game. After the start come the script, the monkey, or with neither a short check, and then
// the statistics. A failed set-up returns 1; otherwise the result comes from the script or the
// monkey.
int run(const Options& o) {
    std::vector<engine::ScriptCommand> commands;
    if (!o.script.empty()) {
        std::ifstream in(o.script);
        if (!in) {
            std::fprintf(stderr, "%s: cannot read the script\n", o.script.c_str());
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        engine::ScriptError error;
        if (!engine::parseScript(text.str(), commands, error)) {
            std::fprintf(stderr, "%s:%d: %s\n", o.script.c_str(), error.line,
                         error.message.c_str());
            return 2;
        }
    }

    // Declared before the delegate and the host, so it is destroyed after both and the directory
    // outlasts everything that works in it.
    TempDir temp;
    std::string dataDir = o.dataDir;
    if (dataDir.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "glimmerpop-run-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and
        // `pattern` then holds the real name.
        if (!mkdtemp(pattern.data())) {
            std::perror("glimmerpop-run: temporary data directory");
            return 1;
        }
        temp.path = dataDir = pattern;
        temp.keep = o.keepData;
        if (o.keepData) std::fprintf(stderr, "glimmerpop-run: data kept in %s\n", dataDir.c_str());
    }

    // Seeded before the first start, and the monkey gets the same seed, so that a run can be
    // repeated. start() itself does not seed again.
    engine::Random::instance().seed(o.seed);
    engine::HeadlessHost::Options ho;
    ho.width = o.width;
    ho.height = o.height;
    ho.renderEvery = int(o.renderEvery);
    ho.files.contentDir = engine::findContentDir(o.content);
    ho.files.dataDir = dataDir;
    ho.files.density = float(o.density);
    // Only a warning; the run goes on without content.
    if (ho.files.contentDir.empty())
        std::fprintf(stderr, "glimmerpop-run: no content folder found; use --content DIR\n");
    std::unique_ptr<engine::ApplicationDelegate> delegate;  // outlives its host
    std::unique_ptr<engine::HeadlessHost> host;
    // Starts (or starts again) the program: a new host and delegate over the same data.
    auto start = [&]() -> engine::HeadlessHost* {
        // The old host goes before the delegate it was launched with, the same order in which the
        // two are destroyed at the end of run().
        host.reset();
        delegate.reset();
        host = std::make_unique<engine::HeadlessHost>(ho);
        // Set before launch, so the reports cover the first screen too.
        host->host().setStatsPerScreen(o.stats);
        if (o.drawsMost > 0) host->host().listNodesDrawingMost(size_t(o.drawsMost), o.overlays);
        if (o.slowUpdates > 0) host->host().reportSlowUpdates(double(o.slowUpdates));
        delegate = createApplicationDelegate();
        // On failure `host` still holds the new object, so callers must go by the returned
        // pointer.
        if (!delegate || !host->launch(*delegate)) return nullptr;
        return host.get();
    };
    if (!start()) return 1;

    int status = 0;
    // A script with no commands, such as an empty file, skips the runner. It also gets no start-up
    // check, since that looks at the script's name and not at the commands.
    if (!commands.empty()) {
        engine::ScriptRunner runner(*host, o.script, o.screenshotDir);
        runner.setCheckEdges(o.checkEdges);
        engine::RunResult result = runner.run(commands);
        // A failed script keeps its own status and also keeps the monkey from running.
        if (result.status != 0) {
            std::fprintf(stderr, "%s\n", result.message.c_str());
            status = result.status;
        }
    }
    if (status == 0 && o.monkey > 0) {
        // A game that quits itself (the home screen's back key) is started again, so the
        // storm runs its whole length.
        engine::MonkeyReport report =
            engine::runMonkeyWithRestarts(*host, int(o.monkey), o.seed, start);
        std::printf("%s\n", report.summary().c_str());
        // Every way out of the game stands behind the parental gate; random input that
        // gets through it is a failure.
        if (report.stuck || report.outbound > 0) status = 1;
    }
    if (o.script.empty() && o.monkey == 0) host->advance(60);  // a start-up check: one second
    if (o.stats) {
        // start() replaces `host`, so after a restart by the monkey these are the newest host's
        // statistics.
        std::printf("%s", host->host().stats().summary().c_str());
        printPictureStats();
    }
    // Pushes the report out before the host, the delegate and the temporary directory are torn
    // down on return.
    std::fflush(stdout);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Comes first, so the threshold is fixed before the program allocates its picture buffers.
    apps::returnLargeBuffersEarly();
    Options o;
    if (!parse(argc, argv, o)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Set before run(), so that start-up messages follow the option too.
    engine::setVerbose(o.verbose);
    return run(o);
}
