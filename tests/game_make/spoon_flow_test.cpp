// The spooning screen on the fixture layouts: slide-in geometry, the intro's timing with and
// without sticks, scooping and pouring driven by real touches, and the hand-over to freezing.

#include "engine/render/sprite.h"
#include "game/components/TouchMoveComponent.h"
#include "game/make/FrozenLayer.h"
#include "game/make/SpoonedLayer.h"
#include "game_make/cold_fixture.h"

using namespace engine;

namespace {

class SpoonTest : public cold_testing::ColdScreenTest {
protected:
    SpoonedLayer* open(unsigned k) {
        kind(k);
        layer_ = SpoonedLayer::create();
        EXPECT_NE(layer_, nullptr);
        show(layer_);
        return layer_;
    }
    Node* node(const std::string& name) const { return layer_->studioLayer->getNodeByName(name); }
    Node* batter(int i) const { return node("mould" + std::to_string(i))->getChildByName("inMould"); }
    // Slide-in 1.5 s, then the bowl (after the sticks' 1.3 s) and the spoon's 0.4 s + 0.75 s.
    void untilSpoonReady() {
        seconds(1.5f + 1.3f + 0.4f + 0.75f + 0.1f);
        ASSERT_TRUE(layer_->getSpoonMover()->isEnabled());
    }
    Vec2 checkPoint() const {
        Node* spoon = node("spoon");
        return layer_->getSpoonMover()->getCheckPointInPoints(spoon->getPosition());
    }
    // Puts the finger on the spoon and moves it so that the check point lands on `target`.
    void grabAndMoveTo(Vec2 target) {
        Vec2 finger = centre(node("spoon"));
        touch(TouchPhase::Began, finger);
        touch(TouchPhase::Moved, finger + (target - checkPoint()));
    }
    void moveTo(Vec2 target, Vec2& finger) {
        finger = finger + (target - checkPoint());
        touch(TouchPhase::Moved, finger);
    }
    Vec2 batterCentre(int i) const { return centre(batter(i)); }
    // One scoop (a small wiggle), then a pour over mould i, then the spoon's way back.
    void scoopAndPour(int i) {
        Vec2 finger = centre(node("spoon"));
        touch(TouchPhase::Began, finger);
        finger += Vec2{4, 0};
        touch(TouchPhase::Moved, finger);
        moveTo(batterCentre(i), finger);
        touch(TouchPhase::Ended, finger);
        seconds(0.3f + 0.7f + 0.3f);
    }
    SpoonedLayer* layer_ = nullptr;
};

TEST_F(SpoonTest, MouldsStartOffScreenByTheSlideOffsetAndTheStripTravelsWithThem) {
    for (float width : {960.0f, 1136.0f}) {
        SCOPED_TRACE(width);
        screenWidth(width);
        open(0);
        float offset = 600 + (width - 960) / 2;
        EXPECT_FLOAT_EQ(layer_->getSlideOffset().x, offset);
        EXPECT_FLOAT_EQ(node("mould")->getPositionX(), 360 - offset);
        EXPECT_FLOAT_EQ(node("scroll")->getPositionX(), 480 - offset);
        seconds(0.75f);
        EXPECT_NEAR(node("scroll")->getPositionX() - node("mould")->getPositionX(), 120, 0.01);
        seconds(0.8f);
        EXPECT_FLOAT_EQ(node("mould")->getPositionX(), 360);
        EXPECT_FLOAT_EQ(node("scroll")->getPositionX(), 480);
    }
}

TEST_F(SpoonTest, SticksDelayTheBowlAndLayoutsWithoutSticksBringItAtOnce) {
    struct Case { unsigned kind; float bowlAt; };
    for (Case c : {Case{0, 1.3f}, Case{1, 0}, Case{2, 0}}) {
        SCOPED_TRACE(c.kind);
        open(c.kind);
        seconds(1.5f);
        step(3);   // the slide's last frame, then its call
        EXPECT_EQ(plays("sound/Voice Over/scoop them into the mold.mp3"), 1u);
        EXPECT_EQ(node("bowl")->isVisible(), c.bowlAt == 0);
        seconds(c.bowlAt + 0.05f);
        EXPECT_TRUE(node("bowl")->isVisible());
        EXPECT_FALSE(node("spoon")->isVisible());
        seconds(0.4f);
        EXPECT_TRUE(node("spoon")->isVisible());
        EXPECT_FALSE(layer_->getSpoonMover()->isEnabled());   // still flying in
        seconds(0.8f);
        EXPECT_TRUE(layer_->getSpoonMover()->isEnabled());
        EXPECT_EQ(node("spoon")->getPosition(), (Vec2{780, 580}));   // flown in to its place
        EXPECT_TRUE(node("finger")->isVisible());
        audio_->clearRecords();
    }
    // The lollipop's sticks are back in their moulds, each with its landing sound.
    open(0);
    seconds(1.5f + 2.5f);
    EXPECT_EQ(plays("sound/General/award stick_in.mp3"), 3u);
    for (int i = 0; i < 3; ++i) {
        Node* stick = node("mould" + std::to_string(i))->getChildByName("stick");
        EXPECT_TRUE(stick->isVisible());
        EXPECT_NEAR(stick->getPositionX(), 80, 0.01);
        EXPECT_NEAR(stick->getPositionY(), 150, 0.01);
    }
}

TEST_F(SpoonTest, AnyFirstMoveScoopsAndThreePoursFillTheMouldsAndLeadToFreezing) {
    open(0);
    untilSpoonReady();
    // Never leaving the spoon's place still scoops.
    Vec2 finger = centre(node("spoon"));
    touch(TouchPhase::Began, finger);
    touch(TouchPhase::Moved, finger + Vec2{2, 0});
    EXPECT_TRUE(node("inSpoon")->isVisible());
    EXPECT_EQ(plays("sound/General/scoop batter.mp3"), 1u);
    touch(TouchPhase::Ended, finger + Vec2{2, 0});
    seconds(0.4f);
    EXPECT_FLOAT_EQ(node("inner")->getScale(), 0.85f);

    for (int i : {2, 0, 1}) {
        SCOPED_TRACE(i);
        Vec2 f = centre(node("spoon"));
        touch(TouchPhase::Began, f);
        moveTo(batterCentre(i), f);
        EXPECT_EQ(layer_->getMouldArea(i), QorvPolygon::ZERO);
        EXPECT_FALSE(layer_->getSpoonMover()->isEnabled());
        EXPECT_FALSE(node("finger")->isVisible());
        touch(TouchPhase::Ended, f);
        seconds(1.0f + 0.05f);
        EXPECT_FLOAT_EQ(batter(i)->getScale(), 1.0f);
        EXPECT_EQ(batter(i)->getOpacity(), 255);
        if (i == 1) break;
        seconds(0.3f);
        EXPECT_FALSE(node("inSpoon")->isVisible());
        EXPECT_TRUE(layer_->getSpoonMover()->isEnabled());
        // The next scoop, a wiggle in place.
        Vec2 g = centre(node("spoon"));
        touch(TouchPhase::Began, g);
        touch(TouchPhase::Moved, g + Vec2{3, 0});
        touch(TouchPhase::Ended, g + Vec2{3, 0});
        seconds(0.4f);
    }
    EXPECT_NEAR(node("inner")->getScale(), 1.0f - 0.45f, 1e-5);
    EXPECT_EQ(plays("sound/General/scoop batter.mp3"), 3u);
    EXPECT_EQ(plays("sound/General/add batter.mp3"), 3u);
    seconds(0.6f);
    EXPECT_FLOAT_EQ(node("mould")->getScale(), 1.25f);
    EXPECT_EQ(node("mould")->getPosition(), (Vec2{480, 320}));
    EXPECT_EQ(node("spoon"), nullptr);   // both went off screen and were removed
    EXPECT_EQ(node("bowl"), nullptr);
    EXPECT_EQ(plays("sound/General/cheer_star.mp3"), 1u);
    Scene* before = Director::getInstance()->getRunningScene();
    seconds(1.0f);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), before);
    seconds(0.3f);
    EXPECT_NE(Director::getInstance()->getRunningScene(), before);   // the slide to freezing
    seconds(1.0f);
    Scene* now = Director::getInstance()->getRunningScene();
    ASSERT_EQ(now->getChildren().size(), 1u);
    EXPECT_NE(dynamic_cast<FrozenLayer*>(now->getChildren().front()), nullptr);
}

