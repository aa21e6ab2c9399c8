// The dipping screen on a fixture layout in a scene with physics: the plate sliding in,
// the drops landing, grabbing, rubbing the sugar on, the hints, the end of play and the
// hand-over under the white flash. The fixture's play area sits off the world's origin and
// drops 0 and 1 overlap, so space conversions and the grab order show.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/recording_backend.h"
#include "engine/base/log.h"
#include "engine/base/ref_ptr.h"
#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/event/event_listener.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/file_utils.h"
#include "engine/render/layer_color.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene.h"
#include "game/data/FoodData.h"
#include "game/framework/ActionHelper.h"
#include "game/framework/NodeHelper.h"
#include "game/framework/StudioLayer.h"
#include "game/make/GumdorpDipLayer.h"
#include "game/make/ParticleLayer.h"
#include "game_common/gl_environment.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;
// Plate 1.6 s, then drop 2 starts falling 0.3 s later and lands 0.75 s after that.
constexpr float kLanded = 1.6f + 0.3f + 0.75f;
// Stage offset of the fixture and where its drops and plate sit in the stage.
const Vec2 kStage{40, 20};
const Vec2 kDropAt[3] = {{300, 200}, {380, 200}, {640, 200}};
const Vec2 kPlateAt{440, 190};
const Size kPlateSize{700, 300};

// Stands in for the candy decoration screen until that one is built.
class FakeDecoration : public Layer, public DynObject {
public:
    static FakeDecoration* create() {
        auto* layer = new FakeDecoration();
        layer->init();
        return static_cast<FakeDecoration*>(layer->autorelease());
    }
    static DynObject* createObject() { return create(); }
    const DynClassInfo* getClassInfo() const override { return DynObject::findClassInfo("CandyDecoration"); }
};

class DipTest : public ::testing::Test {
protected:
    void SetUp() override {
        requireGL();
        auto backend = std::make_unique<RecordingBackend>();
        audio_ = backend.get();
        AudioEngine::useBackend(std::move(backend));
        // The two dipping pictures of grapes, told apart by their sizes.
        namespace fs = std::filesystem;
        root_ = (fs::temp_directory_path() / ("glimmer-dip-" + std::to_string(::getpid()))).string() + "/";
        const std::string dir = root_ + "PNG/3jelly gum dorp/4/";
        fs::create_directories(dir);
        fs::rename(game_testing::writePicture("a.png", 30, 20, {200, 80, 220, 255}), dir + "grapes0.png");
        fs::rename(game_testing::writePicture("b.png", 32, 22, {255, 255, 255, 255}), dir + "grapes1.png");
        auto& files = FileUtils::getInstance();
        files.setContentRoot(root_);
        files.setSearchPaths({GLIMMER_SOURCE_DIR "/tests/fixtures/dip/"});
        const unsigned grapes = 2;
        FoodData::setflavor(grapes);
        frameWidth(960);
    }
    void TearDown() override {
        Director::getInstance()->replaceScene(Scene::create());
        step(2);
        setLogSink(nullptr);
        FileUtils::getInstance().setSearchPaths({});
        FileUtils::getInstance().setContentRoot("");
    }

    static void frameWidth(float w) {
        auto* d = Director::getInstance();
        d->setFrameSize(w, 640);
        d->setDesignResolutionSize(w, 640, ResolutionPolicy::SHOW_ALL);
    }
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop(kFrame);
    }
    static void run(float seconds) { step(int(std::lround(seconds / kFrame))); }

    // A fresh physics scene holding a new dipping screen, entered.
    GumdorpDipLayer* enter() {
        scene_ = Scene::createWithPhysics();
        dip_ = GumdorpDipLayer::create();
        EXPECT_NE(dip_, nullptr);
        scene_->addChild(dip_);
        auto* d = Director::getInstance();
        if (d->getRunningScene()) d->replaceScene(scene_);
        else d->runWithScene(scene_);
        step(1);
        audio_->clearRecords();
        return dip_;
    }
    // Entered, and the drops have landed: play has started.
    GumdorpDipLayer* play() {
        enter();
        run(kLanded + 0.1f);
        return dip_;
    }

    static EventDispatcher* events() { return Director::getInstance()->getEventDispatcher(); }
    static void down(Vec2 p) { events()->dispatchTouch(TouchPhase::Began, 0, p); }
    static void move(Vec2 p) { events()->dispatchTouch(TouchPhase::Moved, 0, p); }
    static void up(Vec2 p) { events()->dispatchTouch(TouchPhase::Ended, 0, p); }
    static Vec2 world(const Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }
    Node* drop(int i) const { return dip_->getDrop(i); }
    static int coat(const Node* drop) { return drop->getChildByName("powder")->getOpacity(); }
    // `moves` finger movements on the spot, starting on `at`, then the finger is lifted.
    void rub(Vec2 at, int moves) {
        down(at);
        for (int i = 0; i < moves; ++i) move(at);
        up(at);
    }
    PhysicsWorld* physics() const { return PhysicsWorld::of(scene_); }
    std::vector<std::string> effects() const {
        std::vector<std::string> paths;
        for (const auto& r : audio_->recordsOf("playEffect")) paths.push_back(r.path);
        return paths;
    }

    RecordingBackend* audio_ = nullptr;
    std::string root_;
    Scene* scene_ = nullptr;
    GumdorpDipLayer* dip_ = nullptr;
};

