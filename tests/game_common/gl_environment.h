#pragma once
// One headless GL context for a whole game test binary, so pictures can be loaded into
// textures. The texture cache outlives single tests, so the context must too: it is made
// once, before the first test, and the cache is emptied before it goes.
// Tests that need pictures call requireGL() and are skipped on machines without EGL.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/render/gl_context.h"
#include "engine/render/image.h"
#include "engine/render/texture2d.h"

namespace game_testing {

class GLEnvironment : public ::testing::Environment {
public:
    void SetUp() override { context = engine::HeadlessContext::create(64, 64, &error); }
    void TearDown() override {
        engine::TextureCache::getInstance().removeAllTextures();
        context.reset();
    }
    static inline std::unique_ptr<engine::HeadlessContext> context;
    static inline std::string error;
};

inline const bool kGLEnvironmentRegistered =
    (::testing::AddGlobalTestEnvironment(new GLEnvironment), true);

#define requireGL()                                                                     \
    do {                                                                                \
        if (!::game_testing::GLEnvironment::context)                                    \
            GTEST_SKIP() << "no headless GL: " << ::game_testing::GLEnvironment::error; \
    } while (0)

// Writes a w x h picture of one colour and returns its path.
inline std::string writePicture(const std::string& name, int w, int h, engine::Color4B colour) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("glimmer-pictures-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    engine::Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, colour);
    std::string path = (dir / name).string();
    image.saveToFile(path);
    return path;
}

}  // namespace game_testing
