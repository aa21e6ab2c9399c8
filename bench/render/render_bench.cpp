// Renderer speed on a 1136x640 frame: headless, or in a window with GLIMMER_BENCH_WINDOW=1
// (under Xvfb, presenting every frame as a game does; vsync off).
//   ManySprites/N: N moving 32x32 RGBA sprites of one texture; each iteration moves them,
//   draws the frame and waits for the GPU (glFinish). Counters: draw calls and quads per frame;
//   where a frame's time goes on the calling thread: sceneMs (walking the scene into quads),
//   submitMs (handing the batches to GL: the driver's vertex work and binning), waitMs (present
//   and waiting for the rasteriser), and cpuMs (every thread's CPU time).
//   RenderTargetReadBack: a full-frame node drawn into a render texture and read back.
// bench/peers/many_sprites.sh runs ManySprites beside the same scene in LÖVE.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/base/random.h"
#include "engine/render/gl_context.h"
#include "engine/render/image.h"
#include "engine/render/layer_color.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/still_mark.h"
#include "engine/render/texture2d.h"

namespace {

using namespace engine;

constexpr int kW = 1136, kH = 640;

// CPU time of every thread of the process (the rasteriser's included), in ms: on a busy machine
// it moves less than the wall clock, so it shows small changes of the driver's work.
double processCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

struct Stage {
    std::unique_ptr<GLContext> context;
    std::unique_ptr<Renderer> renderer;
    RefPtr<Texture2D> ball;