TEST_F(DipTest, PlateAndStripWaitOffScreenByTheWidthOfTheScreen) {
    for (float w : {960.0f, 1136.0f}) {
        SCOPED_TRACE(w);
        frameWidth(w);
        GumdorpDipLayer* dip = GumdorpDipLayer::create();
        ASSERT_NE(dip, nullptr);
        const Vec2 offset{900 + (w - 960) * 0.5f, 0};
        EXPECT_EQ(dip->getSlideOffset(), offset);
        EXPECT_EQ(dip->studioLayer->getNodeByName("plate")->getPosition(), kPlateAt - offset);
        EXPECT_EQ(dip->studioLayer->getNodeByName("scroll")->getPosition(), Vec2(480, 0) - offset);
        EXPECT_FALSE(dip->studioLayer->getNodeByName("plate")->isVisible());
        for (int i = 0; i < 3; ++i) {
            Node* d = dip->getDrop(i);
            EXPECT_FALSE(d->isVisible());
            // The frozen jelly and its sugar coat, the catalogue's two dipping pictures.
            EXPECT_EQ(d->getChildByName("gumDrop")->getContentSize(), Size(30, 20));
            EXPECT_EQ(d->getChildByName("powder")->getContentSize(), Size(32, 22));
        }
        EXPECT_EQ(dip->promptHand, dip->studioLayer->getNodeByName("finger"));
    }
}

TEST_F(DipTest, PlateSlidesInThenDropsFallOneByOneAndPlayBeginsWhenTheLastLands) {
    enter();
    Node* plate = dip_->studioLayer->getNodeByName("plate");
    Node* strip = dip_->studioLayer->getNodeByName("scroll");
    EXPECT_TRUE(plate->isVisible());
    run(1.0f);
    // The strip keeps the plate's pace.
    EXPECT_NEAR((strip->getPosition() - Vec2(480, 0)).x, (plate->getPosition() - kPlateAt).x, 0.01f);
    EXPECT_TRUE(effects().empty()) << "nothing is said before the plate is in";
    EXPECT_FALSE(drop(0)->isVisible());
    run(0.6f + 3 * kFrame);
    EXPECT_NEAR(plate->getPositionX(), kPlateAt.x, 0.01f);
    EXPECT_NEAR(strip->getPositionX(), 480, 0.01f);
    EXPECT_EQ(effects(), (std::vector<std::string>{
                             "sound/Voice Over/drag your candy to dip it in the sugar powder.mp3",
                             "sound/General/ingredients_fly_in.mp3"}));
    // 0.15 s apart, each from the top to its own place.
    EXPECT_TRUE(drop(0)->isVisible());
    EXPECT_FALSE(drop(1)->isVisible());
    EXPECT_GT(drop(0)->getPositionY(), 400.0f);
    run(0.15f);
    EXPECT_TRUE(drop(1)->isVisible());
    EXPECT_FALSE(drop(2)->isVisible());
    run(0.15f);
    EXPECT_TRUE(drop(2)->isVisible());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dip_->getStartPositions().at(drop(i)), kDropAt[i]);

    // Until the last drop is down nothing can be grabbed and nothing has a body.
    run(0.6f);
    EXPECT_EQ(dip_->getTouchListener(), nullptr);
    EXPECT_EQ(PhysicsBody::of(drop(0)), nullptr);
    run(0.25f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(drop(i)->getPosition(), kDropAt[i]);
    ASSERT_NE(dip_->getTouchListener(), nullptr);
    for (int i = 0; i < 3; ++i) {
        PhysicsBody* body = PhysicsBody::of(drop(i));
        ASSERT_NE(body, nullptr) << i;
        EXPECT_FALSE(body->isEnabled());
        EXPECT_FALSE(body->isGravityEnabled());
        EXPECT_NEAR(body->getMass(), 0.3f * 16607, 0.3f * 170) << "density 0.3 over the drop's outline";
    }
    // The walls: the plate's box, 50 points taller, standing on the plate's bottom edge.
    Node* walls = plate->getChildByName("wallNode");
    ASSERT_NE(walls, nullptr);
    EXPECT_EQ(walls->getPosition(), Vec2(kPlateSize.width / 2, kPlateSize.height / 2 + 25));
    ASSERT_NE(PhysicsBody::of(walls), nullptr);
    EXPECT_FALSE(PhysicsBody::of(walls)->isDynamic());
    EXPECT_EQ(PhysicsBody::of(walls)->getShapeCount(), 4u);
}

