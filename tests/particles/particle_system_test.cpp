// ParticleSystem as a node: stepped by the scheduler while it runs, position types,
// auto-removal from the parent, and what it draws (one batch, its texture, its colours).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/particles/particle_system.h"
#include "engine/render/texture2d.h"
#include "engine/scene/scene.h"
#include "tests/render/render_fixture.h"

using namespace engine;

namespace {

const std::string kFixtures = GLIMMER_SOURCE_DIR "/tests/particles/fixtures/";

ParticleConfig stillConfig(int total, float rate, float life) {
    ParticleConfig c;
    c.totalParticles = total;
    c.emissionRate = rate;
    c.life = life;
    c.startSize = 10;
    return c;
}

class ParticleSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        frames(1);
    }
    void TearDown() override {
        Director::getInstance()->purge();
        AutoreleasePool::instance().drain();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    }
    Scene* scene_ = nullptr;
};

}  // namespace

TEST_F(ParticleSceneTest, StepsOnlyWhileRunning) {
    ParticleSystem* ps = ParticleSystem::create(kFixtures + "fountain.plist");
    ASSERT_NE(ps, nullptr);
    RefPtr<ParticleSystem> keep(ps);
    frames(30);                           // not in a scene yet: nothing happens
    EXPECT_EQ(ps->getParticleCount(), 0u);
    scene_->addChild(ps);
    frames(60);
    EXPECT_NEAR(static_cast<int>(ps->getParticleCount()), 20, 2);
    frames(120);
    EXPECT_LE(ps->getParticleCount(), 40u);
    EXPECT_TRUE(ps->isActive());

    // The file's straight-alpha additive blend becomes its premultiplied equivalent.
    EXPECT_EQ(ps->getBlendFunc(), (BlendFunc{BlendFunc::ONE, BlendFunc::ONE}));

    // Taken out and put back, it carries on.
    ps->removeFromParent();
    scene_->addChild(ps);
    ps->resetSystem();
    frames(30);
    EXPECT_NEAR(static_cast<int>(ps->getParticleCount()), 10, 2);

    std::vector<std::string> lines;
    setLogSink([&](LogLevel, const std::string& t) { lines.push_back(t); });
    EXPECT_EQ(ParticleSystem::create(kFixtures + "nothing here.plist"), nullptr);
    EXPECT_EQ(ParticleSystem::create(kFixtures + "truncated.plist"), nullptr);
    setLogSink({});
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(ParticleSceneTest, AutoRemoveAfterTheLastParticle) {
    ParticleConfig c = stillConfig(50, 20, 0.3f);
    c.duration = 0.5f;
    ParticleSystem* removed = ParticleSystem::createWithConfig(c);
    ParticleSystem* kept = ParticleSystem::createWithConfig(c);
    removed->setAutoRemoveOnFinish(true);
    scene_->addChild(removed);
    scene_->addChild(kept);
    RefPtr<ParticleSystem> watch(removed);

    frames(40);                           // 0.67 s: stopped, particles still alive
    EXPECT_FALSE(removed->isActive());
    EXPECT_GT(removed->getParticleCount(), 0u);
    EXPECT_EQ(removed->getParent(), scene_);
    frames(30);                           // the last ones have died
    EXPECT_EQ(removed->getParent(), nullptr);
    EXPECT_EQ(kept->getParent(), scene_);
    EXPECT_EQ(kept->getParticleCount(), 0u);

    // stopSystem on an endless emitter finishes it too; an endless one left alone stays.
    RefPtr<ParticleSystem> endless(ParticleSystem::createWithConfig(stillConfig(50, 20, 0.3f)));
    RefPtr<ParticleSystem> stopped(ParticleSystem::createWithConfig(stillConfig(50, 20, 0.3f)));
    for (ParticleSystem* ps : {endless.get(), stopped.get()}) {
        ps->setAutoRemoveOnFinish(true);
        scene_->addChild(ps);
    }
    frames(30);
    stopped->stopSystem();
    frames(30);
    EXPECT_EQ(stopped->getParent(), nullptr);
    EXPECT_EQ(endless->getParent(), scene_);
    frames(600);
    EXPECT_EQ(endless->getParent(), scene_);
}

TEST_F(ParticleSceneTest, PositionTypesDecideWhoParticlesFollow) {
    // After the births the emitter moves by (100, 0) and its parent by (0, 50); where does a
    // particle born at the emitter end up in the world?
    struct Case { PositionType type; Vec2 expectWorld; };
    const Case cases[] = {
        {PositionType::FREE, {10, 20}},
        {PositionType::RELATIVE, {10, 70}},
        {PositionType::GROUPED, {110, 70}},
    };
    for (const Case& k : cases) {
        Node* holder = Node::create();
        holder->setPosition(10, 20);
        scene_->addChild(holder);
        ParticleSystem* ps = ParticleSystem::createWithConfig(stillConfig(1, 1000, 100));
        ps->setPositionType(k.type);
        EXPECT_EQ(ps->getPositionType(), k.type);
        holder->addChild(ps);
        frames(2);
        ASSERT_EQ(ps->getParticleCount(), 1u);
        ps->setPosition(100, 0);
        holder->setPosition(10, 70);
        Vec2 world = ps->convertToWorldSpace(ps->getParticlePositionInNode(0));
        EXPECT_TRUE(world.fuzzyEquals(k.expectWorld, 1e-3f))
            << int(k.type) << ": " << world.x << "," << world.y;
        holder->removeFromParent();
    }
}

namespace engine::testing {

TEST_F(RenderTest, ParticlesDrawInOneBatchWithTheirTexture) {
    // One big still particle in the middle of the frame, textured with the embedded
    // 4 x 2 picture: red top row, half-transparent blue bottom row.
    std::optional<ParticleConfig> file = loadParticleConfig(GLIMMER_SOURCE_DIR "/tests/particles/fixtures/embedded.plist");
    ASSERT_TRUE(file);
    ParticleConfig c = stillConfig(1, 1000, 100);
    c.textureImageData = file->textureImageData;
    c.textureFileName = file->textureFileName;
    c.sourcePath = file->sourcePath;
    c.startSize = 20;
    c.startColor = {1, 1, 1, 1};
    c.endColor = {1, 1, 1, 1};
    c.positionType = PositionType::GROUPED;
    RefPtr<ParticleSystem> ps(ParticleSystem::createWithConfig(c));
    ps->setPosition(32, 24);
    ps->update(1.0f / 60);
    ASSERT_EQ(ps->getParticleCount(), 1u);
    ASSERT_NE(ps->getTexture(), nullptr);
    EXPECT_EQ(ps->getTexture()->getPixelsWide(), 4);
    EXPECT_EQ(ps->getTexture()->getPixelsHigh(), 2);

    renderer_->beginFrame({0, 0, 0, 1});
    ps->visit(*renderer_, AffineTransform::IDENTITY);
    renderer_->endFrame();
    Image img = frame();
    EXPECT_TRUE(near(at(img, 32, 30), {255, 0, 0, 255})) << at(img, 32, 30);
    EXPECT_TRUE(near(at(img, 32, 18), {0, 0, 128, 255}, 3)) << at(img, 32, 18);
    EXPECT_TRUE(near(at(img, 32, 36), {0, 0, 0, 255})) << at(img, 32, 36);   // outside the square
    EXPECT_TRUE(near(at(img, 20, 24), {0, 0, 0, 255})) << at(img, 20, 24);

    // Particle colour tints the texture; many particles still make one draw call.
    ps->setTotalParticles(30);
    ps->setStartColor({0, 1, 0, 1});
    ps->setEndColor({0, 1, 0, 1});
    ps->resetSystem();
    ps->update(0.5f);
    ASSERT_EQ(ps->getParticleCount(), 30u);
    renderer_->beginFrame({0, 0, 0, 1});
    ps->visit(*renderer_, AffineTransform::IDENTITY);
    renderer_->endFrame();
    EXPECT_EQ(renderer_->getFrameStats().drawCalls, 1u);
    EXPECT_EQ(renderer_->getFrameStats().quads, 30u);
    img = frame();
    EXPECT_TRUE(near(at(img, 32, 30), {0, 0, 0, 255})) << at(img, 32, 30);   // red x green = black
    EXPECT_TRUE(near(at(img, 32, 18), {0, 0, 0, 255})) << at(img, 32, 18);

    // setTexture replaces the file's picture.
    Image white(1, 1, std::vector<uint8_t>(4, 255));
    RefPtr<Texture2D> tex(Texture2D::createWithImage(white));
    ps->setTexture(tex.get());
    renderer_->beginFrame({0, 0, 0, 1});
    ps->visit(*renderer_, AffineTransform::IDENTITY);
    renderer_->endFrame();
    img = frame();
    EXPECT_TRUE(near(at(img, 32, 24), {0, 255, 0, 255})) << at(img, 32, 24);
}

}  // namespace engine::testing