TEST_F(SpoonTest, TheLoadedSpoonIgnoresFilledMouldsGapsAndRoundTrips) {
    open(0);
    untilSpoonReady();
    scoopAndPour(0);
    ASSERT_EQ(layer_->getMouldArea(0), QorvPolygon::ZERO);
    seconds(0.3f);
    // Loaded again, over the filled mould, in the gap between moulds 0 and 1, then let go
    // above the tray: nothing is poured, and the spoon goes back still loaded.
    Vec2 start = node("spoon")->getPosition();
    Vec2 finger = centre(node("spoon"));
    touch(TouchPhase::Began, finger);
    moveTo(checkPoint() + Vec2{0, -3}, finger);   // scoop
    moveTo(batterCentre(0), finger);
    EXPECT_TRUE(layer_->getSpoonMover()->isEnabled());
    moveTo({260, 220}, finger);                   // between the batter boxes, inside the tray
    EXPECT_TRUE(layer_->getSpoonMover()->isEnabled());
    moveTo({360, 100}, finger);                   // below the batter of mould 1, on the tray
    touch(TouchPhase::Ended, finger);
    seconds(0.4f);
    EXPECT_NEAR(node("spoon")->getPositionX(), start.x, 0.5);
    EXPECT_NEAR(node("spoon")->getPositionY(), start.y, 0.5);
    EXPECT_TRUE(node("inSpoon")->isVisible());
    EXPECT_FLOAT_EQ(node("inner")->getScale(), 0.7f);
    // Released far from the tray: back again, still loaded.
    finger = centre(node("spoon"));
    touch(TouchPhase::Began, finger);
    moveTo({900, 100}, finger);
    touch(TouchPhase::Ended, finger);
    seconds(0.4f);
    EXPECT_TRUE(node("inSpoon")->isVisible());
    // The next drag pours at once, with no second scoop.
    finger = centre(node("spoon"));
    touch(TouchPhase::Began, finger);
    moveTo(batterCentre(1), finger);
    touch(TouchPhase::Ended, finger);
    EXPECT_EQ(layer_->getMouldArea(1), QorvPolygon::ZERO);
    EXPECT_EQ(plays("sound/General/scoop batter.mp3"), 2u);
    EXPECT_NE(layer_->getMouldArea(2), QorvPolygon::ZERO);
}