TEST_F(DipTest, TouchTakesTheLowestUncoatedDropUnderTheFinger) {
    play();
    const Vec2 overlap = kStage + Vec2(340, 200);   // inside drops 0 and 1
    const Vec2 nowhere = kStage + Vec2(510, 200);   // between drops 1 and 2
    struct Case { Vec2 at; int taken; };
    for (const Case& c : {Case{nowhere, -1}, Case{overlap, 0}, Case{kStage + kDropAt[2], 2}}) {
        SCOPED_TRACE(c.taken);
        down(c.at);
        Node* held = dip_->getHeldDrop();
        if (c.taken < 0) {
            EXPECT_EQ(held, nullptr);
            EXPECT_EQ(dip_->getMouse(), nullptr);
            EXPECT_TRUE(physics()->getJoints().empty());
        } else {
            ASSERT_EQ(held, drop(c.taken));
            EXPECT_TRUE(PhysicsBody::of(held)->isEnabled());
            // The finger's node: a static body at the touch, in the drop's own space.
            Node* mouse = dip_->getMouse();
            ASSERT_NE(mouse, nullptr);
            EXPECT_EQ(mouse->getName(), "mouse");
            EXPECT_EQ(mouse->getParent(), held->getParent());
            EXPECT_EQ(mouse->getPosition(), c.at - kStage);
            EXPECT_FALSE(PhysicsBody::of(mouse)->isDynamic());
            ASSERT_EQ(physics()->getJoints().size(), 1u);
            EXPECT_FLOAT_EQ(physics()->getJoints()[0]->getMaxForce(), PhysicsBody::of(held)->getMass() * 20000);
        }
        up(c.at);
        EXPECT_EQ(dip_->getHeldDrop(), nullptr);
        EXPECT_EQ(dip_->getMouse(), nullptr);
        EXPECT_TRUE(physics()->getJoints().empty()) << "the pin goes with the finger";
        run(0.5f);
    }

    // Coated, drop 0 has no body any more: a touch on it alone takes nothing, and the
    // overlap now gives drop 1.
    rub(overlap, 255);
    EXPECT_EQ(PhysicsBody::of(drop(0)), nullptr);
    run(1.2f);
    ASSERT_NEAR(drop(0)->getPosition().distance(kDropAt[0]), 0, 0.01f);
    const Vec2 onlyDrop0 = kStage + kDropAt[0] + Vec2(-40, 0);
    down(onlyDrop0);
    EXPECT_EQ(dip_->getHeldDrop(), nullptr);
    up(onlyDrop0);
    down(overlap);
    EXPECT_EQ(dip_->getHeldDrop(), drop(1));
    // A second finger takes nothing while one drop is held.
    events()->dispatchTouch(TouchPhase::Began, 1, kStage + kDropAt[2]);
    EXPECT_EQ(dip_->getHeldDrop(), drop(1));
    EXPECT_EQ(physics()->getJoints().size(), 1u);
    events()->dispatchTouch(TouchPhase::Ended, 1, kStage + kDropAt[2]);
    up(overlap);
}

