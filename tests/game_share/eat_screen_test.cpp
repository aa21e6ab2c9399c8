// The eating screen on a geometry-only fixture layout in a scene with physics: the lollipops
// become bitable and end the meal once more than 60 % is gone at a 2 s tick; falling candies
// are eaten by tapping until candies 0..13 are gone; every eighth bite cheers; the buttons
// lead back to the box screen, on to the map, home, to a fresh meal or into the album.

#include <gtest/gtest.h>

#include "engine/director/transition.h"
#include "engine/layout/widget.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/render/sprite.h"
#include "game/app/HomeLayer.h"
#include "game/app/MapLayer.h"
#include "game/components/TouchNodeComponent.h"
#include "game/data/FoodData.h"
#include "game/framework/MyDialog.h"
#include "game/framework/StudioLayer.h"
#include "game/share/AblumLayer.h"
#include "game/share/CheckEatPercent.h"
#include "game/share/EatLayer.h"
#include "game/share/EatSprite.h"
#include "eat_fixture.h"

using namespace engine;
using eat_testing::kRed;

namespace {

// The contents fly in (0.65 s), then home and camera, then 0.3 s later the back button (0.75 s).
constexpr float kEatingStarts = 0.65f + 0.3f + 0.75f + 0.1f;
// The jar of gum drops: home and camera in, the back button 0.3 s later; the jar comes over the
// box and tips; the drops run out 0.1 s apart; shaken (0.4 s) and held (0.6 s), it is empty.
constexpr float kJarTipped = 0.3f + 0.75f + 0.7f + 1.0f;
constexpr float kJarEmptied = kJarTipped + 22 * 0.1f + 0.4f + 0.6f + 0.05f;

class EatScreenTest : public eat_testing::EatTest {
protected:
    void SetUp() override {
        EatTest::SetUp();
        if (IsSkipped()) return;
        picture("eat.png", 60, 60, eat_testing::kWhite);
    }

    // Starts a candy of `kind`, with the lollipop pictures of `slots` in the writable directory.
    void candy(unsigned kind, std::vector<int> slots = {}) {
        FoodData::setFood(kind);
        for (int i : slots) picture(writable("candy" + std::to_string(i) + ".png"), 100, 100, kRed);
    }
    // The box screen's scene below, and the eating screen pushed over it.
    EatLayer* enter() {
        below_ = Scene::create();
        show(below_);
        Scene* scene = EatLayer::scene();
        eat_ = dynamic_cast<EatLayer*>(scene->getChildren().front());
        EXPECT_NE(eat_, nullptr);
        Director::getInstance()->pushScene(scene);
        step(2);
        audio_->clearRecords();
        return eat_;
    }
    Node* node(const std::string& name) const { return eat_->findNode(name); }
    Node* candyNode(int i) const { return node("candy" + std::to_string(i)); }
    static Vec2 centre(const Node* n) {
        return n->convertToWorldSpace({n->getContentSize().width / 2, n->getContentSize().height / 2});
    }
    static Vec2 worldOf(const Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }
    static bool onScreen(const Node* n) { return Rect(0, 0, 960, 640).containsPoint(centre(n)); }
    EatSprite* bitable(int slot) const {
        Node* holder = candyNode(slot)->getChildByName("candy");
        for (Node* child : holder->getChildren())
            if (auto* e = dynamic_cast<EatSprite*>(child)) return e;
        return nullptr;
    }
    // A tap on the lollipop picture of `slot`, at `offset` from its centre.
    void bite(int slot, Vec2 offset = Vec2::ZERO) {
        Sprite* p = bitable(slot)->getSprites().front().get();
        tap(p->convertToWorldSpace({50 + offset.x, 50 + offset.y}));
        step(1);
    }
    int cheers() const { return played("sound/Voice Over/yummy.mp3") + played("sound/Voice Over/tasty.mp3"); }
    Widget* widget(const std::string& name) const { return dynamic_cast<Widget*>(node(name)); }
    template <class T> static T* runningLayer() {
        Scene* s = Director::getInstance()->getRunningScene();
        for (Node* child : s ? s->getChildren() : std::vector<Node*>{})
            if (auto* hit = dynamic_cast<T*>(child)) return hit;
        return nullptr;
    }

