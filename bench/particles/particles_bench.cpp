// Particle and text costs per frame.
//   EmitterStep/N: one emitter with N live particles (gravity mode, with radial and
//   tangential acceleration) stepped by 1/60 s.
//   ParticleFrame/N: N particles of one textured system drawn into a 1136x640 headless
//   frame and waited for (glFinish). Counter: draw calls per frame.
//   LabelMessage: a dialog message laid out in a 380x130 box and rasterised (CPU only).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/base/ref_ptr.h"
#include "engine/particles/particle_emitter.h"
#include "engine/particles/particle_system.h"
#include "engine/render/gl_context.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/text/label.h"

namespace {

using namespace engine;

ParticleConfig fountain(int total) {
    ParticleConfig c;
    c.totalParticles = total;
    c.life = 4;
    c.emissionRate = total * 1000.0f;      // fill at once
    c.angle = 90;
    c.angleVar = 40;
    c.gravity.speed = 300;
    c.gravity.speedVar = 100;
    c.gravity.gravity = {0, -200};
    c.gravity.radialAccel = 10;
    c.gravity.tangentialAccel = 5;
    c.startSize = 24;
    c.endSize = 8;
    c.startColor = {1, 0.5f, 0.5f, 1};
    c.endColor = {1, 1, 1, 0};
    c.startSpinVar = 180;
    c.endSpin = 360;
    return c;
}

void EmitterStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ParticleEmitter e(fountain(n));
    e.update(1.0f / 60, {});
    for (auto _ : state) {
        e.update(1.0f / 60, {});
        benchmark::DoNotOptimize(e.particles().data());
    }
    state.counters["particles"] = static_cast<double>(e.getParticleCount());
}
BENCHMARK(EmitterStep)->Arg(1000)->Arg(10000);

void ParticleFrame(benchmark::State& state) {
    std::string error;
    auto context = HeadlessContext::create(1136, 640, &error);
    if (!context) {
        state.SkipWithError(("no headless GL: " + error).c_str());
        return;
    }
    {
        Renderer renderer(*context);
        const int n = static_cast<int>(state.range(0));
        RefPtr<ParticleSystem> ps(ParticleSystem::createWithConfig(fountain(n)));
        std::vector<uint8_t> dot(16 * 16 * 4, 255);
        RefPtr<Texture2D> tex(Texture2D::createWithImage(Image(16, 16, dot)));
        ps->setTexture(tex.get());
        ps->setPosition(568, 100);
        ps->update(1.0f / 60);
        for (auto _ : state) {
            ps->update(1.0f / 60);
            renderer.beginFrame();
            ps->visit(renderer, AffineTransform::IDENTITY);
            renderer.endFrame();
            renderer.finish();
        }
        state.counters["drawCalls"] = renderer.getFrameStats().drawCalls;
        state.counters["quads"] = renderer.getFrameStats().quads;
        ps.reset();
        tex.reset();
        AutoreleasePool::instance().drain();
    }
}
BENCHMARK(ParticleFrame)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void LabelMessage(benchmark::State& state) {
    RefPtr<Label> label(Label::createWithTTF("", "DejaVuSans", 26, {380, 130}, TextHAlignment::CENTER,
                                             TextVAlignment::CENTER));
    int i = 0;
    for (auto _ : state) {
        // A different string every time, so nothing is reused but the glyph cache.
        label->setString(i++ % 2 ? "Are you sure you want to reset?" : "Are you sure you want to reset? ");
        benchmark::DoNotOptimize(label->renderImage().getData());
    }
    AutoreleasePool::instance().drain();
}
BENCHMARK(LabelMessage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