TEST_F(DipTest, CoatFillsOnThe255thMovementCountedAcrossGrabs) {
    struct Case { int startOpacity, movesNeeded; };
    for (const Case& c : {Case{0, 255}, Case{200, 55}}) {
        SCOPED_TRACE(c.startOpacity);
        play();
        Node* d = drop(1);
        d->getChildByName("powder")->setOpacity(c.startOpacity);
        const Vec2 at = kStage + kDropAt[1] + Vec2(30, 0);
        // Movements on the spot count as much as a real rub; a break does not reset them.
        const int first = c.movesNeeded / 2;
        rub(at, first);
        EXPECT_EQ(coat(d), c.startOpacity + first);
        run(0.5f);
        down(at);
        for (int i = first; i < c.movesNeeded - 1; ++i) move(at);
        EXPECT_EQ(coat(d), 254);
        EXPECT_NE(PhysicsBody::of(d), nullptr);
        move(at);
        EXPECT_EQ(coat(d), 255);
        EXPECT_EQ(PhysicsBody::of(d), nullptr) << "a coated drop leaves the world";
        EXPECT_EQ(dip_->getHeldDrop(), nullptr);
        move(at);   // the finger rubs on, but nothing is held any more
        EXPECT_EQ(coat(d), 255);
        up(at);
        EXPECT_FALSE(d->getChildByName("ok")->isVisible());
        // A little pop of 0.4 s, then the done mark and the way home.
        float biggest = 0;
        int frames = 0;
        for (; frames < 60 && dip_->getCoatedCount() == 0; ++frames) {
            step(1);
            biggest = std::max(biggest, d->getScaleX());
        }
        EXPECT_NEAR(biggest, 1.15f, 0.005f);
        EXPECT_NEAR(frames * kFrame, 0.4f, 3 * kFrame);
        EXPECT_TRUE(d->getChildByName("ok")->isVisible());
        EXPECT_EQ(dip_->getCoatedCount(), 1);
        run(0.7f + 2 * kFrame);
        EXPECT_FLOAT_EQ(d->getScaleX(), 1.0f);
        EXPECT_NEAR(d->getPosition().distance(kDropAt[1]), 0, 0.01f) << "home again";
        EXPECT_FLOAT_EQ(d->getRotation(), 0);
    }
}

TEST_F(DipTest, HeldDropFollowsTheFingerPushesLetGoDropsAndStaysOnThePlate) {
    play();
    // Drop 2 is picked up off its centre and carried a little way: the grabbed point comes
    // under the finger (the play area is off the world's origin).
    const Vec2 grab = kStage + kDropAt[2] + Vec2(20, 10);
    down(grab);
    const Vec2 to = grab + Vec2(60, 80);
    for (int i = 1; i <= 30; ++i) {
        move(grab + (to - grab) * (i / 30.0f));
        step(1);
    }
    run(1.0f);
    const Vec2 held = drop(2)->convertToWorldSpaceAR(Vec2(20, 10));
    EXPECT_NEAR(held.x, to.x, 4.0f);
    EXPECT_NEAR(held.y, to.y, 4.0f);
    up(to);
    run(0.5f);
    ASSERT_NE(PhysicsBody::of(drop(2)), nullptr);
    EXPECT_TRUE(PhysicsBody::of(drop(2))->isEnabled()) << "let go, it floats on in the world";

    // Drop 1 is picked up and let go, so it is in the way now; drop 0 was never touched.
    rub(kStage + kDropAt[1] + Vec2(40, 0), 1);
    const Vec2 drop0At = drop(0)->getPosition(), drop1At = drop(1)->getPosition();
    // Drop 2 is dragged far to the left through both, then far beyond the plate's right wall.
    const Vec2 from = world(drop(2));
    down(from);
    const Vec2 left = kStage + Vec2(200, 200);
    for (int i = 1; i <= 40; ++i) {
        move(from + (left - from) * (i / 40.0f));
        step(2);
    }
    EXPECT_GT(drop(1)->getPosition().distance(drop1At), 20.0f) << "the let-go drop is pushed aside";
    EXPECT_EQ(drop(0)->getPosition(), drop0At) << "an untouched drop is no obstacle and stays put";
    const Vec2 right = kStage + Vec2(1200, 200);
    for (int i = 1; i <= 40; ++i) {
        move(left + (right - left) * (i / 40.0f));
        step(2);
    }
    run(1.0f);
    // The outline reaches 72.5 to the right of the centre; the wall is at the plate's edge.
    const float wall = kStage.x + kPlateAt.x + kPlateSize.width / 2;
    EXPECT_LT(world(drop(2)).x, wall - 60);
    EXPECT_GT(world(drop(2)).x, wall - 110);
    up(right);
}

