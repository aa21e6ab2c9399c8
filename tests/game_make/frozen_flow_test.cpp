// The freezing screen on the fixture layouts: the door, mould and timer sequence, the
// door drag's steps and threshold, and the hand-over by kind and reward flag.

#include <filesystem>

#include "engine/layout/loading_bar.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "game/components/TimerChangeComponent.h"
#include "game/components/TouchNodeComponent.h"
#include "game/make/FlowerLayer.h"
#include "game/make/FrozenLayer.h"
#include "game/reward/RewardLayer.h"
#include "game_common/gl_environment.h"
#include "game_make/cold_fixture.h"

using namespace engine;

namespace {

// Stands in for the dipping screen until it exists.
class DipStandIn : public Layer, public DynObject {
public:
    static DipStandIn* create() {
        auto* l = new DipStandIn();
        l->init();
        return static_cast<DipStandIn*>(l->autorelease());
    }
    const DynClassInfo* getClassInfo() const override;
};
DynClassInfo dipInfo("GumdorpDipLayer", [] { return static_cast<DynObject*>(DipStandIn::create()); });
const DynClassInfo* DipStandIn::getClassInfo() const { return &dipInfo; }

class FrozenTest : public cold_testing::ColdScreenTest {
protected:
    void SetUp() override {
        ColdScreenTest::SetUp();
        FileUtils::getInstance().setSearchPaths(
            {GLIMMER_SOURCE_DIR "/tests/fixtures/cold/", GLIMMER_SOURCE_DIR "/tests/fixtures/reward/"});
    }
    // FileUtils is one shared instance, so the root that writeStagePictures() sets would otherwise
    // carry over into the next test.
    void TearDown() override {
        FileUtils::getInstance().setContentRoot("");
        ColdScreenTest::TearDown();
    }
    // The freezing pictures of the current kind, so the candy really changes.
    void writeStagePictures() {
        // This first picture serves only to learn the folder writePicture() writes to: everything
        // up to the last slash, with content/ added, becomes the root.
        std::string any = game_testing::writePicture("stage.png", 8, 8, {200, 220, 255, 255});
        std::string root = any.substr(0, any.rfind('/') + 1) + "content/";
        int shade = 0;
        for (const std::string& p : FoodData::getFrozenPaths()) {
            std::filesystem::create_directories(std::filesystem::path(root + p).parent_path());
            // Each picture gets its own width, 8, 12, 16 and so on in list order, so a test can
            // tell from the content size which one is showing. The temporary name can be reused
            // because the rename below moves the file away each time.
            std::string made = game_testing::writePicture("s.png", 8 + 4 * shade++, 8, {200, 220, 255, 255});
            std::filesystem::rename(made, root + p);
        }
        FileUtils::getInstance().setContentRoot(root);
    }
    // The kind is set before create() so that the layer is built for it.
    FrozenLayer* open(unsigned k) {
        kind(k);
        layer_ = FrozenLayer::create();
        EXPECT_NE(layer_, nullptr);
        show(layer_);
        return layer_;
    }
    Node* node(const std::string& name) const { return layer_->studioLayer->getNodeByName(name); }
    Widget* timer() const { return dynamic_cast<Widget*>(node("time")); }
    static void tapAt(Vec2 p) {
        touch(TouchPhase::Began, p);
        touch(TouchPhase::Ended, p);
    }
    // Door open (40 frames), the mould's slide (0.75 s) and move in (0.7 s), door closed.
    void untilTimerReady() {
        // The sum is about 2.87 s: each door run gets 41 frames, one more than its 40, and 0.05 s
        // is spare.
        seconds(41 / 60.0f + 0.75f + 0.7f + 41 / 60.0f + 0.05f);
        ASSERT_TRUE(timer()->isEnabled());
    }
    void untilHandle() {
        untilTimerReady();
        tapAt(centre(timer()));
        seconds(0.75f + 6.4f + 0.05f);
        ASSERT_NE(layer_->getHandle(), nullptr);
    }
    // Drags the door handle by `dx` in one movement each.
    void dragHandle(std::initializer_list<float> moves) {
        // The offsets add up from this starting point, so {20, 20} goes to x 460 and then 480.
        // Negative values pull to the left, which opens the door.
        Vec2 finger{440, 300};
        touch(TouchPhase::Began, finger);
        for (float dx : moves) {
            finger.x += dx;
            touch(TouchPhase::Moved, finger);
        }
        touch(TouchPhase::Ended, finger);
    }
    FrozenLayer* layer_ = nullptr;
};

TEST_F(FrozenTest, DoorOpensMouldGoesInDoorClosesThenTheTimerStartsOnlyOnce) {
    requireGL();
    // The kind must be set before the pictures are written, because getFrozenPaths() lists those
    // of the current kind, and the pictures must be in place before open() builds the layer.
    kind(0);
    writeStagePictures();
    open(0);
    EXPECT_FALSE(node("mould")->isVisible());
    EXPECT_FALSE(timer()->isEnabled());
    ASSERT_NE(layer_->getDoorTimeline(), nullptr);
    EXPECT_EQ(layer_->getDoorFrame(), 0);
    EXPECT_EQ(plays("sound/General/fridge on.mp3"), 1u);
    seconds(41 / 60.0f);
    EXPECT_TRUE(node("mould")->isVisible());
    seconds(0.75f + 0.7f + 0.05f);
    // The mould now hangs under the fridge, so its place is compared in world coordinates, which
    // do not depend on the parent.
    EXPECT_EQ(node("mould")->getParent(), node("refrigerator0_1"));
    EXPECT_NEAR(world(node("mould")).x, 300, 0.5);   // the "moveIn" pose, kept on screen
    EXPECT_NEAR(world(node("mould")).y, 330, 0.5);
    // The file name has two spaces before "off", and the count is asked for under that exact
    // string.
    EXPECT_EQ(plays("sound/General/fridge  off.mp3"), 1u);
    EXPECT_FALSE(timer()->isEnabled());
    seconds(41 / 60.0f);
    EXPECT_TRUE(timer()->isEnabled());
    EXPECT_TRUE(node("finger_0")->isVisible());

    tapAt(centre(node("other")));
    step(2);
    EXPECT_TRUE(timer()->isEnabled());
    EXPECT_TRUE(node("finger_0")->isVisible());
    tapAt(centre(timer()));
    EXPECT_FALSE(timer()->isEnabled());
    EXPECT_FALSE(node("finger_0")->isVisible());
    // This second tap falls on a disabled timer. The sounds counted once at the end show that it
    // did not start another run.
    tapAt(centre(timer()));
    seconds(0.75f + 4.8f + 0.1f);
    auto* bar = dynamic_cast<LoadingBar*>(node("LoadingBar"));
    EXPECT_FLOAT_EQ(bar->getPercent(), 100);
    auto* stages = dynamic_cast<TimerChangeComponent*>(node("inMould")->getComponent("TimerChangeComponent"));
    ASSERT_NE(stages, nullptr);
    seconds(0.2f);                     // the last picture's fade-in
    EXPECT_TRUE(stages->isFinished());
    EXPECT_FLOAT_EQ(node("inMould")->getContentSize().width, 12);   // the last freezing picture
    EXPECT_FLOAT_EQ(node("time1")->getRotation(), 360);
    EXPECT_EQ(layer_->getHandle(), nullptr);                        // 6.4 s in all
    // The checks so far end 5.85 s after the tap. This wait brings it to 7.25 s, just past the
    // 0.75 + 6.4 = 7.15 s at which the handle is due.
    seconds(1.4f);
    EXPECT_NE(layer_->getHandle(), nullptr);
    seconds(0.3f);
    EXPECT_EQ(plays("sound/General/refridgrate ok.mp3"), 1u);
    EXPECT_EQ(plays("sound/Voice Over/well done.mp3"), 1u);
}

TEST_F(FrozenTest, TheCandySitsTenPointsLowerExceptForTheLollipop) {
    for (unsigned k : {0u, 1u, 2u}) {
        SCOPED_TRACE(k);
        open(k);
        EXPECT_FLOAT_EQ(node("inMould")->getPositionY(), k == 0 ? 60 : 50);
    }
}

TEST_F(FrozenTest, DoorDragStepsAtMostSixFramesClosesToTheStartAndOpensPastThirty) {
    open(2);
    untilHandle();
    // Frames are counted from the start of the "open" animation, so the checks hold wherever it
    // begins on the timeline.
    int s = layer_->getDoorTimeline()->getAnimationInfo("open").startIndex;
    dragHandle({-50});
    EXPECT_EQ(layer_->getDoorFrame(), s + 6);
    EXPECT_EQ(layer_->getDoorTimeline()->getCurrentFrame(), s + 6);
    // The first 20 is cut to six frames back, from s + 6 to s. The second has nowhere left to go,
    // and the frame stays at s.
    dragHandle({20, 20});
    EXPECT_EQ(layer_->getDoorFrame(), s);
    // Five steps of six reach exactly 30, which is not yet enough: the handle stays on and no
    // second opening sound plays.
    dragHandle({-6, -6, -6, -6, -6});
    EXPECT_EQ(layer_->getDoorFrame(), s + 30);
    EXPECT_TRUE(layer_->getHandle()->isEnabled());
    EXPECT_FALSE(layer_->getDoorTimeline()->isPlaying());
    EXPECT_EQ(plays("sound/General/fridge on.mp3"), 1u);
    // One more point makes 31 and passes the threshold, so the handle goes off and the timeline
    // plays the rest by itself.
    dragHandle({-1});
    EXPECT_FALSE(layer_->getHandle()->isEnabled());
    EXPECT_TRUE(layer_->getDoorTimeline()->isPlaying());
    EXPECT_EQ(plays("sound/General/fridge on.mp3"), 2u);
    dragHandle({-6});                      // the handle is off now
    EXPECT_EQ(layer_->getDoorFrame(), s + 31);
    // Nine frames remain from 31 to 40, so ten and a little spare finish the door before the mould
    // changes parent.
    seconds(10 / 60.0f + 0.05f);
    EXPECT_EQ(node("mould")->getParent(), node("optionLayer"));
    seconds(0.8f);
    EXPECT_FLOAT_EQ(node("mould")->getScale(), 2.0f);
    EXPECT_NEAR(world(node("mould")).x, 480, 0.5);
    EXPECT_NEAR(world(node("mould")).y, 320, 0.5);
}

TEST_F(FrozenTest, RewardByKindUnlessCollectedAndTheNextScreenDependsOnlyOnTheKind) {
    struct Case { unsigned kind; RewardType gift; };
    for (Case c : {Case{0, 4}, Case{1, 5}, Case{2, 6}}) {
        SCOPED_TRACE(c.kind);
        open(c.kind);
        untilHandle();
        dragHandle({-6, -6, -6, -6, -6, -6});
        seconds(0.5f + 1.0f + 0.1f);
        RewardLayer* gift = nullptr;
        for (Node* child : layer_->getChildren())
            if (auto* r = dynamic_cast<RewardLayer*>(child)) gift = r;
        ASSERT_NE(gift, nullptr);
        EXPECT_EQ(gift->type, c.gift);
        EXPECT_EQ(gift->getLocalZOrder(), 300);
        Scene* before = Director::getInstance()->getRunningScene();
        ASSERT_TRUE(gift->callback10);
        gift->callback10();
        gift->callback10();                // a second tap of the button changes nothing
        seconds(1.0f);
        Scene* now = Director::getInstance()->getRunningScene();
        if (c.kind == 1) {
            ASSERT_NE(now, before);
            // Where the build gives no physics, even createWithPhysics() returns a scene without
            // it, and the check then asks for nothing. Otherwise the next scene must have physics.
            EXPECT_TRUE(now->isPhysicsEnabled() || !Scene::createWithPhysics()->isPhysicsEnabled());
            ASSERT_EQ(now->getChildren().size(), 1u);
            auto* dip = dynamic_cast<DynObject*>(now->getChildren().front());
            ASSERT_NE(dip, nullptr);
            EXPECT_EQ(dip->getClassInfo()->getClassName(), "GumdorpDipLayer");
        } else if (!DynObject::findClassInfo("CandyDecoration")) {
            // Kinds 0 and 2 share this branch: while no class named CandyDecoration is registered,
            // the old scene has to stay.
            EXPECT_EQ(now, before);        // up to creating it: not there yet
        } else {
            EXPECT_NE(now, before);
            EXPECT_FALSE(now->isPhysicsEnabled());
        }
    }
}

TEST_F(FrozenTest, ACollectedRewardGivesPraiseThatLeadsOn) {
    kind(1);
    // The key ends in the kind's number and is set before the layer opens.
    UserDefault::getInstance().setBoolForKey("GetAllReward1", true);
    open(1);
    untilHandle();
    dragHandle({-6, -6, -6, -6, -6, -6});
    seconds(0.5f + 1.0f + 0.1f);
    bool praised = false;
    for (Node* child : layer_->getChildren()) {
        EXPECT_EQ(dynamic_cast<RewardLayer*>(child), nullptr);
        praised = praised || dynamic_cast<FlowerLayer*>(child);
    }
    EXPECT_TRUE(praised);
    Scene* before = Director::getInstance()->getRunningScene();
    // Nothing is tapped here: the praise alone must change the scene within 3.3 s.
    seconds(2.3f + 1.0f);
    EXPECT_NE(Director::getInstance()->getRunningScene(), before);
}

}  // namespace
