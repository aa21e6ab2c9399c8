// Layout loading speed on a 331-node screen (tests/fixtures/layouts/big_300.csb: ten
// panels of sprites, buttons with their own sound, texts, image views, check boxes and
// bars, a third of them animated).
//   LoadScreen: what a screen does on entry with the file already read once: build the
//   tree, fit it to a 960x720 screen, make the timeline and run it on frame 0. Goal < 5 ms.
//   LoadScreenCold: the same, reading and checking the file every time.
// Pictures are real PNGs on a headless GL context when the machine has EGL; without it the
// pictures fail to load (empty nodes) and the label says so.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/base/autorelease_pool.h"
#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/layout/layout_loader.h"
#include "engine/layout/timeline.h"
#include "engine/platform/file_utils.h"
#include "engine/render/gl_context.h"
#include "engine/render/image.h"
#include "engine/scene/node.h"

namespace {

using namespace engine;

struct Stage {
    std::unique_ptr<HeadlessContext> context;
    std::filesystem::path dir;

    static Stage& get() {
        static Stage stage;
        return stage;
    }

private:
    Stage() {
        setLogSink([](LogLevel level, const std::string& s) {
            if (level == LogLevel::Error) fprintf(stderr, "%s\n", s.c_str());
        });
        context = HeadlessContext::create(64, 64);
        dir = std::filesystem::temp_directory_path() / "glimmer-layout-bench";
        std::filesystem::create_directories(dir / "pics");
        for (int i = 0; i < 5; ++i) {
            Image img(48 + 8 * i, 32);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < img.getWidth(); ++x) img.setPixel(x, y, {uint8_t(40 * i), 120, 200, 255});
            img.saveToFile((dir / "pics" / ("p" + std::to_string(i) + ".png")).string());
        }
        FileUtils::getInstance().setSearchPaths(
            {dir.string() + "/", std::string(GLIMMER_SOURCE_DIR) + "/tests/fixtures/layouts/"});
    }
};

void loadOnce() {
    Node* root = LayoutLoader::createNode("big_300.csb");
    root->setContentSize({960, 720});
    LayoutLoader::doLayout(root);
    Timeline* t = LayoutLoader::createTimeline("big_300.csb");
    root->runAction(t);
    t->gotoFrameAndPause(0);
    benchmark::DoNotOptimize(root);
    root->cleanup();
    AutoreleasePool::instance().drain();
}

void LoadScreen(benchmark::State& state) {
    Stage& s = Stage::get();
    loadOnce();   // reads the file and fills the texture cache
    for (auto _ : state) loadOnce();
    state.SetLabel(s.context ? "pictures on GL" : "no GL: pictures missing");
}
BENCHMARK(LoadScreen)->Unit(benchmark::kMillisecond);

void LoadScreenCold(benchmark::State& state) {
    Stage& s = Stage::get();
    loadOnce();
    for (auto _ : state) {
        LayoutLoader::clearCache();
        loadOnce();
    }
    state.SetLabel(s.context ? "pictures on GL" : "no GL: pictures missing");
}
BENCHMARK(LoadScreenCold)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
