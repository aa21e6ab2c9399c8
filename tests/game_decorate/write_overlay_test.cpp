// The writing overlay on its built layout and pictures, over a stand-in box screen: the panel
// popping out of the sticker with input off, the back key, pens and their colours, what is
// handed over on confirm and cancel, the pen check box closing and reopening the pens, reset.
// Skipped without built content. With GLIMMER_WRITE_SHOTS=<dir> a written tag is saved there.

#include <gtest/gtest.h>

#include <cstdlib>

#include "decorate_fixture.h"
#include "engine/layout/checkbox.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "game/data/FoodData.h"
#include "game/decorate/EventSprite.h"
#include "game/decorate/MakeSignatureReader.h"
#include "game/decorate/MyScollView.h"
#include "game/decorate/ScribbleSauce.h"
#include "game/decorate/WriteLayer.h"
#include "game/framework/EventLayer.h"
#include "game/framework/MyDialog.h"
#include "game/framework/StudioLayer.h"

using namespace engine;
using namespace decorate_testing;

namespace {

const std::string kContent = GLIMMER_BINARY_DIR "/content/";
bool haveContent() { return std::filesystem::exists(kContent + "studio/writeLayer.csb"); }

const Vec2 kSticker{800, 170};

// The screen under the overlay: it only counts the back key presses that reach it.
class BoxStandIn : public BaseStepLayer {
public:
    static BoxStandIn* create() {
        auto* s = new BoxStandIn();
        s->init();
        return static_cast<BoxStandIn*>(s->autorelease());
    }
    bool onBack() override {
        ++backs;
        return true;
    }
    int backs = 0;
};

struct Handed {
    int calls = 0;
    Node* node = nullptr;
    bool written = false;
    std::string name;
    bool stillOpen = false;   // the overlay was still in the scene, so the tag can be drawn
};

class WriteTest : public SceneTest {
protected:
    void SetUp() override {
        if (!haveContent()) GTEST_SKIP() << "no built content";
        SceneTest::SetUp();
        auto& files = FileUtils::getInstance();
        oldRoot = files.getContentRoot();
        oldPaths = files.getSearchPaths();
        files.setContentRoot(kContent);
        files.setSearchPaths({kContent + "studio/"});
        MakeSignatureReader::getInstance()->load();
        FoodData::setFood(1);
        box = BoxStandIn::create();
        scene->addChild(box);
        step(2);
    }
    void TearDown() override {
        if (!haveContent()) return;
        events()->setEnabled(true);
        auto& files = FileUtils::getInstance();
        files.setContentRoot(oldRoot);
        files.setSearchPaths(oldPaths);
        FoodData::iconNumCache.clear();
        SceneTest::TearDown();
    }
    static void seconds(float s) { step(int(s * 60 + 0.5f)); }