    Scene* below_ = nullptr;
    EatLayer* eat_ = nullptr;
};

TEST_F(EatScreenTest, IsRegisteredByName) {
    candy(0);
    RefPtr<Ref> made(dynamic_cast<Ref*>(DynObject::createDynObject("EatLayer")));
    EXPECT_NE(dynamic_cast<EatLayer*>(made.get()), nullptr);
}

TEST_F(EatScreenTest, BoxPicturesAndContentsComeFromTheWritableDirectoryWhenThere) {
    for (bool present : {false, true}) {
        SCOPED_TRACE(present);
        candy(0);
        FoodData::setBoxPath(picture("PNG/box/box3.png", 50, 60, kRed).substr(root_.size()));
        picture("PNG/box/box3_1.png", 52, 62, kRed);
        std::filesystem::remove(writable("clipping.png"));
        std::filesystem::remove(writable("extralayer.png"));
        if (present) {
            picture(writable("clipping.png"), 30, 40, kRed);
            picture(writable("extralayer.png"), 20, 24, kRed);
        }
        RefPtr<EatLayer> eat(EatLayer::create());
        eat_ = eat.get();
        // The eating layout's own box, not the decoration layout's behind it.
        EXPECT_EQ(node("box")->getContentSize(), Size(50, 60));
        EXPECT_EQ(node("box1_2")->getContentSize(), Size(52, 62));
        ASSERT_NE(eat->getBoxLayout(), nullptr);
        EXPECT_EQ(eat->getBoxLayout()->getNodeByName("box")->getContentSize(), Size(100, 100));
        EXPECT_EQ(eat->getBoxLayout()->getNodeByName("tablecloth_1"), nullptr);
        EXPECT_EQ(eat->getBoxLayout()->getLocalZOrder(), -1);
        EXPECT_EQ(eat->getBoxLayout()->getParent(), eat->studioLayer);

        // The pen drawing lies over the box and its front, centred on the box.
        EXPECT_EQ(node("box")->getChildrenCount(), 1u);   // box1_2
        Node* root = node("box")->getParent();
        if (present) {
            ASSERT_GE(root->getChildrenCount(), 2u);
            Node* inside = root->getChildren()[root->getChildrenCount() - 2];
            EXPECT_EQ(inside->getContentSize(), Size(30, 40));
            EXPECT_EQ(centre(inside), centre(node("box")));
            // The stickers over the drawing, 50 above the box as packed.
            Node* extra = node("extralayer");
            ASSERT_NE(extra, nullptr);
            EXPECT_EQ(extra, root->getChildren().back());
            EXPECT_EQ(extra->getContentSize(), Size(20, 24));
            EXPECT_EQ(centre(extra), centre(node("box")) + Vec2(0, 50));
        }
        for (const char* hidden : {"btn_home", "btn_camer", "btn_next", "btn_pre", "tap_eat", "cotainer",
                                   "candy0", "candy21"})
            EXPECT_FALSE(node(hidden)->isVisible()) << hidden;
        EXPECT_FALSE(eat->getEatChecker()->isEnabled());
    }
}

TEST_F(EatScreenTest, LollipopSlotsWithAPictureBecomeBitableAndTheEmptySlotStaysEmpty) {
    candy(0, {0, 2});
    picture("PNG/lollipop/6/stick.png", 12, 90, kRed);
    enter();
    CheckEatPercent* checker = eat_->getEatChecker();
    ASSERT_EQ(checker->getCheckNodes().size(), 2u);
    for (int slot : {0, 2}) {
        SCOPED_TRACE(slot);
        Node* n = candyNode(slot);
        Node* holder = n->getChildByName("candy");
        for (Node* placeholder : {n, holder}) {
            EXPECT_TRUE(placeholder->isVisible());
            EXPECT_EQ(placeholder->getOpacity(), 0);
            EXPECT_FALSE(placeholder->isCascadeOpacityEnabled());
        }
        EatSprite* e = bitable(slot);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(checker->getCheckNodes()[slot / 2].get(), e);
        if (slot == 2) EXPECT_EQ(e->getSprites().front()->getPosition(), Vec2(60, 60)) << "no packed slot to follow";
        EXPECT_FALSE(e->getCheckEnable());
        EXPECT_FALSE(e->isChecking());
        Node* stick = n->getChildByName("stick");
        EXPECT_TRUE(stick->isVisible());
        EXPECT_EQ(stick->getContentSize(), Size(12, 90));
    }
    EXPECT_FALSE(candyNode(1)->isVisible());
    EXPECT_EQ(bitable(1), nullptr);
    EXPECT_FALSE(candyNode(1)->getChildByName("stick")->isVisible());

    // The contents come 80 points below their layout place; nothing bites until the back
    // button has arrived.
    EXPECT_EQ(effects(), std::vector<std::string>{});
    bite(0);
    EXPECT_EQ(bitable(0)->getUpperStencil()->getChildrenCount(), 0u);
    run(kEatingStarts);
    EXPECT_NEAR(node("cotainer")->getPositionY(), 150 - 80, 0.01f);
    EXPECT_TRUE(checker->isEnabled());
    EXPECT_TRUE(checker->isChecking());
    for (int slot : {0, 2}) {
        EXPECT_TRUE(bitable(slot)->getEnable());
        EXPECT_EQ(bitable(slot)->getLowerStencil()->getChildrenCount(), 0u);
        EXPECT_EQ(bitable(slot)->getBiteSound(), "sound/General/eat.mp3");
    }
    audio_->clearRecords();
    bite(2);
    EXPECT_EQ(bitable(2)->getUpperStencil()->getChildrenCount(), 1u);
    EXPECT_EQ(effects(), std::vector<std::string>{"sound/General/eat.mp3"});
}

// The box decoration layout behind holds the box as it was packed: a lollipop slot 80 above
// the box at half size turned by 10 degrees, the panel's middle (where the stickers' layer lies)
// 50 above the box. Relative to the eating screen's own box everything comes out the same.
TEST_F(EatScreenTest, LollipopsAndStickersStandInTheBoxAsTheyWerePacked) {
    candy(0, {0});
    picture("PNG/lollipop/6/stick.png", 10, 80, kRed);
    picture(writable("extralayer.png"), 200, 300, kRed);
    enter();
    run(kEatingStarts);
    const Vec2 box = centre(node("box"));
    Sprite* lollipop = bitable(0)->getSprites().front().get();
    EXPECT_LT(centre(lollipop).distance(box + Vec2(0, 80)), 0.5f);
    const AffineTransform t = lollipop->getNodeToWorldTransform();
    EXPECT_NEAR(std::hypot(t.a, t.b), 0.5f, 0.001f) << "the size it had in the box";
    EXPECT_NEAR(-std::atan2(t.b, t.a) * 180 / 3.14159265f, 10, 0.01f);
    Node* stick = candyNode(0)->getChildByName("stick");
    // The stick hangs 120 half-size points below the slot's middle, turned with it.
    const float down = 120 * 0.5f, turn = 10 * 3.14159265f / 180;
    EXPECT_LT(centre(stick).distance(box + Vec2(0, 80) + Vec2(-down * std::sin(turn), -down * std::cos(turn))), 0.5f);
    Node* extras = node("extralayer");
    ASSERT_NE(extras, nullptr);
    EXPECT_LT(centre(extras).distance(box + Vec2(0, 50)), 0.5f);
}

// The chocolate drops take the size and the picture they had in the box (its layout shows them
// at a quarter of their picture), never the eating layout's placeholder; the lid comes down on
// the box 140 points above its middle, as it was packed.
TEST_F(EatScreenTest, ChocolateDropsAndTheLidLookAsPacked) {
    candy(2);
    picture("PNG/2chocolate drop/decoration/icon/cating/cating0.png", 8, 8, kRed);
    const std::string look = picture("PNG/2chocolate drop/decoration/cating/cating0.png", 200, 180, kRed);
    FoodData::setBoxPath("PNG/2chocolate drop/decoration/box/box1.png");
    FoodData::setLidPath(picture("PNG/lid.png", 310, 90, kRed).substr(root_.size()));
    enter();
    for (int i = 0; i < 22; ++i) {   // the two that cannot be eaten too
        SCOPED_TRACE(i);
        EXPECT_EQ(candyNode(i)->getContentSize(), Size(30, 30));
        auto* picture = dynamic_cast<Sprite*>(candyNode(i)->getChildByName("candy"));
        ASSERT_NE(picture, nullptr);
        EXPECT_FLOAT_EQ(picture->getScaleX(), 0.25f);
        ASSERT_NE(picture->getTexture(), nullptr) << "a chocolate drop, not the layout's placeholder";
        EXPECT_EQ(picture->getTexture()->getPath(), look);
    }
    run(kEatingStarts + 1.8f + 0.65f + 0.1f);
    EXPECT_LT(worldOf(node("lid")).distance(centre(node("box")) + Vec2(0, 140)), 0.5f);
    for (int i = 0; i < 22; ++i) {   // each ball on the middle of its drop's picture
        ASSERT_NE(PhysicsBody::of(candyNode(i)), nullptr) << i;
        EXPECT_LT(PhysicsBody::of(candyNode(i))->getPosition().distance(centre(candyNode(i)->getChildByName("candy"))), 0.5f) << i;
    }
}

TEST_F(EatScreenTest, TheEndComesAtTheFirstTickWithMoreThanSixtyPercentEaten) {
    candy(0, {1});
    enter();
    run(kEatingStarts);
    run(2.0f);   // the base tick
    EXPECT_EQ(eat_->getEatChecker()->getBaseCount(), 10000u);
    Node* again = node("eat_again");
    // Two corners of 60 x 60 bites (rims 51 x 51): about 40 % gone.
    bite(1, {-30, 30});
    bite(1, {30, 30});
    run(2.0f);
    EXPECT_FALSE(again->isVisible());
    // Four corners: the picture is gone but for a narrow cross of darker rim.
    bite(1, {-30, -30});
    bite(1, {30, -30});
    EXPECT_FALSE(again->isVisible()) << "the share is only measured at the ticks";
    audio_->clearRecords();
    run(2.0f);
    EXPECT_TRUE(again->isVisible());
    EXPECT_GT(1.0f - float(eat_->getEatChecker()->getCurrentCount()) / 10000, 0.6f);
    EXPECT_TRUE(widget("eat_again")->isEnabled());
    EXPECT_TRUE(node("btn_next")->isVisible());
    EXPECT_EQ(played("sound/eat again fixture.mp3"), 1);
    run(0.8f);
    EXPECT_EQ(again->getPosition(), eat_->getAgainPosition());
    EXPECT_EQ(node("btn_next")->getPosition(), Vec2(880, 80));
    // Eating goes on; the end does not come twice.
    bite(1);
    run(2.0f);
    EXPECT_EQ(played("sound/eat again fixture.mp3"), 1);
}

TEST_F(EatScreenTest, EveryEighthBiteOfTheScreensLifeCheers) {
    candy(0, {0});
    enter();
    run(kEatingStarts);
    for (int i = 1; i <= 17; ++i) {
        bite(0, {float(i % 5) * 10 - 20, 0});
        EXPECT_EQ(cheers(), i / 8) << "bite " << i;
    }
    tap({5, 5});   // no picture there: not a bite
    EXPECT_EQ(eat_->getCheerCount(), 17u);
}

TEST_F(EatScreenTest, GumDropsPourFromTheJarAndOnlyCandiesZeroToThirteenDecideTheEnd) {
    candy(1);
    FoodData::setBoxPath("PNG/3jelly gum dorp/decoration/box/box0.png");   // the tall jar's outline
    picture(writable("extralayer.png"), 20, 24, kRed);
    enter();
    EXPECT_EQ(PhysicsWorld::of(eat_)->getGravity(), Vec2(0, -200));
    Node* jar = node("cotainer_pic");
    Node* box = node("box");
    const Rect glass(330, 250 - 103, 300, 103 + 160);   // the outline below the box's top
    run(kJarTipped - 0.1f);
    for (int i = 0; i < 22; ++i) EXPECT_EQ(PhysicsBody::of(candyNode(i)), nullptr) << i << " before the jar tips";
    // The jar tips its mouth over the box's opening, not somewhere above the screen's corner.
    const Vec2 mouth = jar->convertToWorldSpace({jar->getContentSize().width / 2, jar->getContentSize().height});
    EXPECT_GT(mouth.x, glass.getMinX() + 40);
    EXPECT_LT(mouth.x, glass.getMaxX() - 40);
    EXPECT_NEAR(mouth.y, box->convertToWorldSpace({0, 300}).y, 40);
    run(0.1f + 0.1f * 21 + 0.15f);
    for (int i = 0; i < 22; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(candyNode(i)->isVisible());
        ASSERT_NE(PhysicsBody::of(candyNode(i)), nullptr);
        // The ball is the middle of the drop's picture.
        const Vec2 picture = centre(candyNode(i)->getChildByName("candy"));
        EXPECT_LT(PhysicsBody::of(candyNode(i))->getPosition().distance(picture), 0.5f);
        EXPECT_EQ(candyNode(i)->getComponent("TouchNodeComponent"), nullptr) << "not before the jar is empty";
    }
    run(kJarEmptied - kJarTipped - 0.1f * 21 - 0.15f);
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(candyNode(i)->getComponent("TouchNodeComponent") != nullptr, i < 20) << i;
    run(0.7f);
    EXPECT_EQ(node("cotainer_pic"), nullptr) << "the jar has left";
    EXPECT_NE(node("extralayer"), nullptr) << "the stickers stay on the box";
    run(2.0f);
    for (int i = 0; i < 22; ++i) {
        const Vec2 c = centre(candyNode(i));
        EXPECT_TRUE(glass.containsPoint(c)) << i << " lies outside the glass at " << c.x << " " << c.y;
    }

    int taps = 0;
    for (int i = 0; i < 14; ++i) {
        while (onScreen(candyNode(i)) && taps < 200) {
            EXPECT_FALSE(node("eat_again")->isVisible()) << "candy " << i << " is still there";
            tap(centre(candyNode(i)));
            ++taps;
            step(1);
        }
    }
    EXPECT_TRUE(node("eat_again")->isVisible());
    EXPECT_TRUE(onScreen(candyNode(20)));
    EXPECT_TRUE(onScreen(candyNode(21)));
    // Taps on the two that cannot be eaten leave them.
    tap(centre(candyNode(20)));
    step(1);
    EXPECT_TRUE(onScreen(candyNode(20)));
    EXPECT_EQ(int(eat_->getCheerCount()), taps);
}

TEST_F(EatScreenTest, ChocolateDropsFallIntoTheBoxWhenEatingStartsAndTheLidFollows) {
    candy(2);
    picture("PNG/2chocolate drop/decoration/icon/cating/cating0.png", 8, 8, kRed);
    picture("PNG/2chocolate drop/decoration/cating/cating0.png", 8, 8, kRed);
    FoodData::setBoxPath("PNG/2chocolate drop/decoration/box/box1.png");
    FoodData::setLidPath(picture("PNG/lid.png", 310, 90, kRed).substr(root_.size()));
    ASSERT_FALSE(FoodData::getAllDecorationPath().empty());
    enter();
    EXPECT_EQ(PhysicsBody::of(candyNode(0)), nullptr);
    run(kEatingStarts + 0.05f * 21 + 0.1f);
    Node* box = node("box");
    Node* outline = box->getChildByName("PhysicsBody");
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->getLocalZOrder(), 10);
    EXPECT_EQ(outline->getPosition(), Vec2(150, 150));
    for (int i = 0; i < 22; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(PhysicsBody::of(candyNode(i)), nullptr);
        EXPECT_TRUE(candyNode(i)->isVisible());
        EXPECT_EQ(candyNode(i)->getComponent("TouchNodeComponent") != nullptr, i < 20);
    }
    EXPECT_EQ(played("sound/General/candy_falling.mp3"), 0);
    run(0.3f);
    EXPECT_EQ(played("sound/General/candy_falling.mp3"), 1);
    EXPECT_FALSE(node("lid")->isVisible());
    run(0.4f);   // 1.8 s after the eating started
    EXPECT_TRUE(node("lid")->isVisible());
    EXPECT_EQ(node("lid")->getContentSize(), Size(310, 90));
    run(3.0f);
    for (int i = 0; i < 22; ++i) EXPECT_TRUE(onScreen(candyNode(i))) << i;
    EXPECT_NEAR(node("lid")->getPositionX(), 480, 0.01f);
}

