/*
 * Drives layout layers, touch layers and dialogs through the running engine and checks what a
 * player would see or hear. Tests look nodes up by name in screen->studioLayer, send taps, touch
 * phases or the back key, and compare what the screen, the audio records and the callbacks
 * collected. Animations advance only while frames are stepped, so an expectation about a timed
 * effect needs enough step calls before it. DialogTest builds on the same set-up, with the screen
 * lying behind an open dialog, so it can also tell whether input leaked through.
 */
#include "screen_fixture.h"

#include "engine/layout/button.h"
#include "engine/layout/image_view.h"
#include "engine/layout/text.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/text/label.h"
#include "game/framework/EventLayer.h"
#include "game/framework/MyDialog.h"
#include "game_common/gl_environment.h"

using namespace engine;

namespace {

TEST_F(ScreenTest, ClicksReachTouchEndWithTheRightSound) {
    StudioLayer* layout = screen->studioLayer;
    tap(layout->getNodeByName("btn_plain"));
    tap(layout->getNodeByName("btn_sound"));
    EXPECT_EQ(screen->clicked, (std::vector<std::string>{"btn_plain", "btn_sound"}));
    // Two taps but one general sound: btn_sound plays its own file instead of the general one, not
    // on top of it.
    EXPECT_EQ(plays(StudioLayer::generalBtnSound), 1u);   // only for the button without its own
    EXPECT_EQ(plays("sound/own.mp3"), 1u);
    // The press squash runs under its tag on the pressed button.
    auto* events = Director::getInstance()->getEventDispatcher();
    Node* plain = layout->getNodeByName("btn_plain");
    // Vec2::ZERO in anchor-relative space is the button's anchor point, so the touch lands on the
    // button wherever the layout puts it.
    events->dispatchTouch(TouchPhase::Began, 0, plain->convertToWorldSpaceAR(Vec2::ZERO));
    EXPECT_NE(plain->getActionByTag(StudioLayer::pressJellyTag), nullptr);
    // Closes touch 0, which would otherwise still be down when the test ends.
    events->dispatchTouch(TouchPhase::Cancelled, 0, Vec2::ZERO);
}

// The lock has to stop the sound as well as the click; a button that clicks audibly but does
// nothing would fail here.
TEST_F(ScreenTest, LockedLayoutIgnoresTaps) {
    screen->studioLayer->setIsChange(true);
    tap(screen->studioLayer->getNodeByName("btn_plain"));
    EXPECT_TRUE(screen->clicked.empty());
    EXPECT_EQ(plays(StudioLayer::generalBtnSound), 0u);
}

TEST_F(ScreenTest, NextButtonGetsItsAttentionLoop) {
    Node* next = screen->studioLayer->getNodeByName("btn_next");
    EXPECT_EQ(next->getNumberOfRunningActions(), 1u);
    // 150 frames: 120 cover the pause and the other 30 reach into the swelling.
    step(60 * 2 + 30);
    EXPECT_GT(next->getScale(), 1.0f);   // swelling after the 2 s pause
}

// Starting a second action drops the first one's callback for good. It is neither called early at
// the switch nor late, when "long" would have ended.
TEST_F(ScreenTest, SecondPlayActionCallbackReplacesTheFirst) {
    StudioLayer* layout = screen->studioLayer;
    int first = 0, second = 0;
    layout->playAction("long", [&] { ++first; });
    step(5);
    layout->playAction("short", [&] { ++second; });
    step(80);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // The count staying at 1 shows that a callback belongs to a single playAction call and is not
    // kept for the next one.
    layout->playAction("short");   // no callback: nothing more runs
    step(20);
    EXPECT_EQ(second, 1);
}

// A layer is created even when its file cannot be loaded, and each call on it must return a
// neutral answer: null, -1 or Vec2::ZERO. The playAction callback is dropped, so code must not
// wait for it on such a layer.
TEST_F(ScreenTest, MissingLayoutIsASilentNoOp) {
    StudioLayer* empty = StudioLayer::create("no/such/file.csb");
    ASSERT_NE(empty, nullptr);
    screen->addChild(empty);
    bool ran = false;
    empty->playAction("in", [&] { ran = true; });
    step(30);
    EXPECT_FALSE(ran);
    EXPECT_EQ(empty->getNodeByName("btn_plain"), nullptr);
    EXPECT_EQ(empty->playNodeSound("btn_sound"), -1);
    EXPECT_EQ(empty->getPosinWord("x"), Vec2::ZERO);
    empty->changeNode("x", std::string("missing.png"));
    // -1 also stands for a node that exists but has no sound of its own, so it does not prove that
    // the node is absent.
    EXPECT_EQ(screen->studioLayer->playNodeSound("btn_plain"), -1);
    EXPECT_GT(screen->studioLayer->playNodeSound("btn_sound"), 0);
}

TEST_F(ScreenTest, LargeScreensLayTheSharpBackgroundOverTheNormalOne) {
    requireGL();
    const std::string normal = game_testing::writePicture("bg.png", 40, 20, {0, 0, 255, 255});
    game_testing::writePicture("bg_h.png", 80, 40, {0, 255, 0, 255});
    const std::string noTwin = game_testing::writePicture("plain.png", 40, 20, {0, 0, 255, 255});
    struct Case { float w, h; std::string picture; bool swapped; };
    // Both orientations of 2048 by 1536 count as large, while 1920 by 1080 does not despite its
    // width. The last case has the size but no "_h" picture beside it, so nothing may be added.
    const Case cases[] = {{2048, 1536, normal, true},
                          {1536, 2048, normal, true},
                          {1920, 1080, normal, false},
                          {2048, 1536, noTwin, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " " + c.picture);
        Director::getInstance()->setFrameSize(c.w, c.h);
        BaseStepLayer* other = BaseStepLayer::create();
        other->studioLayer = StudioLayer::create();
        other->addChild(other->studioLayer);
        Sprite* bg = Sprite::create(c.picture);
        ASSERT_NE(bg, nullptr);
        bg->setName("bg");
        other->studioLayer->addChild(bg);
        // The background must already be in the layout under the name "bg" at this point, because
        // the exchange happens on entering and not when the sprite is added.
        scene->addChild(other);   // entering swaps
        ASSERT_EQ(bg->getChildrenCount(), c.swapped ? 1u : 0u);
        if (c.swapped) {
            auto* sharp = dynamic_cast<Sprite*>(bg->getChildren().front());
            ASSERT_NE(sharp, nullptr);
            EXPECT_NE(sharp->getTexture()->getPath().find("bg_h.png"), std::string::npos);
            // The sharp picture is 80 by 40 and the normal one 40 by 20, so half scale covers it
            // exactly, and 20, 10 is the centre of the normal one.
            EXPECT_FLOAT_EQ(sharp->getScale(), 0.5f);
            EXPECT_EQ(sharp->getPosition(), (Vec2{20, 10}));
        }
        // The normal sprite keeps its own texture; the sharp one is only a child on top of it.
        EXPECT_EQ(bg->getTexture()->getPath(), Sprite::create(c.picture)->getTexture()->getPath());
        other->removeFromParent();
    }
    // The Director is shared by the whole test program, so the last case's frame size would carry
    // over to later tests.
    Director::getInstance()->setFrameSize(960, 640);
}

TEST_F(ScreenTest, EventLayerReportsEveryTouchThatBeganOnIt) {
    EventLayer* layer = EventLayer::create();
    layer->setContentSize({200, 100});
    layer->setPosition(400, 300);
    layer->setTag(7);
    std::vector<int> tags;
    layer->touchEndCallback = [&](EventLayer* l, int tag, Touch*) {
        EXPECT_EQ(l, layer);
        tags.push_back(tag);
    };
    scene->addChild(layer);
    EXPECT_EQ(layer->getOpacity(), 125);
    auto* events = Director::getInstance()->getEventDispatcher();
    struct Case { Vec2 began, ended; bool visible, enabled; size_t reports; };
    // The layer covers 400 to 600 across and 300 to 400 up. So 401, 301 is just inside its corner
    // and 399, 350 is one point outside its left edge.
    const Case cases[] = {
        {{500, 350}, {500, 350}, true, true, 1},
        {{401, 301}, {900, 600}, true, true, 1},    // ends wherever it likes
        {{399, 350}, {500, 350}, true, true, 0},    // began beside it
        {{500, 350}, {500, 350}, false, true, 0},
        {{500, 350}, {500, 350}, true, false, 0},
    };
    for (const auto& c : cases) {
        // The sum gives each case its own number: 1000, 1301, 899, 2000 and 3000.
        SCOPED_TRACE(c.began.x + c.ended.x + (c.visible ? 0 : 1000) + (c.enabled ? 0 : 2000));
        tags.clear();
        layer->setVisible(c.visible);
        layer->setTouchEnable(c.enabled);
        events->dispatchTouch(TouchPhase::Began, 0, c.began);
        events->dispatchTouch(TouchPhase::Ended, 0, c.ended);
        // The round brackets matter: they build c.reports copies of the tag 7, one or none, where
        // braces would list two separate values.
        EXPECT_EQ(tags, std::vector<int>(c.reports, 7));
    }

    // Over a button it swallows the touch unless told otherwise.
    layer->setVisible(true);
    layer->setTouchEnable(true);
    // At the origin the layer lies over btn_plain, so the same tap can be tried with and without
    // swallowing.
    layer->setPosition(0, 0);
    tap(screen->studioLayer->getNodeByName("btn_plain"));
    EXPECT_TRUE(screen->clicked.empty());
    layer->setSwallowTouche(false);
    tap(screen->studioLayer->getNodeByName("btn_plain"));
    EXPECT_EQ(screen->clicked, (std::vector<std::string>{"btn_plain"}));
}

TEST_F(ScreenTest, ChangeNodeGivesEachKindOfNodeTheNewPicture) {
    requireGL();
    const std::string before = game_testing::writePicture("before.png", 8, 8, {9, 9, 9, 255});
    const std::string after = game_testing::writePicture("after.png", 12, 6, {200, 9, 9, 255});
    // Loading the picture into the cache first gives one pointer to compare with. The path and
    // sprite variants must end up with this same texture, not a second copy of the file.
    Texture2D* fresh = TextureCache::getInstance().addImage(after);
    ASSERT_NE(fresh, nullptr);
    // Finds the texture a node really draws. Buttons and image views draw through an inner sprite,
    // so casting the node itself is not enough. For a button it also checks that the pressed look
    // changed along with the normal one and that no old disabled picture remains.
    auto shown = [](Node* node) -> Texture2D* {
        Sprite* s = dynamic_cast<Sprite*>(node);
        if (auto* b = dynamic_cast<Button*>(node)) {
            EXPECT_EQ(b->getRendererClicked()->getTexture(), b->getRendererNormal()->getTexture());
            EXPECT_TRUE(!b->getRendererDisabled() || !b->getRendererDisabled()->getTexture());
            s = b->getRendererNormal();
        }
        if (auto* v = dynamic_cast<ImageView*>(node)) s = v->getVirtualRenderer();
        return s ? s->getTexture() : nullptr;
    };
    // Each round uses another changeNode overload: 0 passes a path, 1 a texture and 2 a sprite.
    for (int argument = 0; argument < 3; ++argument) {
        SCOPED_TRACE(argument);
        StudioLayer* layout = StudioLayer::create();
        screen->addChild(layout);
        Node* nodes[] = {Sprite::create(before), ImageView::create(before),
                         Button::create(before, before, before)};
        const char* names[] = {"sprite", "view", "button"};
        for (int i = 0; i < 3; ++i) {
            nodes[i]->setName(names[i]);
            layout->addChild(nodes[i]);
            switch (argument) {
                case 0: layout->changeNode(names[i], after); break;
                case 1: layout->changeNode(names[i], fresh); break;
                default: layout->changeNode(names[i], Sprite::create(after)); break;
            }
            EXPECT_EQ(shown(nodes[i]), fresh) << names[i];
        }
        // A name that matches no node is ignored.
        layout->changeNode("nobody", after);
        layout->changeNode("sprite", std::string("missing.png"));   // keeps what it shows
        EXPECT_EQ(shown(nodes[0]), fresh);
        layout->removeFromParent();
    }
}

// Collects dialog results in the order they arrive, so a test can check both the value and that it
// came exactly once. The yes button gives 0 and the back key 1.
class DialogTest : public ScreenTest {
protected:
    // The scene holds the dialog, which removes itself on closing. A test that reads the pointer
    // after that must hold a RefPtr of its own.
    MyDialog* open() {
        MyDialog* d = MyDialog::create("Do you want to start over?", fixtureLayout("dialog.csb"));
        d->dialogCallback = [this](MyDialog*, int r) { results.push_back(r); };
        scene->addChild(d);
        return d;
    }
    std::vector<int> results;
};

// Every message the game shows in a dialog, in both of the game's dialog layouts: the whole
// text fits the text box (no last line cut off); a short one keeps the layout's type size.
TEST_F(DialogTest, EveryMessageFitsItsTextBox) {
    const char* messages[] = {
        "Do you want to start over with a new game?",
        "Are you sure you want to exit this game?",
        "Are you sure you want to reset?",
        "Image was saved to your Camera Roll!",
        "Failed, Please enable photo access in Privacy Setting!",
        "You have no access to the camera. Please check your device settings and try again",
        "Image was unable to be saved. Please check your device settings and try again.",
    };
    for (const char* layout : {"pop_ok.csb", "pop_yesno.csb"}) {
        for (const char* message : messages) {
            SCOPED_TRACE(std::string(layout) + ": " + message);
            const std::string file = GLIMMER_SOURCE_DIR "/content/layouts/" + std::string(layout);
            MyDialog* d = MyDialog::create(message, file);
            ASSERT_NE(d, nullptr);
            auto* text = dynamic_cast<Text*>(d->getNodeByName(MyDialog::lableName));
            ASSERT_NE(text, nullptr);
            Label* label = text->getVirtualRenderer();
            const Size box = label->getDimensions();
            ASSERT_GT(box.height, 0);
            // The same text, font, size and width but height 0, which leaves the height open. The
            // label then grows to the full text, and its height shows whether the box would cut
            // anything off.
            RefPtr<Label> whole(Label::createWithTTF(message, label->getFontFile(),
                                                     label->getFontSize(), Size(box.width, 0)));
            EXPECT_LE(whole->getContentSize().height, box.height);
            EXPECT_GE(label->getFontSize(), MyDialog::kSmallestFontSize);
            // The first four messages have 42, 40, 31 and 36 characters and must keep size 30. The
            // fifth has 54, so from there on the type may shrink, down to kSmallestFontSize.
            if (std::string(message).size() < 45) {
                EXPECT_EQ(label->getFontSize(), 30);   // short: the layout's own size
            }
        }
    }
}

TEST_F(DialogTest, BackKeyClosesOnlyTheDialogThenReachesTheScreen) {
    MyDialog* dialog = open();
    RefPtr<MyDialog> keep(dialog);   // looked at after it removed itself
    auto* text = dynamic_cast<Text*>(dialog->getNodeByName(MyDialog::lableName));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Do you want to start over?");
    step(2);
    back();                         // still animating in: ignored, but consumed
    // Enough frames for the opening to finish: a key press that was merely postponed would show up
    // in results here.
    step(30);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(screen->backs, 0);
    back();                         // open: closes with result 1
    EXPECT_EQ(screen->backs, 0);
    step(30);
    EXPECT_EQ(results, (std::vector<int>{1}));
    EXPECT_EQ(dialog->getParent(), nullptr);
    back();
    EXPECT_EQ(screen->backs, 1);
}

TEST_F(DialogTest, TwoQuickPressesCloseOnce) {
    MyDialog* dialog = open();
    step(30);
    tap(dialog->getNodeByName(MyDialog::yesName));
    // No frame runs between the two taps, so the dialog is still there and its buttons can still
    // be found.
    tap(dialog->getNodeByName(MyDialog::noName));   // locked while closing
    step(30);
    EXPECT_EQ(results, (std::vector<int>{0}));
    EXPECT_TRUE(screen->clicked.empty());           // the screen behind heard nothing
}

TEST_F(DialogTest, ButtonsAreLockedWhileTheBackKeyClosesTheDialog) {
    MyDialog* dialog = open();
    RefPtr<MyDialog> keep(dialog);
    step(30);
    back();                                          // closing with "no"
    tap(dialog->getNodeByName(MyDialog::yesName));   // too late: the dialog is going
    back();
    step(30);
    EXPECT_EQ(results, (std::vector<int>{1}));
    // The second back press came while the dialog was still closing, so the dialog consumed it
    // although it added no result.
    EXPECT_EQ(screen->backs, 0);
}

TEST_F(DialogTest, DialogWithoutLayoutStillCloses) {
    MyDialog* d = MyDialog::create("?", "missing.csb");
    d->dialogCallback = [this](MyDialog*, int r) { results.push_back(r); };
    scene->addChild(d);
    step(2);
    back();
    // Checked without stepping a frame: with no layout to animate, the result arrives during the
    // key press itself.
    EXPECT_EQ(results, (std::vector<int>{1}));
    back();
    EXPECT_EQ(screen->backs, 1);
}

}  // namespace
