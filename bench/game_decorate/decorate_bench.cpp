// Painting speed of the decoration canvases on a headless GL context (each dab is drawn into
// the canvas and flushed at once, as a finger stroke does it).
//   RevealStroke: a 200-point stroke of the 48-point coating brush over a 320x304 canvas
//   (17 dabs at a quarter brush apart), through the reveal shader. Counter: dabs per second.
//   SauceStroke: a 200-point stroke of a 28-point sauce dab, one dab per point.
//   IconList: laying out a 12-icon list afresh (changeAdapter), as a category change does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/base/autorelease_pool.h"
#include "engine/render/gl_context.h"
#include "engine/render/gl_program.h"
#include "engine/render/image.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "game/decorate/MyBaseAdapter.h"
#include "game/decorate/MyScollView.h"
#include "game/decorate/ScribbleNode.h"
#include "game/decorate/ScribbleSauce.h"

namespace {

using namespace engine;

struct Stage {
    std::unique_ptr<HeadlessContext> context;
    std::unique_ptr<Renderer> renderer;
    std::string dir;

    static Stage& get() {
        static Stage stage;
        return stage;
    }
    std::string picture(const std::string& name, int w, int h, bool disc) {
        Image img(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float d = std::hypot(x + 0.5f - w / 2.0f, y + 0.5f - h / 2.0f) / (w / 2.0f);
                uint8_t a = disc ? uint8_t(d < 0.8f ? 255 : d < 1 ? (1 - d) * 5 * 255 : 0) : 255;
                img.setPixel(x, y, {uint8_t(200 + x % 50), uint8_t(90 + y % 100), 160, a});
            }
        std::string path = dir + "/" + name;
        img.saveToFile(path);
        return path;
    }

private:
    Stage() {
        // The caches the renderer empties when it goes must outlive this stage.
        TextureCache::getInstance();
        GLProgramCache::getInstance();
        std::string error;
        context = HeadlessContext::create(64, 64, &error);
        if (!context) {
            std::fprintf(stderr, "decorate_bench: %s\n", error.c_str());
            return;
        }
        renderer = std::make_unique<Renderer>(*context);
        dir = "/tmp/glimmer-decorate-bench-" + std::to_string(::getpid());
        std::system(("mkdir -p " + dir).c_str());
    }
};

void RevealStroke(benchmark::State& state) {
    Stage& s = Stage::get();
    if (!s.renderer) return state.SkipWithError("no GL");
    RefPtr<ScribbleNode> canvas(ScribbleNode::create({320, 304}));
    canvas->setAntiAliasingBrush(true);
    canvas->useBrush(s.picture("brush48.png", 48, 48, true), Scribble::kPaint);
    canvas->useTarget(s.picture("target220.png", 220, 220, true));
    size_t dabs = ScribbleNode::strokePoints({60, 150}, {260, 150}, 12).size();
    for (auto _ : state) {
        canvas->paint({60, 150}, {260, 150});
        s.renderer->finish();
    }
    state.counters["dabs/s"] = benchmark::Counter(double(dabs * state.iterations()), benchmark::Counter::kIsRate);
    canvas.reset();
    AutoreleasePool::instance().drain();   // GL objects go while their context lives
}
BENCHMARK(RevealStroke)->Unit(benchmark::kMicrosecond);

void SauceStroke(benchmark::State& state) {
    Stage& s = Stage::get();
    if (!s.renderer) return state.SkipWithError("no GL");
    RefPtr<ScribbleSauce> canvas(ScribbleSauce::create({320, 304}));
    Image dab;
    dab.initWithImageFile(s.picture("dab28.png", 28, 28, true));
    canvas->setBrush(Texture2D::createWithImage(dab));
    std::vector<Vec2> points = ScribbleNode::strokePoints({60, 150}, {260, 150}, 1);
    for (auto _ : state) {
        canvas->paint(points);
        s.renderer->finish();
    }
    state.counters["dabs/s"] = benchmark::Counter(double(points.size() * state.iterations()), benchmark::Counter::kIsRate);
    canvas.reset();
    AutoreleasePool::instance().drain();
}
BENCHMARK(SauceStroke)->Unit(benchmark::kMicrosecond);

void IconList(benchmark::State& state) {
    Stage& s = Stage::get();
    if (!s.renderer) return state.SkipWithError("no GL");
    std::vector<std::string> paths(12, s.picture("icon110.png", 110, 110, false));
    RefPtr<Nubo::MyScollView> list(Nubo::MyScollView::create(148, 530));
    list->setSpace(20);
    for (auto _ : state) {
        list->changeAdapter(Nubo::MyBaseAdapter::create(paths));
        AutoreleasePool::instance().drain();
    }
    list.reset();
    AutoreleasePool::instance().drain();
}
BENCHMARK(IconList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
