#pragma once
// A small off-screen frame for pixel checks: a headless GL context, a renderer whose world
// is the frame (one point = one pixel), and a temporary writable directory. Tests skip
// when the machine has no EGL.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/base/autorelease_pool.h"
#include "engine/platform/file_utils.h"
#include "engine/render/gl_context.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"

namespace engine::testing {

class RenderTest : public ::testing::Test {
protected:
    static constexpr int kW = 64, kH = 48;

    void SetUp() override {
        std::string error;
        context_ = HeadlessContext::create(kW, kH, &error);
        if (!context_) GTEST_SKIP() << "no headless GL: " << error;
        renderer_ = std::make_unique<Renderer>(*context_);
        dir_ = std::filesystem::temp_directory_path() /
               ("glimmer-render-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        FileUtils::getInstance().setWritablePath(dir_.string());
    }

    void TearDown() override {
        AutoreleasePool::instance().drain();
        renderer_.reset();
        context_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    // The whole frame, first row = top.
    Image frame() { return renderer_->readPixels(0, 0, kW, kH); }
    // Pixel at world point (x, y) (origin bottom-left) of an image read from the frame.
    static Color4B at(const Image& img, int x, int y) {
        return img.getPixel(x, img.getHeight() - 1 - y);
    }
    // The frame with `t` drawn stretched over all of it (a fresh frame).
    Image drawScaled(Texture2D* t) {
        RefPtr<Sprite> s(Sprite::createWithTexture(t));
        s->setAnchorPoint({0, 0});
        s->setScale(float(kW) / t->getPixelsWide(), float(kH) / t->getPixelsHigh());
        renderer_->beginFrame();
        s->visit(*renderer_, AffineTransform::IDENTITY);
        renderer_->endFrame();
        return frame();
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    std::unique_ptr<HeadlessContext> context_;
    std::unique_ptr<Renderer> renderer_;
    std::filesystem::path dir_;
};

inline bool near(Color4B a, Color4B b, int tol = 2) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}

}  // namespace engine::testing

namespace engine {
inline std::ostream& operator<<(std::ostream& os, const Color4B& c) {
    return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
}  // namespace engine