    // Opens the overlay over the box screen the way the box screen does, and lets it settle.
    WriteLayer* open(float settle = 2.0f) {
        w = WriteLayer::create();
        EXPECT_NE(w, nullptr);
        box->addChild(w, 300);
        w->writeDone = [this](Node* n, bool written, const std::string& name) {
            ++handed.calls;
            handed.node = n;
            handed.written = written;
            handed.name = name;
            handed.stillOpen = w->getParent() == box && n->isRunning();
        };
        w->showOperate(kSticker);
        seconds(settle);
        return w;
    }
    Node* n(const std::string& name) const { return w->studioLayer->getNodeByName(name); }
    static Vec2 centreOf(Node* node) {
        const Size& s = node->getContentSize();
        return node->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    void tapNode(const std::string& name) {
        ASSERT_NE(n(name), nullptr) << name;
        tapAt(centreOf(n(name)));
        step(1);
    }
    void pickPen(int index) {
        ASSERT_LT(size_t(index), w->iconList->items.size());
        tapAt(centreOf(w->iconList->items[size_t(index)].get()));
        step(1);
    }
    // A world point of the tag area, (fx, fy) in fractions of its size.
    Vec2 onTag(float fx, float fy) const {
        const Size& s = w->renderLayer->getContentSize();
        return w->renderLayer->convertToWorldSpace({fx * s.width, fy * s.height});
    }
    // A finger drawn from a to b in `moves` moves, one frame each.
    void stroke(Vec2 a, Vec2 b, int moves = 20) {
        touch(TouchPhase::Began, a);
        for (int i = 1; i <= moves; ++i) {
            touch(TouchPhase::Moved, a + (b - a) * (float(i) / moves));
            step(1);
        }
        touch(TouchPhase::Ended, b);
        step(1);
    }
    // The drawing's pixel under a world point (transparent without a drawing).
    Color4B inkAt(const Image& ink, Vec2 world) const {
        Vec2 p = w->renderLayer->convertToNodeSpace(world);
        return at(ink, int(p.x), int(p.y));
    }
    static Color4B penColour(int i) {
        Color3B c = MakeSignatureReader::getInstance()->getPenColor(i);
        return {c.r, c.g, c.b, 255};
    }
    bool penSoundPlaying() const {
        for (const auto& r : audio->recordsOf("playEffect"))
            if (r.path == "sound/General/pen_drawing.mp3" && audio->isEffectPlaying(r.id)) return true;
        return false;
    }
    MyDialog* dialog() const {
        for (Node* child : scene->getChildren())
            if (auto* d = dynamic_cast<MyDialog*>(child)) return d;
        return nullptr;
    }

    std::string oldRoot;
    std::vector<std::string> oldPaths;
    BoxStandIn* box = nullptr;
    WriteLayer* w = nullptr;
    Handed handed;
};

TEST_F(WriteTest, PopsOutOfTheStickerWithInputOffThenOpensThePensByItself) {
    requireRenderer();
    ASSERT_NE(dynamic_cast<WriteLayer*>(DynObject::createDynObject("WriteLayer")), nullptr);
    open(0);
    Node* panel = n("container");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(plays("sound/general/pop_up_open.mp3"), 1u);
    EXPECT_FALSE(events()->isEnabled());
    EXPECT_FLOAT_EQ(panel->getScaleX(), 0);
    EXPECT_EQ(w->panelStart, panel->getParent()->convertToNodeSpace(kSticker));
    EXPECT_EQ(w->panelHome, (Vec2{480, 320}));
    EXPECT_FALSE(n("wirteUI")->isVisible());

    seconds(0.6f);
    EXPECT_FALSE(events()->isEnabled());
    seconds(0.15f);   // the panel has arrived: controls grow in, input is back
    EXPECT_TRUE(events()->isEnabled());
    EXPECT_TRUE(n("wirteUI")->isVisible());
    EXPECT_EQ(panel->getPosition(), w->panelHome);
    EXPECT_LT(n("btn_close")->getScaleX(), 1.0f);
    EXPECT_TRUE(w->currentCategory.empty());
    EXPECT_TRUE(n("finger")->isVisible());

    seconds(0.3f);   // the last control has grown: the pen category opens
    EXPECT_EQ(w->currentCategory, "pencil");
    EXPECT_EQ(w->iconList->items.size(), FoodData::getIconPath("pencil").size());
    EXPECT_EQ(plays(BaseDecorationLayer::kSelectSound), 1u);
    EXPECT_FALSE(n("finger")->isVisible());
    EXPECT_FALSE(n("circle")->isVisible());
    EXPECT_EQ(w->penCanvas, nullptr);   // nothing draws before a pen is chosen
}

TEST_F(WriteTest, BackKeyDoesNothingWhileOpenAndReachesTheScreenOnceClosed) {
    requireRenderer();
    open();
    events()->dispatchKeyReleased(KeyCode::BACK);
    step(1);
    EXPECT_EQ(box->backs, 0);
    EXPECT_EQ(w->getParent(), box);
    EXPECT_TRUE(n("wirteUI")->isVisible());

    RefPtr<WriteLayer> keep(w);
    tapNode("btn_close");
    EXPECT_FALSE(events()->isEnabled());   // no input while the panel shrinks
    EXPECT_FALSE(n("wirteUI")->isVisible());
    seconds(0.7f);
    EXPECT_FALSE(events()->isEnabled());
    EXPECT_EQ(w->getParent(), box);
    seconds(0.2f);
    EXPECT_EQ(w->getParent(), nullptr);   // gone, input handed back
    EXPECT_TRUE(events()->isEnabled());
    EXPECT_EQ(handed.calls, 0);           // a cancel hands nothing over
    Node* panel = n("container");
    EXPECT_NEAR(panel->getScaleX(), WriteLayer::kCloseScale, 1e-4);
    EXPECT_EQ(panel->getPosition(), w->panelStart);

    events()->dispatchKeyReleased(KeyCode::BACK);
    step(1);
    EXPECT_EQ(box->backs, 1);
}

TEST_F(WriteTest, ASecondPenKeepsTheDrawingAndColoursOnlyLaterStrokes) {
    requireRenderer();
    open();
    pickPen(0);
    ASSERT_NE(w->penCanvas, nullptr);
    EXPECT_EQ(w->penCanvas->getParent(), w->renderLayer);
    EXPECT_TRUE(w->penCanvas->isDrawing());
    ASSERT_NE(w->penSprite, nullptr);
    Texture2D* firstPen = w->penSprite->getTexture();
    stroke(onTag(0.2f, 0.3f), onTag(0.6f, 0.3f));

    pickPen(3);
    ScribbleSauce* canvas = w->penCanvas;
    EXPECT_NE(w->penSprite->getTexture(), firstPen);   // the same pen sprite, new picture
    stroke(onTag(0.2f, 0.7f), onTag(0.6f, 0.7f));
    EXPECT_EQ(w->penCanvas, canvas);                   // one drawing for both colours

    Image ink = canvas->getCanvas()->newImage();
    EXPECT_TRUE(near(inkAt(ink, onTag(0.4f, 0.3f)), penColour(0), 6));
    EXPECT_TRUE(near(inkAt(ink, onTag(0.4f, 0.7f)), penColour(3), 6));
    EXPECT_EQ(inkAt(ink, onTag(0.4f, 0.5f)).a, 0);
    EXPECT_EQ(inkAt(ink, onTag(0.9f, 0.3f)).a, 0);
    // The pen lies where the finger was lifted.
    Vec2 tip = w->penSprite->getParent()->convertToNodeSpace(onTag(0.6f, 0.7f));
    EXPECT_NEAR(w->penSprite->getPositionX(), tip.x, 0.01);
    EXPECT_NEAR(w->penSprite->getPositionY(), tip.y, 0.01);
}

TEST_F(WriteTest, ConfirmHandsOverTheTagAndWhetherSomethingWasWrittenInsideIt) {
    requireRenderer();
    enum Draw { kNothing, kInside, kOutsideOnly, kEndsOutside };
    struct Case {
        const char* what;
        Draw draw;
        bool written;
    } cases[] = {
        {"no pen used", kNothing, false},
        {"a stroke on the tag", kInside, true},
        {"a stroke beside the tag only", kOutsideOnly, false},
        {"a stroke leaving the tag", kEndsOutside, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        handed = {};
        open();
        RefPtr<WriteLayer> keep(w);
        if (c.draw != kNothing) pickPen(1);
        // Beside the tag, above the pen tray: still on the panel's board.
        Vec2 beside = onTag(0.2f, -0.1f), besideToo = onTag(0.7f, -0.1f);
        if (c.draw == kInside) stroke(onTag(0.3f, 0.5f), onTag(0.7f, 0.5f));
        if (c.draw == kOutsideOnly) stroke(beside, besideToo);
        if (c.draw == kEndsOutside) {
            touch(TouchPhase::Began, onTag(0.5f, 0.5f));
            touch(TouchPhase::Moved, onTag(0.5f, 0.6f));
            EXPECT_TRUE(penSoundPlaying());
            touch(TouchPhase::Moved, beside);
            EXPECT_FALSE(penSoundPlaying());   // the sound stops as the finger leaves the tag
            touch(TouchPhase::Ended, beside);
        }
        EXPECT_FALSE(penSoundPlaying());
        EXPECT_EQ(w->loopSoundId, -1);
        tapNode("btn_sure");
        EXPECT_EQ(handed.calls, 0);   // only once the panel is back in the sticker
        seconds(0.9f);
        EXPECT_EQ(handed.calls, 1);
        EXPECT_EQ(handed.node, w->renderLayer);
        EXPECT_EQ(handed.written, c.written);
        EXPECT_EQ(handed.name, WriteLayer::kPattern);
        EXPECT_TRUE(handed.stillOpen);
        EXPECT_EQ(w->getParent(), nullptr);
        EXPECT_TRUE(events()->isEnabled());
    }
}

TEST_F(WriteTest, ThePenBoxTappedTwiceClosesThePensAndStopsDrawingAThirdTapReopens) {
    requireRenderer();
    open();
    pickPen(2);
    stroke(onTag(0.2f, 0.5f), onTag(0.4f, 0.5f));
    auto* pencil = dynamic_cast<CheckBox*>(n("pencil"));
    ASSERT_NE(pencil, nullptr);
    EXPECT_EQ(w->getChooser().getContainer(), n("chooseBg"));

    tapNode("pencil");   // the pens open afresh; the pen is put away
    EXPECT_EQ(w->getChooser().getSelected(), pencil);
    EXPECT_TRUE(pencil->isSelected());
    EXPECT_EQ(w->penSprite, nullptr);
    EXPECT_FALSE(w->penCanvas->isDrawing());
    seconds(1.5f);

    tapNode("pencil");   // the pens close
    EXPECT_EQ(w->getChooser().getSelected(), nullptr);
    EXPECT_FALSE(pencil->isSelected());
    EXPECT_TRUE(w->backgroundName.empty());
    seconds(1.0f);
    EXPECT_FALSE(n("iconBg")->isVisible());
    stroke(onTag(0.2f, 0.8f), onTag(0.8f, 0.8f));   // draws nothing now
    Image ink = w->penCanvas->getCanvas()->newImage();
    EXPECT_EQ(inkAt(ink, onTag(0.5f, 0.8f)).a, 0);
    EXPECT_TRUE(near(inkAt(ink, onTag(0.3f, 0.5f)), penColour(2), 6));   // the earlier stroke stays

    tapNode("pencil");   // back again
    EXPECT_EQ(w->getChooser().getSelected(), pencil);
    seconds(1.5f);
    EXPECT_TRUE(n("iconBg")->isVisible());
    EXPECT_EQ(w->iconList->items.size(), FoodData::getIconPath("pencil").size());
    EXPECT_EQ(plays(BaseDecorationLayer::kSelectSound), 5u);   // opening, the pen, three taps
}

TEST_F(WriteTest, ResetWipesTheTagAndDrawingNeedsANewPen) {
    requireRenderer();
    open();
    pickPen(4);
    stroke(onTag(0.2f, 0.5f), onTag(0.8f, 0.5f));
    ASSERT_TRUE(w->written);

    tapNode("btn_delete");
    seconds(0.5f);
    MyDialog* question = dialog();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->message, "Are you sure you want to reset?");
    question->clickBtn(dynamic_cast<Widget*>(question->getNodeByName(MyDialog::yesName)));
    seconds(1.0f);

    EXPECT_FALSE(w->written);
    EXPECT_EQ(w->penCanvas, nullptr);
    EXPECT_EQ(w->penSprite, nullptr);
    EXPECT_EQ(w->selectedMark->getParent(), nullptr);
    EXPECT_TRUE(w->backgroundName.empty());
    EXPECT_EQ(plays("sound/Sound/reset.mp3"), 1u);
    ASSERT_EQ(w->renderLayer->getChildrenCount(), 2u);   // the tag picture and the touch layer
    for (Node* child : w->renderLayer->getChildren())
        EXPECT_TRUE(child == w->bgSprite || child == w->getTouchLayer());

    stroke(onTag(0.2f, 0.5f), onTag(0.8f, 0.5f));   // no pen in hand: nothing is written
    EXPECT_FALSE(w->written);
    EXPECT_EQ(w->penCanvas, nullptr);
    pickPen(0);
    ASSERT_NE(w->penCanvas, nullptr);
    stroke(onTag(0.2f, 0.5f), onTag(0.8f, 0.5f));
    EXPECT_TRUE(w->written);
    Image ink = w->penCanvas->getCanvas()->newImage();
    EXPECT_TRUE(near(inkAt(ink, onTag(0.5f, 0.5f)), penColour(0), 6));
}

// A few strokes in several colours on the tag, over the box screen's dimmed background, on a
// 3:2 and a wide screen; the panel half-way out of the sticker is saved too.
TEST_F(WriteTest, WrittenTagLooksRight) {
    requireRenderer();
    const char* dir = std::getenv("GLIMMER_WRITE_SHOTS");
    auto draw = [&](const std::string& name) {
        const Size& visible = Director::getInstance()->getVisibleSize();
        RefPtr<RenderTexture> frame(RenderTexture::create(int(visible.width), int(visible.height)));
        EXPECT_NE(frame, nullptr);
        if (!frame) return Image();
        frame->clear(0.56f, 0.89f, 0.96f, 1);
        frame->renderNode(scene);
        Image image = frame->newImage();
        if (dir) {
            std::filesystem::create_directories(dir);
            image.saveToFile(std::string(dir) + "/" + name);
        }
        return image;
    };
    for (int width : {960, 1136}) {
        SCOPED_TRACE(width);
        auto* director = Director::getInstance();
        director->setFrameSize(float(width), 640);
        director->setDesignResolutionSize(float(width), 640, ResolutionPolicy::SHOW_ALL);
        std::string size = std::to_string(width) + "x640";
        open(0.35f);
        draw("opening-" + size + ".png");
        seconds(2.0f);
        const float waves[][3] = {{0.25f, 0, 0}, {0.45f, 2, 1}, {0.65f, 4, 2}, {0.82f, 5, 3}};   // pens in view
        for (const auto& wv : waves) {
            pickPen(int(wv[1]));
            touch(TouchPhase::Began, onTag(0.12f, wv[0]));
            for (int k = 1; k <= 40; ++k) {
                float fx = 0.12f + 0.8f * k / 40;
                touch(TouchPhase::Moved, onTag(fx, wv[0] + 0.06f * std::sin(k / 3.0f + wv[2])));
                step(1);
            }
            touch(TouchPhase::Ended, onTag(0.92f, wv[0]));
            step(1);
        }
        seconds(0.5f);
        Image image = draw("written-tag-" + size + ".png");
        // The middle of the first wave, as drawn on the screen.
        Vec2 mid = onTag(0.52f, 0.25f + 0.06f * std::sin(20 / 3.0f));
        EXPECT_TRUE(near(at(image, int(mid.x), int(mid.y)), penColour(0), 12));
        w->removeFromParent();
        step(1);
    }
}

}  // namespace