TEST_F(DipTest, ArcHintGivesWayToTheRubbingHintThenToNothing) {
    play();
    Node* finger = dip_->studioLayer->getNodeByName("finger");
    EXPECT_TRUE(finger->isVisible());
    EXPECT_NE(finger->getActionByTag(GumdorpDipLayer::kFingerHintTag), nullptr);
    auto untilFadedOut = [&] {
        for (int i = 0; i < 300 && finger->getOpacity() != 0; ++i) step(1);
    };
    // Each loop arcs from the last drop onto the plate, fades out there and rests 2.7 s.
    untilFadedOut();
    EXPECT_NEAR(finger->getPosition().distance(kPlateAt), 0, 0.01f);
    int frames = 0;
    for (; frames < 300 && finger->getOpacity() == 0; ++frames) step(1);
    EXPECT_NEAR(frames * kFrame, 2.7f, 3 * kFrame);
    EXPECT_LT(finger->getPosition().distance(kDropAt[2]), 12.0f);

    // Grabbing alone changes nothing; the first movement starts the rubbing hint from the
    // screen's centre, showing even though the arc had just faded the finger out.
    untilFadedOut();
    const Vec2 at = kStage + kDropAt[0];
    const Vec2 rubStart = Vec2(480, 320) - kStage - Vec2(30, 0);
    down(at);
    EXPECT_NE(finger->getActionByTag(GumdorpDipLayer::kFingerHintTag), nullptr);
    move(at);
    EXPECT_EQ(finger->getActionByTag(GumdorpDipLayer::kFingerHintTag), nullptr);
    EXPECT_EQ(finger->getPosition(), rubStart);
    EXPECT_EQ(finger->getOpacity(), 255);
    EXPECT_NE(dip_->getActionByTag(GumdorpDipLayer::kHintDoneTag), nullptr);
    run(0.5f);
    EXPECT_NEAR(finger->getPositionX(), rubStart.x + 60, 2.0f);
    EXPECT_TRUE(finger->isVisible());
    // Letting go brings the hint back to its start.
    up(at);
    step(1);
    EXPECT_NEAR(finger->getPositionX(), rubStart.x, 0.5f);
    EXPECT_TRUE(finger->isVisible());

    // 1.5 s after that first movement the hints are over: the next movement hides the finger.
    run(0.9f);
    EXPECT_FALSE(dip_->isHintDone());
    run(0.2f);
    EXPECT_TRUE(dip_->isHintDone());
    down(at);
    move(at);
    EXPECT_FALSE(finger->isVisible());
    EXPECT_EQ(finger->getNumberOfRunningActions(), 0u);
    up(at);
    run(2.0f);
    EXPECT_FALSE(finger->isVisible()) << "nothing comes back on letting go";
}

TEST_F(DipTest, ThirdCoatEndsPlayAtOnceAndTheDropsGoToTheirEndPlaces) {
    play();
    rub(kStage + kDropAt[0] + Vec2(-40, 0), 255);
    rub(kStage + kDropAt[2], 255);
    run(1.2f);
    rub(kStage + kDropAt[1] + Vec2(40, 0), 10);   // let go with its body awake
    ASSERT_EQ(dip_->getCoatedCount(), 2);
    down(kStage + drop(1)->getPosition());
    for (int i = 0; i < 245; ++i) move(kStage + drop(1)->getPosition());
    // Still held by the finger when coated: the finger's node is there until the touch ends.
    EXPECT_NE(dip_->getMouse(), nullptr);
    run(0.4f + kFrame);
    ASSERT_EQ(dip_->getCoatedCount(), 3);
    int bodies = 0;
    NodeHelper::visitAllNode(dip_, [&](Node* n) { bodies += PhysicsBody::of(n) != nullptr; });
    EXPECT_EQ(bodies, 0) << "no drop, wall or finger is left in the world";
    EXPECT_TRUE(physics()->getJoints().empty());
    up(Vec2(100, 100));

    // 0.15 s apart, 0.6 s each, to the "endPos" places; the cheer comes with the last.
    auto fountains = [&] {
        int n = 0;
        for (Node* c : dip_->getChildren())
            if (dynamic_cast<ParticleLayer*>(c)) {
                ++n;
                EXPECT_EQ(c->getLocalZOrder(), 300);
            }
        return n;
    };
    auto near = [](Vec2 a, Vec2 b) { return a.distance(b) < 0.01f; };
    run(0.6f + 3 * kFrame);
    EXPECT_TRUE(near(drop(0)->getPosition(), Vec2(200, 500)));
    EXPECT_FALSE(near(drop(2)->getPosition(), Vec2(600, 500)));
    EXPECT_EQ(fountains(), 0);
    int frames = 0;
    for (; frames < 60 && fountains() == 0; ++frames) step(1);
    EXPECT_NEAR(frames * kFrame, 0.3f, 3 * kFrame);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(near(drop(i)->getPosition(), Vec2(200 + 200 * i, 500))) << i;
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(drop(i)->getRotation(), 0) << i;
    EXPECT_EQ(fountains(), 1);
    EXPECT_EQ(effects().back(), "sound/General/cheer_star.mp3");
    // 2 s later the white flash starts over everything, in the scene.
    auto flash = [&]() -> LayerColor* {
        for (Node* c : scene_->getChildren())
            if (auto* l = dynamic_cast<LayerColor*>(c)) return l;
        return nullptr;
    };
    run(2.0f - 3 * kFrame);
    EXPECT_EQ(flash(), nullptr);
    run(6 * kFrame);
    ASSERT_NE(flash(), nullptr);
    EXPECT_EQ(flash()->getLocalZOrder(), 1000);
    EXPECT_LT(flash()->getOpacity(), 20);
}