    static Stage& get() {
        static Stage stage;
        return stage;
    }

private:
    Stage() {
        std::string error;
        if (const char* w = std::getenv("GLIMMER_BENCH_WINDOW"); w && *w == '1') {
            auto window = WindowContext::create("render_bench", kW, kH, false, &error);
            if (window) window->setVsync(false);
            context = std::move(window);
        } else {
            context = HeadlessContext::create(kW, kH, &error);
        }
        if (!context) {
            std::fprintf(stderr, "render_bench: %s\n", error.c_str());
            return;
        }
        renderer = std::make_unique<Renderer>(*context);
        // A soft-edged ball: RGBA with partial alpha, as a game sprite would be.
        Image img(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                float d = std::hypot(x - 15.5f, y - 15.5f) / 16.0f;
                float a = std::clamp((1.0f - d) * 4.0f, 0.0f, 1.0f);
                img.setPixel(x, y,
                             {uint8_t(255 - x * 4), uint8_t(120 + y * 4), 200, uint8_t(a * 255)});
            }
        ball = RefPtr<Texture2D>(Texture2D::createWithImage(img));
    }
};

void ManySprites(benchmark::State& state) {
    Stage& stage = Stage::get();
    if (!stage.renderer) {
        state.SkipWithError("no headless GL");
        return;
    }
    const int n = int(state.range(0));
    RefPtr<Node> root(Node::create());
    struct Mover {
        Sprite* sprite;
        float vx, vy;
    };
    std::vector<Mover> movers;
    auto& random = Random::instance();
    for (int i = 0; i < n; ++i) {
        Sprite* s = Sprite::createWithTexture(stage.ball.get());
        s->setPosition(random.nextFloat(16.0f, kW - 16.0f), random.nextFloat(16.0f, kH - 16.0f));
        root->addChild(s);
        movers.push_back({s, random.nextFloat(-120.0f, 120.0f), random.nextFloat(-120.0f, 120.0f)});
    }
    AutoreleasePool::instance().drain();
    const float dt = 1.0f / 60;
    Renderer& r = *stage.renderer;
    const double cpuStart = processCpuMs();
    using Clock = std::chrono::steady_clock;
    Clock::duration scene{}, submit{}, wait{};
    for (auto _ : state) {
        for (Mover& m : movers) {
            Vec2 p = m.sprite->getPosition() + Vec2{m.vx, m.vy} * dt;
            if (p.x < 16 || p.x > kW - 16) m.vx = -m.vx;
            if (p.y < 16 || p.y > kH - 16) m.vy = -m.vy;
            m.sprite->setPosition(p);
        }
        const Clock::time_point t0 = Clock::now();
        r.beginFrame({0.1f, 0.1f, 0.15f, 1});
        root->visit(r, AffineTransform::IDENTITY);
        const Clock::time_point t1 = Clock::now();
        r.flush();
        const Clock::time_point t2 = Clock::now();
        r.endFrame();
        r.finish();
        const Clock::time_point t3 = Clock::now();
        scene += t1 - t0;
        submit += t2 - t1;
        wait += t3 - t2;
    }
    const auto perFrameMs = [&](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / double(state.iterations());
    };
    state.counters["sceneMs"] = perFrameMs(scene);
    state.counters["submitMs"] = perFrameMs(submit);
    state.counters["waitMs"] = perFrameMs(wait);
    state.counters["cpuMs"] = (processCpuMs() - cpuStart) / double(state.iterations());
    state.counters["drawCalls"] = r.getFrameStats().drawCalls;
    state.counters["quads"] = r.getFrameStats().quads;
}
BENCHMARK(ManySprites)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(3000)
    ->Arg(4000)
    ->Arg(6000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void RenderTargetReadBack(benchmark::State& state) {
    Stage& stage = Stage::get();
    if (!stage.renderer) {
        state.SkipWithError("no headless GL");
        return;
    }
    RefPtr<Node> scene(Node::create());
    scene->addChild(LayerColor::create({250, 200, 120, 255}, kW, kH));
    for (int i = 0; i < 40; ++i) {
        Sprite* s = Sprite::createWithTexture(stage.ball.get());
        s->setPosition(float(30 * i % kW), float(15 * i % kH));
        s->setScale(3);
        scene->addChild(s);
    }
    RefPtr<RenderTexture> rt(RenderTexture::create(kW, kH));
    AutoreleasePool::instance().drain();
    size_t checksum = 0;
    for (auto _ : state) {
        rt->beginWithClear(0, 0, 0, 0);
        scene->visit(*stage.renderer, AffineTransform::IDENTITY);
        rt->end();
        Image img = rt->newImage();
        checksum += img.getPixel(5, 5).r;
    }
    benchmark::DoNotOptimize(checksum);
}
BENCHMARK(RenderTargetReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace


// A full-screen overlay as the reward gift draws one: an opaque screen with a small moving
// part, a dimmer, a see-through glow larger than the frame and a small box above. Mode 0:
// everything drawn every frame; 1: the overlay's marks live and nothing under it moves (the
// frame so far is one copy); 2: marks live, the small part under the overlay moves every
// frame (the copy, and every draw again only around it).
void GiftOverlay(benchmark::State& state) {
    Stage& stage = Stage::get();
    if (!stage.renderer) {
        state.SkipWithError("no headless GL");
        return;
    }
    const int mode = int(state.range(0));
    Image screen(kW, kH), glow(1500, 720);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) screen.setPixel(x, y, {uint8_t(x), uint8_t(y), 150, 255});
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1500; ++x) {
            const float d = std::hypot((x - 750) / 520.0f, (y - 360) / 330.0f);
            const bool speck = (x * 7 + y * 13) % 997 < 4;
            const float a = speck ? 1.0f : std::clamp(0.55f * (1 - d), 0.0f, 1.0f);
            glow.setPixel(x, y, {255, 220, 200, uint8_t(a * 255)});
        }
    RefPtr<Node> root(Node::create());
    Sprite* back = Sprite::createWithTexture(Texture2D::createWithImage(std::move(screen)));
    back->setPosition(kW / 2.0f, kH / 2.0f);
    root->addChild(back);
    Sprite* mover = Sprite::createWithTexture(stage.ball.get());
    root->addChild(mover);
    root->addChild(StillMark::create(StillMark::Edge::Start));
    root->addChild(LayerColor::create({0, 0, 0, 180}, kW, kH));
    Sprite* rays = Sprite::createWithTexture(Texture2D::createWithImage(std::move(glow)));
    rays->setPosition(kW / 2.0f, kH / 2.0f);
    root->addChild(rays);
    root->addChild(StillMark::create(StillMark::Edge::End));
    LayerColor* box = LayerColor::create({250, 200, 60, 255}, 200, 200);
    root->addChild(box);
    AutoreleasePool::instance().drain();
    Renderer& r = *stage.renderer;
    if (mode > 0) r.keepStillParts(true);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        box->setPosition(468 + frame % 7, 220);
        mover->setPosition(300, mode == 2 ? 200 + frame % 50 : 200);
        r.beginFrame({0, 0, 0, 1});
        root->visit(r, AffineTransform::IDENTITY);
        r.endFrame();
        r.finish();
    }
    if (mode > 0) r.keepStillParts(false);
    state.counters["screens"] = r.getFrameStats().area / (double(kW) * kH);
    state.counters["quads"] = r.getFrameStats().quads;
}
BENCHMARK(GiftOverlay)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