TEST_F(EatScreenTest, ButtonsLeadBackToTheBoxOnToTheMapOrHome) {
    struct Case { const char* button; const char* lands; };
    for (const Case& c : {Case{"btn_pre", "box"}, Case{"btn_next", "map"}, Case{"eat_again", "eat"}}) {
        SCOPED_TRACE(c.button);
        candy(1);
        enter();
        eat_->touchEnd(widget(c.button));
        run(1.0f);
        Scene* running = Director::getInstance()->getRunningScene();
        if (std::string(c.lands) == "box") {
            EXPECT_EQ(running, below_);
        }
        if (std::string(c.lands) == "map") {
            EXPECT_NE(runningLayer<MapLayer>(), nullptr);
            EXPECT_EQ(Director::getInstance()->getSceneStackSize(), 1u);
        }
        if (std::string(c.lands) == "eat") {
            EatLayer* fresh = runningLayer<EatLayer>();
            ASSERT_NE(fresh, nullptr);
            EXPECT_NE(fresh, eat_);
            EXPECT_TRUE(running->isPhysicsEnabled());
            fresh->touchEnd(dynamic_cast<Widget*>(fresh->findNode("btn_pre")));
            step(2);
            EXPECT_EQ(Director::getInstance()->getRunningScene(), below_) << "back still reaches the box screen";
        }
    }
}