TEST_F(DipTest, WhiteFlashExchangesThisLayerForCandyDecorationInTheSameScene) {
    // Plays to the moment the flash appears; the flash is kept alive for looking at.
    auto playToTheFlash = [&]() -> RefPtr<LayerColor> {
        play();
        for (int i = 0; i < 3; ++i) {
            rub(kStage + drop(i)->getPosition(), 255);
            run(1.2f);
        }
        for (int i = 0; i < 600; ++i) {
            for (Node* c : scene_->getChildren())
                if (auto* l = dynamic_cast<LayerColor*>(c)) return RefPtr<LayerColor>(l);
            step(1);
        }
        return {};
    };
    std::vector<std::string> lines;
    setLogSink([&](LogLevel, const std::string& line) { lines.push_back(line); });

    if (!DynObject::findClassInfo("CandyDecoration")) {
        // Not built yet: one log line, and the finished drops stay on screen.
        RefPtr<LayerColor> flash = playToTheFlash();
        ASSERT_TRUE(flash);
        int frames = 0;
        for (; frames < 120 && flash->getOpacity() < 255; ++frames) step(1);
        EXPECT_NEAR(frames * kFrame, 0.8f, 3 * kFrame);
        step(2);
        EXPECT_EQ(dip_->getParent(), scene_);
        int said = 0;
        for (const std::string& l : lines) said += l.find("CandyDecoration") != std::string::npos;
        EXPECT_EQ(said, 1);
        run(0.4f + 2 * kFrame);
        EXPECT_EQ(flash->getParent(), nullptr) << "the flash fades and goes";
        static DynClassInfo fake("CandyDecoration", &FakeDecoration::createObject);
    }
    if (DynObject::findClassInfo("CandyDecoration")->getCreator() != &FakeDecoration::createObject)
        GTEST_SKIP() << "the real candy decoration screen is linked in; the game's scripts play it";

    RefPtr<LayerColor> flash = playToTheFlash();
    ASSERT_TRUE(flash);
    PhysicsWorld* worldBefore = physics();
    RefPtr<GumdorpDipLayer> dip(dip_);
    // Exchanged once the flash is fully white, not a frame earlier.
    int frames = 0;
    int whiteness = 0;
    for (; frames < 120 && dip->getParent() == scene_; ++frames) {
        whiteness = flash->getOpacity();
        step(1);
    }
    EXPECT_EQ(whiteness, 255);
    EXPECT_NEAR(frames * kFrame, 0.8f, 3 * kFrame);
    EXPECT_EQ(dip->getParent(), nullptr);
    Node* next = nullptr;
    for (Node* c : scene_->getChildren())
        if (dynamic_cast<FakeDecoration*>(c)) next = c;
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getLocalZOrder(), 0);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), scene_);
    EXPECT_EQ(PhysicsWorld::of(next), worldBefore) << "same scene, same world";
    run(0.4f);
    EXPECT_EQ(flash->getParent(), nullptr);
}

}  // namespace