TEST_F(SpoonTest, WhereTwoMouldsOverlapTheLowerIndexIsFilled) {
    // In the gum-drop layout the batter of moulds 0 and 1 overlaps on x 185..235.
    open(1);
    untilSpoonReady();
    grabAndMoveTo(checkPoint() + Vec2{0, -3});
    Vec2 finger = centre(node("spoon"));
    moveTo({210, 220}, finger);
    EXPECT_EQ(layer_->getMouldArea(0), QorvPolygon::ZERO);
    EXPECT_NE(layer_->getMouldArea(1), QorvPolygon::ZERO);
    touch(TouchPhase::Ended, finger);
}

TEST_F(SpoonTest, LollipopPoursTwentyPointsLowerThanTheOtherKinds) {
    struct Case { unsigned kind; float rise; };
    for (Case c : {Case{0, 140}, Case{1, 160}, Case{2, 160}}) {
        SCOPED_TRACE(c.kind);
        open(c.kind);
        untilSpoonReady();
        grabAndMoveTo(checkPoint() + Vec2{0, -3});
        Vec2 finger = centre(node("spoon"));
        moveTo(batterCentre(2), finger);
        seconds(0.3f + 0.05f);
        Vec2 pose = world(node("spoon")) - world(batter(2));
        EXPECT_NEAR(pose.x, 90, 0.01);
        EXPECT_NEAR(pose.y, c.rise, 0.01);
        touch(TouchPhase::Ended, finger);
    }
}

TEST_F(SpoonTest, ABowlWithAShadeShowsItsLightLookOnArrival) {
    open(1);
    seconds(1.5f + 0.75f + 0.1f);
    EXPECT_FALSE(node("noShade")->isVisible());
    EXPECT_EQ(node("bowl")->getOpacity(), 100);
    EXPECT_EQ(node("bowl")->getPosition(), (Vec2{780, 420}));   // flown in to its place
    EXPECT_FLOAT_EQ(node("bowl")->getRotation(), 0);
    open(2);
    seconds(1.5f + 0.75f + 0.1f);
    EXPECT_EQ(node("bowl")->getOpacity(), 255);
}

}  // namespace