TEST_F(EatScreenTest, HomeAsksFirstAndOnlyYesGoesHome) {
    for (const char* answer : {"btn_no", "btn_yes"}) {
        SCOPED_TRACE(answer);
        candy(1);
        enter();
        eat_->touchEnd(widget("btn_home"));
        MyDialog* dialog = runningLayer<MyDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->message, "Do you want to start over with a new game?");
        run(0.2f);
        dialog->clickBtn(dynamic_cast<Widget*>(dialog->getNodeByName(answer)));
        run(0.3f);
        if (std::string(answer) == "btn_no") {
            EXPECT_EQ(runningLayer<EatLayer>(), eat_);
            EXPECT_FALSE(eat_->studioLayer->getIsChange());
        } else {
            run(1.0f);
            EXPECT_NE(runningLayer<HomeLayer>(), nullptr);
            EXPECT_EQ(Director::getInstance()->getSceneStackSize(), 1u);
        }
    }
}

TEST_F(EatScreenTest, TheSnapshotLeavesTheButtonsOutAndOpensTheAlbum) {
    candy(0, {0});
    enter();
    run(kEatingStarts);
    audio_->clearRecords();
    eat_->touchEnd(widget("btn_camer"));
    EXPECT_FALSE(events()->isEnabled());
    EXPECT_TRUE(node("uiLayer")->isVisible());
    AblumLayer* album = nullptr;
    for (Node* child : eat_->getChildren())
        if (auto* a = dynamic_cast<AblumLayer*>(child)) album = a;
    ASSERT_NE(album, nullptr);
    EXPECT_EQ(album->getLocalZOrder(), 30);
    EXPECT_EQ(album->getPicture().getWidth(), 960);
    EXPECT_EQ(album->getPicture().getHeight(), 640);
    EXPECT_EQ(effects(), (std::vector<std::string>{"sound/general/pop_up_open.mp3", "sound/camera.mp3"}));
    run(0.5f);
    EXPECT_TRUE(events()->isEnabled()) << "the pop-up switches touches on once it has opened";
}

}  // namespace
