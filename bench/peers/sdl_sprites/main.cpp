// The "many sprites" scene of render_bench drawn by SDL2's own GLES2 renderer, the peer that
// bench/peers/many_sprites.sh measures ours against. Same window size, the same soft 32x32
// ball, the same moves; every frame presented with vsync off and waited for.
//   sdl_sprites linear|nearest N...   prints "sdl N=<n> frame_ms=<median>" per N
#include <SDL.h>
#include <SDL_opengles2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {
constexpr int kW = 1136, kH = 640, kFrames = 120, kWarmup = 20;

SDL_Texture* ball(SDL_Renderer* renderer) {
    std::vector<uint32_t> pixels(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float d = std::hypot(x - 15.5f, y - 15.5f) / 16.0f;
            auto a = uint32_t(std::clamp((1.0f - d) * 4.0f, 0.0f, 1.0f) * 255);
            uint32_t r = 255 - x * 4, g = 120 + y * 4, b = 200;
            pixels[size_t(y * 32 + x)] = (a << 24) | (b << 16) | (g << 8) | r;  // ABGR8888
        }
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888,
                                       SDL_TEXTUREACCESS_STATIC, 32, 32);
    SDL_UpdateTexture(t, nullptr, pixels.data(), 32 * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: sdl_sprites linear|nearest N...\n");
        return 2;
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, std::strcmp(argv[1], "linear") == 0 ? "linear" : "nearest");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sdl_sprites: %s\n", SDL_GetError());
        return 1;
    }
    // SDL's window comes with a 16-bit depth buffer its renderer never uses; PEER_NO_DEPTH=1
    // drops it, as our frames have none (Mesa's software rasteriser is faster without).
    if (const char* bare = std::getenv("PEER_NO_DEPTH"); bare && *bare == '1')
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_Window* window = SDL_CreateWindow("sdl_sprites", 0, 0, kW, kH, SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "sdl_sprites: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Texture* texture = ball(renderer);
    std::mt19937 random(1);
    std::uniform_real_distribution<float> x(16, kW - 16), y(16, kH - 16), v(-120, 120);
    for (int a = 2; a < argc; ++a) {
        int n = std::atoi(argv[a]);
        struct Mover { float x, y, vx, vy; };
        std::vector<Mover> movers(size_t(std::max(n, 0)));
        for (Mover& m : movers) m = {x(random), y(random), v(random), v(random)};
        std::vector<double> times;
        for (int f = 0; f < kWarmup + kFrames; ++f) {
            Uint64 t0 = SDL_GetPerformanceCounter();
            SDL_Event e;
            while (SDL_PollEvent(&e)) {}
            SDL_SetRenderDrawColor(renderer, 25, 25, 38, 255);
            SDL_RenderClear(renderer);
            for (Mover& m : movers) {
                m.x += m.vx / 60;
                m.y += m.vy / 60;
                if (m.x < 16 || m.x > kW - 16) m.vx = -m.vx;
                if (m.y < 16 || m.y > kH - 16) m.vy = -m.vy;
                SDL_FRect at{m.x - 16, m.y - 16, 32, 32};
                SDL_RenderCopyF(renderer, texture, nullptr, &at);
            }
            SDL_RenderPresent(renderer);
            glFinish();
            double ms = double(SDL_GetPerformanceCounter() - t0) * 1000.0 / double(SDL_GetPerformanceFrequency());
            if (f >= kWarmup) times.push_back(ms);
        }
        std::sort(times.begin(), times.end());
        std::printf("sdl N=%d frame_ms=%.3f\n", n, times[times.size() / 2]);
        std::fflush(stdout);
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
