// The box decoration screen on small layouts and pictures written for the test: candies
// falling into the box's outline, box choices with and without a front picture, stickers and
// their writing overlay, the pen inside the box, the extra slots of the lollipop box, the
// pictures saved for the later screens and the screens pushed from the finishing dialog.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "decorate_fixture.h"
#include "game_common/frame_drawing.h"
#include "engine/layout/image_view.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/render/clipping_node.h"
#include "engine/render/picture_saver.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "game/components/TouchMoveRote.h"
#include "game/data/FoodData.h"
#include "game/decorate/CandyBoxDecoration.h"
#include "game/decorate/CandyDecoration.h"
#include "game/decorate/EventSprite.h"
#include "game/decorate/MyScollView.h"
#include "game/decorate/ScribbleSauce.h"
#include "game/decorate/WriteLayer.h"
#include "game/framework/MyDialog.h"
#include "game/framework/NodeHelper.h"
#include "game/framework/StudioLayer.h"
#include "game/share/CameraLayer.h"
#include "game/share/EatLayer.h"
#include "game/share/MainThreadCall.h"
#include "game/share/RuntimePermissionManager.h"
#include "game_share/fake_bridge.h"

using namespace engine;
using namespace decorate_testing;
namespace fs = std::filesystem;

namespace {

// Tests the box screen on content it writes itself, so that sizes, colours and positions are known
// and can be compared exactly. The suite set-up writes layouts and plain coloured pictures into a
// temporary folder once; each test then opens the screen for one kind in a physics scene and lets
// time run until the panel has landed. From there the helpers choose icons, press "next" or send
// touches, and the checks read the node tree, the physics bodies, the recorded sounds and the
// saved files. Most waits are tied to the screen's timing, so changing a delay there shifts what
// these tests see.
const Color4B kBoxColour{200, 120, 60, 255};
const Color4B kOtherBox{60, 120, 200, 255};
const Color4B kCandyColour{30, 200, 60, 255};
const Color4B kClear{0, 0, 0, 0};

// Fills the whole picture with one colour or, for a disc, just the circle with half the height as
// its radius, leaving the rest clear. Missing folders are made first, so callers can pass a nested
// name.
void picture(const fs::path& root, const std::string& name, int w, int h, Color4B c, bool disc = false) {
    fs::create_directories((root / name).parent_path());
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Measures from the middle of the pixel. In a 40 x 40 disc the corner pixel is 19.5
            // away both ways, 760.5 squared against 400, and stays clear.
            const float dx = x + 0.5f - w / 2.0f, dy = y + 0.5f - h / 2.0f;
            const bool inside = !disc || dx * dx + dy * dy <= (w / 2.0f) * (h / 2.0f);
            image.setPixel(x, y, inside ? c : kClear);
        }
    image.saveToFile((root / name).string());
}

void text(const fs::path& path, const std::string& body) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // when the function returns.
    std::ofstream(path) << body;
}

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // word is not replaced again.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// The two animations last four frames each, so the 0.1 seconds that nextUntil waits after a press,
// six frames, outlast either one.
const char* const kUiLayout = R"({"version": 1, "designSize": [960, 640],
 "root": {"kind": "node", "name": "Scene", "size": [960, 640], "children": [
  {"kind": "panel", "name": "icon_bg", "position": [10, 10], "size": [190, 620],
   "children": [{"kind": "sprite", "name": "dec_icon", "position": [95, 590]}]},
  {"kind": "button", "name": "btn_next", "normal": "btn.png", "position": [900, 60]},
  {"kind": "button", "name": "btn_reset", "normal": "btn.png", "position": [900, 160]},
  {"kind": "sprite", "name": "title", "picture": "btn.png", "position": [480, 600]},
  {"kind": "sprite", "name": "finger", "picture": "hand.png", "position": [480, 300], "visible": false}]},
 "timeline": {"fps": 60, "duration": 12, "animations": [
  {"name": "showIcon", "start": 0, "end": 4}, {"name": "hideIcon", "start": 5, "end": 9}]}})";

// The panel with the box (320 x 320, centre (560, 280) on screen), its front, the lid, the
// drop targets, CONTENTS and the rotate hint.
const char* const kBoxLayout = R"({"version": 1, "designSize": [960, 640],
 "root": {"kind": "node", "name": "Scene", "size": [960, 640], "children": [
  {"kind": "panel", "name": "cotainer", "position": [300, 40], "size": [520, 560], "children": [
   {"kind": "sprite", "name": "box", "picture": "KIND/decoration/box/box0.png", "position": [260, 240]},
   CONTENTS
   {"kind": "sprite", "name": "box1_2", "picture": "KIND/decoration/box/box0_1.png", "position": [260, 240], "zOrder": 5},
   {"kind": "sprite", "name": "lid", "picture": "KIND/decoration/box/box0_1.png", "position": [260, 450], "zOrder": 6},
   {"kind": "node", "name": "sticker", "position": [260, 180]},
   {"kind": "node", "name": "extras", "position": [260, 380]}]},
  {"kind": "sprite", "name": "rotePrompt", "picture": "hand.png", "visible": false}]}})";

// Three slots for the lollipop box. The visible stick marks candy0 as filled, while the hidden
// sticks of candy1 and candy2 mark them as empty. The text ends in a comma because another child
// follows where it is inserted.
const char* const kSlots = R"(
   {"kind": "imageview", "name": "candy0", "picture": "slot.png", "position": [160, 260], "touchEnabled": true,
    "children": [{"kind": "sprite", "name": "stick", "picture": "stick.png", "position": [40, 0]},
                 {"kind": "sprite", "name": "candy", "picture": "slot.png", "position": [40, 40]}]},
   {"kind": "imageview", "name": "candy1", "picture": "slot.png", "position": [260, 260], "rotation": 10,
    "touchEnabled": true,
    "children": [{"kind": "sprite", "name": "stick", "picture": "stick.png", "position": [40, 0], "visible": false},
                 {"kind": "sprite", "name": "candy", "picture": "slot.png", "position": [40, 40]}]},
   {"kind": "imageview", "name": "candy2", "picture": "slot.png", "position": [360, 260], "touchEnabled": true,
    "children": [{"kind": "sprite", "name": "stick", "picture": "stick.png", "position": [40, 0], "visible": false},
                 {"kind": "sprite", "name": "candy", "picture": "slot.png", "position": [40, 40]}]},)";

// Fills in the two placeholders of the box layout: CONTENTS becomes slots or loose candies, and
// KIND becomes the picture folder, so "lollipop" gives "PNG/lollipop/decoration/box/box0.png".
std::string boxLayout(const std::string& kindFolder, bool slots) {
    std::string contents;
    if (slots) {
        contents = kSlots;
    } else {
        // The candies start at height 500, above the box, whose top edge is at 240 + 160 = 400.
        // Their order of 2 puts them between the box and its front at 5.
        for (int i = 0; i < 20; ++i)
            contents += R"({"kind": "sprite", "name": "candy)" + std::to_string(i) +
                        R"(", "picture": "small.png", "position": [260, 500], "zOrder": 2,
              "children": [{"kind": "sprite", "name": "candy", "picture": "small.png", "position": [20, 20]}]},)";
    }
    std::string layout = kBoxLayout;
    replaceAll(layout, "CONTENTS", contents);
    replaceAll(layout, "KIND", "PNG/" + kindFolder);
    return layout;
}

// "in" takes 18 frames, or 0.3 seconds; the tests wait longer than that before they expect the
// dialog to be open.
const char* const kDialogLayout = R"({"version": 1, "designSize": [960, 640],
 "root": {"kind": "node", "name": "Scene", "size": [960, 640], "children": [
  {"kind": "panel", "name": "contanier", "position": [330, 170], "size": [300, 300]},
  {"kind": "button", "name": "btn_share", "normal": "btn.png", "position": [380, 100]},
  {"kind": "button", "name": "btn_next", "normal": "btn.png", "position": [580, 100]}]},
 "timeline": {"fps": 60, "duration": 20, "animations": [{"name": "in", "start": 0, "end": 18}]}})";

// The "bgSprite" is there to be removed: the writing test checks that it is gone once the words
// have been taken over.
const char* const kWriteLayout = R"({"version": 1, "designSize": [960, 640],
 "root": {"kind": "node", "name": "Scene", "size": [960, 640], "children": [
  {"kind": "panel", "name": "container", "position": [480, 320], "size": [400, 300], "children": [
   {"kind": "node", "name": "renderLayer", "position": [200, 150], "size": [200, 100], "children": [
    {"kind": "sprite", "name": "bgSprite", "picture": "btn.png", "position": [100, 50]}]}]}]}})";

// Shares one folder of written content between its tests, while the scene, the fake bridge and the
// search paths are set up afresh for each of them.
class BoxScreenTest : public SceneTest {
protected:
    // Runs once for the suite, as writing this many pictures for every test would be slow. The
    // process id in the folder name keeps runs side by side from sharing it.
    static void SetUpTestSuite() {
        root() = fs::temp_directory_path() / ("glimmer-boxdec-" + std::to_string(::getpid()));
        const fs::path r = root();
        text(r / "DecorationCandyUI.csb", kUiLayout);
        text(r / "ChooseShareEat.csb", kDialogLayout);
        text(r / "writeLayer.csb", kWriteLayout);
        // The layout is named after the candy, but its pictures sit in a folder with a name of its
        // own: "gum dorp" reads from "3jelly gum dorp" and "chocolate drop" from "2chocolate
        // drop".
        text(r / "lollipopBoxDecoration.csb", boxLayout("lollipop", true));
        text(r / "gum dorpBoxDecoration.csb", boxLayout("3jelly gum dorp", false));
        text(r / "chocolate dropBoxDecoration.csb", boxLayout("2chocolate drop", false));
        picture(r, "btn.png", 60, 60, {250, 200, 60, 255});
        picture(r, "hand.png", 40, 40, {255, 255, 255, 255});
        picture(r, "slot.png", 80, 80, {250, 100, 200, 255});
        picture(r, "stick.png", 10, 60, {250, 250, 250, 255});
        picture(r, "small.png", 40, 40, kCandyColour, true);
        picture(r, "ui/decorate/dec_xuanzhong.png", 90, 90, {255, 255, 0, 255});
        picture(r, "PNG/hole_stencilsamllpen.png", 8, 8, {255, 255, 255, 255});
        for (const char* f : {"chocolate", "strawberry", "vanilla", "blueberries", "cherry", "Kiwi-fruit", "apple",
                              "grapes"})
            picture(r, std::string("PNG/3jelly gum dorp/4/") + f + "1.png", 40, 40, kCandyColour, true);
        // Writes a numbered series for one category: a 60 x 60 icon and the picture it stands for,
        // plus a front picture where asked. Category "lid" with index 1 gives "icon/lid/lid1.png"
        // and "lid/lid1.png".
        auto items = [&](const std::string& kindRoot, const std::string& category, int count, int w, int h,
                         Color4B c, bool front) {
            for (int i = 0; i < count; ++i) {
                const std::string n = category + std::to_string(i);
                picture(r, "PNG/" + kindRoot + "/decoration/icon/" + category + "/" + n + ".png", 60, 60, c);
                // Box 0 keeps the given colour and the other boxes get a different one.
                picture(r, "PNG/" + kindRoot + "/decoration/" + category + "/" + n + ".png", w, h, category == "box" && i ? kOtherBox : c);
                // Box 3 has no front picture; the others have a clear one.
                if (front && i != 3)
                    picture(r, "PNG/" + kindRoot + "/decoration/" + category + "/" + n + "_1.png", w, h, kClear);
            }
        };
        for (const char* kind : {"lollipop", "3jelly gum dorp", "2chocolate drop"})
            items(kind, "box", 4, 320, 320, kBoxColour, true);
        // Eleven stickers, because the tests choose index 10 as the one that opens the writing
        // overlay.
        items("2chocolate drop", "sticker", 11, 60, 40, {240, 240, 240, 255}, false);
        items("2chocolate drop", "lid", 2, 200, 60, {90, 40, 160, 255}, false);
        items("2chocolate drop", "cating", 2, 40, 40, kCandyColour, false);
        items("lollipop", "extras", 2, 80, 40, {250, 20, 20, 255}, false);
        items("3jelly gum dorp", "pencil", 3, 30, 60, {20, 20, 20, 255}, false);
        for (int i = 0; i < 3; ++i)
            picture(r, "PNG/lollipop/decoration/icon/pencil/pencil" + std::to_string(i) + ".png", 60, 60,
                    {20, 20, 20, 255});
    }
    static void TearDownTestSuite() { fs::remove_all(root()); }
    // A static inside a function, since the suite set-up and tear-down run without a fixture
    // object and still need the same path.
    static fs::path& root() {
        static fs::path path;
        return path;
    }

    void SetUp() override {
        SceneTest::SetUp();
        FileUtils::getInstance().setSearchPaths({root().string() + "/", GLIMMER_SOURCE_DIR "/content/layouts/"});
        // The screen switches input off while a choice settles. Turning it on here and in TearDown
        // keeps a test that stopped halfway from leaving the next one without touches.
        events()->setEnabled(true);
        bridge = share_testing::FakeBridge::install();
        // The bridge answers on the calling thread, so when the answer comes depends on the frames
        // stepped and not on a second thread.
        bridge->answerFromThread = false;
        MainThreadCall::getInstance()->hook();
    }
    void TearDown() override {
        // The handler is cleared before the scenes go, so a late answer cannot reach a screen that
        // no longer exists.
        RuntimePermissionManager::getInstance()->clearResultHandler();
        while (Director::getInstance()->getSceneStackSize() > 1) Director::getInstance()->popScene();
        step(2);
        SceneTest::TearDown();
        FileUtils::getInstance().setSearchPaths({});
        events()->setEnabled(true);
    }

    // The screen for `kind` in a new physics scene, its panel landed and the first candies dropped.
    CandyBoxDecoration* open(unsigned kind, const std::string& saveName = "candy0.png") {
        // Kind, flavour and file name are static, so they are set and the candy's picture is
        // written before create builds the screen from them.
        FoodData::setFood(kind);
        FoodData::setflavor(2);
        FoodData::setSaveFileName(saveName);
        picture(dir, saveName, 40, 40, kCandyColour, true);
        screen = CandyBoxDecoration::create();
        // The ASSERT macros return without a value and cannot be used in a function with a result,
        // so this one is an EXPECT.
        EXPECT_NE(screen, nullptr);
        Scene* s = Scene::createWithPhysics();
        s->addChild(screen);
        Director::getInstance()->replaceScene(s);
        // 90 frames, a little past the landing of the panel at 1.35 seconds.
        seconds(1.5f);
        return screen;
    }
    // Adding a half rounds to the nearest frame, so a product that comes out just under a whole
    // number does not lose one: 0.1 seconds are 6 frames.
    static void seconds(float s) { step(static_cast<int>(s * 60 + 0.5f)); }
    Node* node(const std::string& name) const { return screen->node(name); }
    // Gives the file name of the texture a node shows. An image view keeps its picture in an inner
    // sprite, so that one is asked; without a sprite or texture the result is empty.
    std::string shown(Node* n) const {
        Sprite* s = dynamic_cast<Sprite*>(n);
        if (auto* v = dynamic_cast<ImageView*>(n)) s = v->getSprite();
        return s && s->getTexture() ? fs::path(s->getTexture()->getPath()).filename().string() : "";
    }
    // Calls the screen's handler directly instead of tapping, so an icon outside the visible part
    // of the list can be chosen too.
    void choose(unsigned index) {
        ASSERT_LT(index, screen->iconList->items.size());
        screen->freeClick(screen->iconList->items[index].get(), index, screen->iconList);
    }
    void pressNext() { screen->touchEnd(dynamic_cast<Widget*>(node("btn_next"))); }
    // Stops at the wanted category or when no names are left; without the second condition a
    // misspelt name would loop for ever. A failed ASSERT here ends just this helper and not the
    // test that called it.
    void nextUntil(const std::string& category) {
        while (screen->currentCategory != category && !screen->categoryNames.empty()) {
            pressNext();
            seconds(0.1f);
        }
        ASSERT_EQ(screen->currentCategory, category);
    }
    // Leaves out names that do not exist, so it gives twenty nodes for the loose candies and three
    // for the slots.
    std::vector<Node*> candies() const {
        std::vector<Node*> out;
        for (int i = 0; i < 20; ++i)
            if (Node* c = node("candy" + std::to_string(i))) out.push_back(c);
        return out;
    }
    // Converts through the parent, since a position is given in the parent's space; the result is
    // the point on screen where the node's anchor lies.
    Vec2 world(Node* n) const { return n->getParent()->convertToWorldSpace(n->getPosition()); }
    // Collects every match below a node, which lets a test notice a second copy that a search for
    // the first match would hide.
    std::vector<Node*> named(Node* under, const std::string& name) const {
        std::vector<Node*> out;
        NodeHelper::visitAllNode(under, [&](Node* n) {
            if (n->getName() == name) out.push_back(n);
        });
        return out;
    }
    // Looks at direct children alone and gives nullptr when none has the type.
    template <class T> T* childOf(Node* parent) const {
        for (Node* child : parent->getChildren())
            if (auto* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }
    // The box is centred at (560, 280) on screen; its outlines reach at most 160 to either
    // side and 150 below the centre.
    void expectCandiesInBox() {
        for (Node* c : candies()) {
            SCOPED_TRACE(c->getName());
            ASSERT_NE(PhysicsBody::of(c), nullptr);
            EXPECT_TRUE(c->isVisible());
            const Vec2 p = world(c);
            // The candy has to be between 400 and 720 across and between 130 and 440 up. One that
            // slipped through the outline would fall below 130.
            EXPECT_GT(p.x, 560 - 160);
            EXPECT_LT(p.x, 560 + 160);
            EXPECT_GT(p.y, 280 - 150);
            EXPECT_LT(p.y, 280 + 160);
        }
    }

    CandyBoxDecoration* screen = nullptr;
    share_testing::FakeBridge* bridge = nullptr;
};

TEST_F(BoxScreenTest, TwentyCandiesFallOneByOneAndSettleInsideTheOutline) {
    requireRenderer();
    open(1);
    EXPECT_EQ(screen->currentCategory, "box");
    EXPECT_EQ(FoodData::getBoxPath(), screen->boxPicture);
    EXPECT_EQ(fs::path(screen->boxPicture).filename(), "box0.png");
    ASSERT_EQ(candies().size(), 20u);
    ASSERT_NE(PhysicsWorld::of(screen), nullptr);
    EXPECT_EQ(PhysicsWorld::of(screen)->getGravity(), Vec2(0, -200));
    ASSERT_NE(node("box")->getChildByName("PhysicsBody"), nullptr);

    // The panel landed at 1.35 s; the first candy fell at once, the others follow 0.05 s apart.
    int falling = 0;
    // 0.15 seconds have passed since the landing, enough for about four candies: the first at once
    // and three more at 0.05 second steps.
    for (Node* c : candies()) falling += PhysicsBody::of(c) != nullptr;
    EXPECT_GT(falling, 1);
    EXPECT_LT(falling, 20);
    // A waiting candy is hidden; it is shown at the moment it gets its body.
    for (Node* c : candies()) EXPECT_EQ(c->isVisible(), PhysicsBody::of(c) != nullptr) << c->getName();
    // The last candy starts 19 x 0.05 = 0.95 seconds after the first, which leaves about three
    // seconds for settling.
    seconds(4.0f);
    expectCandiesInBox();
}

TEST_F(BoxScreenTest, ABoxWithAFrontRebuildsTheOutlineAndDropsAgainOneWithoutKeepsBoth) {
    requireRenderer();
    open(1);
    seconds(3.0f);
    Node* box = node("box");
    Node* outline = box->getChildByName("PhysicsBody");
    ASSERT_NE(outline, nullptr);
    // The tag marks this very node, so a rebuilt outline is recognised even if it were given the
    // same address.
    outline->setTag(73);
    std::vector<PhysicsBody*> bodies;
    for (Node* c : candies()) bodies.push_back(PhysicsBody::of(c));

    // Box 3 has no front picture: the box changes, the outline and the lying candies stay.
    choose(3);
    EXPECT_FALSE(events()->isEnabled());
    seconds(0.8f);
    EXPECT_TRUE(events()->isEnabled());
    EXPECT_EQ(shown(box), "box3.png");
    EXPECT_EQ(fs::path(FoodData::getBoxPath()).filename(), "box3.png");
    // The stencil decides where pen strokes can be seen, so it has to take the shape of the new
    // box along with the picture.
    EXPECT_EQ(shown(screen->boxClip->getStencil()), "box3.png");
    EXPECT_EQ(shown(node("box1_2")), "box0_1.png");
    EXPECT_EQ(box->getChildByName("PhysicsBody"), outline);
    for (size_t i = 0; i < bodies.size(); ++i) EXPECT_EQ(PhysicsBody::of(candies()[i]), bodies[i]);

    // Box 2 has a front: a new, wider outline and every candy falls again from above.
    choose(2);
    // Late enough for the new box and outline, too early for the last candy, which is still hidden
    // and without a body.
    seconds(0.75f);
    EXPECT_EQ(shown(box), "box2.png");
    EXPECT_EQ(shown(node("box1_2")), "box2_1.png");
    ASSERT_EQ(named(box, "PhysicsBody").size(), 1u);
    EXPECT_NE(box->getChildByName("PhysicsBody")->getTag(), 73);
    EXPECT_EQ(PhysicsBody::of(candies().back()), nullptr);
    EXPECT_FALSE(candies().back()->isVisible());
    seconds(4.0f);
    expectCandiesInBox();

    // Reset brings back the layout's box, front and outline.
    screen->reset();
    // Read without a wait: reset puts the pictures back within the call.
    EXPECT_EQ(shown(box), "box0.png");
    EXPECT_EQ(shown(node("box1_2")), "box0_1.png");
    EXPECT_EQ(FoodData::getBoxPath(), screen->boxPicture);
    EXPECT_EQ(shown(screen->boxClip->getStencil()), "box0.png");
}

TEST_F(BoxScreenTest, ACandyThatStillHasABodyWhenItsTurnComesIsLeftAlone) {
    requireRenderer();
    open(1);
    seconds(3.0f);
    // Takes the bodies off and starts the drop again; the eleventh candy is due about half a
    // second after the first.
    screen->showBox(0);
    Node* late = candies()[10];
    EXPECT_EQ(PhysicsBody::of(late), nullptr);
    PhysicsBody* own = PhysicsBody::createCircle(5);
    own->attachTo(late);
    seconds(0.8f);
    EXPECT_EQ(PhysicsBody::of(late), own);
    // The candy is still hidden, which shows that its turn was skipped as a whole and not just the
    // making of a body.
    EXPECT_FALSE(late->isVisible());
    // The next candy did fall, so skipping one does not stop the rest.
    EXPECT_NE(PhysicsBody::of(candies()[11]), nullptr);
}

TEST_F(BoxScreenTest, TagStickersOpenTheWritingOverlayOthersSparkleAndOnlyOneStickerStays) {
    requireRenderer();
    open(2);
    nextUntil("sticker");
    Node* extras = node("extralayer");
    ASSERT_NE(extras, nullptr);

    // Counted before the choice, as the same sound may have been played while the screen was
    // opening.
    const size_t sparkles = plays("sound/General/draw_success.mp3");
    choose(2);
    seconds(0.75f);
    EXPECT_FALSE(events()->isEnabled());   // still settling
    seconds(0.85f);
    EXPECT_TRUE(events()->isEnabled());
    // Sticker 2 is not a tag, so it gets the sparkle sound and no overlay.
    EXPECT_EQ(childOf<WriteLayer>(screen), nullptr);
    EXPECT_EQ(plays("sound/General/draw_success.mp3"), sparkles + 1);
    ASSERT_EQ(named(extras, "stickerdecoration").size(), 1u);
    Node* first = named(extras, "stickerdecoration")[0];
    EXPECT_NE(first->getComponent("TouchMoveComponent"), nullptr);

    // Dragged aside, then replaced: the tag lands where the first sticker was moved to.
    const Vec2 from = world(first);
    touch(TouchPhase::Began, from);
    // Goes 30 to the right while the check asks for more than 20, which leaves room for a drag
    // that starts a little late.
    touch(TouchPhase::Moved, from + Vec2(30, 20));
    touch(TouchPhase::Ended, from + Vec2(30, 20));
    const Vec2 moved = world(first);
    EXPECT_GT(moved.x, from.x + 20);
    EXPECT_EQ(childOf<WriteLayer>(screen), nullptr);   // a drag is no tap

    const size_t voices = plays("sound/Voice Over/enter the words you want to show in the tag.mp3");
    choose(10);
    seconds(1.6f);
    ASSERT_EQ(named(extras, "stickerdecoration").size(), 1u);
    Node* tag = named(extras, "stickerdecoration")[0];
    EXPECT_NE(tag, first);
    // The expected place is where the old sticker was dropped, not the layout's "sticker" node, so
    // the position has to be kept across the replacement.
    EXPECT_NEAR(world(tag).x, moved.x, 1.0f);
    EXPECT_NEAR(world(tag).y, moved.y, 1.0f);
    WriteLayer* writer = childOf<WriteLayer>(screen);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->getLocalZOrder(), 300);
    EXPECT_EQ(plays("sound/Voice Over/enter the words you want to show in the tag.mp3"), voices + 1);

    // The writing comes back as the tag's "write" picture, in place of the overlay's background.
    seconds(1.2f);   // the overlay has opened and given the input back
    Node* area = writer->renderLayer;
    ASSERT_NE(area, nullptr);
    // Gives the area something besides the background that can be captured as writing.
    Sprite* stroke = Sprite::create("btn.png");
    area->addChild(stroke);
    writer->writeDone(area, true, "");
    EXPECT_EQ(area->getChildByName("bgSprite"), nullptr);
    Node* write = tag->getChildByName("write");
    ASSERT_NE(write, nullptr);
    // The writing is as large as the tag, so it covers it exactly.
    EXPECT_EQ(write->getContentSize(), tag->getContentSize());
    // The overlay has to go before the tap, both to let the touch through and so that a new
    // overlay can be told from the old one.
    writer->removeFromParent();

    // A tap without a drag opens it again.
    tapAt(world(tag));
    EXPECT_NE(childOf<WriteLayer>(screen), nullptr);
}

TEST_F(BoxScreenTest, ThePenSoundRunsOnlyWhileTheFingerDrawsInsideTheBox) {
    requireRenderer();
    open(1);
    nextUntil("pencil");
    choose(1);
    seconds(0.8f);
    ASSERT_NE(screen->penCanvas, nullptr);
    EXPECT_EQ(screen->penCanvas->getParent(), screen->boxClip);
    // The drawing lies over the bag's contents and its see-through front, on the box's place.
    Node* panel = node("cotainer");
    EXPECT_EQ(screen->boxClip->getParent(), panel);
    for (Node* under : {node("box1_2"), node("candy0"), node("candy19")})
        EXPECT_GT(screen->boxClip->getLocalZOrder(), under->getLocalZOrder()) << under->getName();
    EXPECT_LT(screen->boxClip->getLocalZOrder(), node("extralayer")->getLocalZOrder()) << "the stickers stay on top";
    // Both have their lower left corner at the same point, so a stroke appears at the place on the
    // box where the finger is.
    EXPECT_EQ(screen->boxClip->convertToWorldSpace(Vec2::ZERO), node("box")->convertToWorldSpace(Vec2::ZERO));
    EXPECT_EQ(plays("sound/Voice Over/design the bag in your favorite style.mp3"), 1u);
    Node* pen = node("pencildecoration");
    ASSERT_NE(pen, nullptr);

    // Counts starts of the looping pen sound; other effects and plays without the loop flag are
    // left out.
    auto loops = [&] {
        size_t n = 0;
        for (const auto& r : audio->recordsOf("playEffect")) n += r.loop && r.path == "sound/General/pen_drawing.mp3";
        return n;
    };
    const size_t before = loops();
    // The box covers 400 to 720 across, so 560 and 600 are on it and 880 is well past its right
    // edge.
    const Vec2 inside(560, 280), inside2(600, 300), outside(880, 300);
    touch(TouchPhase::Began, inside);
    // Touching down alone draws nothing, so the sound waits for the first movement.
    EXPECT_EQ(screen->loopSoundId, -1);
    touch(TouchPhase::Moved, inside2);
    EXPECT_NE(screen->loopSoundId, -1);
    touch(TouchPhase::Moved, inside);
    EXPECT_EQ(loops(), before + 1);   // one loop for the whole stroke
    EXPECT_NEAR(world(pen).x, inside.x, 0.5f);
    touch(TouchPhase::Moved, outside);
    EXPECT_EQ(screen->loopSoundId, -1);
    EXPECT_NEAR(world(pen).x, inside.x, 0.5f);   // the pen stays at the box
    touch(TouchPhase::Moved, inside2);
    EXPECT_NE(screen->loopSoundId, -1);
    touch(TouchPhase::Ended, inside2);
    EXPECT_EQ(screen->loopSoundId, -1);
    // Two starts for one touch: coming back into the box after leaving it begins a new loop.
    EXPECT_EQ(loops(), before + 2);

    // Leaving the category puts the pen away and the canvas stops drawing.
    pressNext();
    EXPECT_EQ(node("pencildecoration"), nullptr);
    touch(TouchPhase::Began, inside);
    touch(TouchPhase::Moved, inside2);
    EXPECT_EQ(screen->loopSoundId, -1);
    touch(TouchPhase::Ended, inside2);
}

TEST_F(BoxScreenTest, RibbonsComeOnceAndTakeTheNextPictureAndTheLidIsChosenAfresh) {
    requireRenderer();
    open(2);
    EXPECT_TRUE(node("lid")->isVisible());
    nextUntil("lid");
    EXPECT_FALSE(node("lid")->isVisible());
    // An empty path stands for no lid chosen, so the later screens are not given the one the
    // layout showed at first.
    EXPECT_EQ(FoodData::getLidPath(), "");
    choose(1);
    seconds(0.8f);
    EXPECT_TRUE(node("lid")->isVisible());
    EXPECT_EQ(shown(node("lid")), "lid1.png");
    EXPECT_EQ(fs::path(FoodData::getLidPath()).filename(), "lid1.png");

    nextUntil("extras");
    choose(0);
    seconds(0.8f);
    std::vector<Node*> pieces = named(node("extralayer"), "extrasdecoration");
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_NE(dynamic_cast<TouchMoveRote*>(pieces[0]->getComponent("TouchMoveRote")), nullptr);
    EXPECT_TRUE(node("rotePrompt")->isVisible());
    // Moving the ribbon puts the hint away.
    const Vec2 at = world(pieces[0]);
    touch(TouchPhase::Began, at);
    // Moves in two small steps, as a finger would, and either may be the one that puts the hint
    // away.
    touch(TouchPhase::Moved, at + Vec2(6, 3));
    touch(TouchPhase::Moved, at + Vec2(12, 6));
    touch(TouchPhase::Ended, at + Vec2(12, 6));
    EXPECT_FALSE(node("rotePrompt")->isVisible());
    // Waits to see that nothing left running brings the hint back.
    seconds(3.0f);
    EXPECT_FALSE(node("rotePrompt")->isVisible());
    choose(1);
    seconds(0.8f);
    ASSERT_EQ(named(node("extralayer"), "extrasdecoration").size(), 1u);
    // The node is the one from the first choice: a second ribbon changes its picture and adds no
    // new piece.
    EXPECT_EQ(shown(pieces[0]), "extras1.png");

    screen->reset();
    EXPECT_TRUE(named(node("cotainer"), "extrasdecoration").empty());
}

TEST_F(BoxScreenTest, EmptySlotsBlinkUntilTappedAndADecoratedOneFliesInOnReturn) {
    requireRenderer();
    open(0);
    Node* slot1 = node("candy1");
    Node* slot2 = node("candy2");
    EXPECT_GT(slot1->getNumberOfRunningActions(), 0u);
    EXPECT_GT(slot2->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(shown(node("candy0")->getChildByName("candy")), "candy0.png");

    screen->touchEnd(dynamic_cast<Widget*>(slot2));
    EXPECT_EQ(slot1->getNumberOfRunningActions(), 0u);
    // The blinking changes the opacity, so stopping it must also restore the full value, or the
    // slot could stay half faded.
    EXPECT_EQ(slot1->getOpacity(), 255);
    // The file name follows the slot, so the candy screen saves its picture where this slot will
    // look for it.
    EXPECT_EQ(FoodData::getSaveFileName(), "candy2.png");
    step(2);
    ASSERT_EQ(Director::getInstance()->getSceneStackSize(), 2u);
    EXPECT_NE(childOf<CandyDecoration>(Director::getInstance()->getRunningScene()), nullptr);

    // The candy screen saved its picture and pops back.
    picture(dir, "candy2.png", 40, 40, {10, 10, 250, 255}, true);
    // Noted before the return, because coming back first moves the slot off the screen and then
    // lets it fly to this place.
    const Vec2 home = slot2->getPosition();
    Director::getInstance()->popScene();
    step(2);
    ASSERT_EQ(Director::getInstance()->getRunningScene(), screen->getScene());
    // The design is 960 wide, so a slot past 1000 starts outside the right edge.
    EXPECT_GT(world(slot2).x, 1000);
    EXPECT_TRUE(slot2->getChildByName("stick")->isVisible());
    // Switched off for the flight, so a tap cannot open the candy screen while the slot is still
    // moving.
    EXPECT_FALSE(dynamic_cast<Widget*>(slot2)->isEnabled());
    EXPECT_EQ(slot2->getOpacity(), 0);
    EXPECT_EQ(shown(slot2->getChildByName("candy")), "candy2.png");
    const size_t sparkles = plays("sound/General/draw_success.mp3");
    seconds(1.1f);
    EXPECT_NEAR(slot2->getPosition().x, home.x, 0.5f);
    EXPECT_NEAR(slot2->getPosition().y, home.y, 0.5f);
    // The flight includes one full turn, so the slot ends at 360 degrees and looks upright.
    EXPECT_NEAR(slot2->getRotation(), 360, 0.5f);
    EXPECT_EQ(plays("sound/General/draw_success.mp3"), sparkles + 1);
    // candy1 was stopped by the tap and is still empty: it does not blink again.
    EXPECT_EQ(slot1->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(slot1->getChildByName("stick")->isVisible());
    EXPECT_EQ(screen->currentCategory, "box");   // the categories did not start over
}

TEST_F(BoxScreenTest, FinishingSavesTheFourPicturesAndEatingIsPushedAndPoppedBackTo) {
    requireRenderer();
    open(2);
    seconds(3.0f);
    nextUntil("extras");
    pressNext();
    EXPECT_TRUE(screen->studioLayer->getIsChange());
    EXPECT_TRUE(screen->getBoxLayout()->getIsChange());
    // Without bodies the physics world no longer moves the candies, so the picture of the box and
    // the later pictures show them in the same places.
    for (Node* c : candies()) EXPECT_EQ(PhysicsBody::of(c), nullptr);
    const Vec2 frozen = candies()[0]->getPosition();
    seconds(1.0f);
    EXPECT_EQ(candies()[0]->getPosition(), frozen);
    EXPECT_EQ(screen->getDialog(), nullptr);
    // 2.2 seconds after "next" in all; the check above shows that after one second the dialog is
    // not there yet.
    seconds(1.2f);
    StudioLayer* dialog = screen->getDialog();
    ASSERT_NE(dialog, nullptr);
    // 24 frames, which outlast the 18 of the dialog's "in"; after that the layout gives up its
    // change flag.
    seconds(0.4f);
    EXPECT_FALSE(screen->studioLayer->getIsChange());

    // The packed box: the box colour where no candy lies, the candies where they lie.
    Image packed = loadImage((dir / "cotainer.png").string());
    ASSERT_EQ(packed.getWidth(), 520);
    ASSERT_EQ(packed.getHeight(), 560);
    // The box is centred at (260, 240) in the panel and reaches 160 each way, so (120, 380) is 20
    // inside its upper left corner.
    const Vec2 boxCorner(260 - 140, 240 + 140);   // upper left inside the box, above the candies
    EXPECT_TRUE(near(at(packed, int(boxCorner.x), int(boxCorner.y)), kBoxColour, 6));
    // The saved picture is as large as the panel, so a position in the panel can be used directly
    // as a pixel.
    const Vec2 candy = candies()[0]->getPosition();
    EXPECT_TRUE(near(at(packed, int(candy.x), int(candy.y)), kCandyColour, 6));
    Node* frame = dialog->getNodeByName("contanier");
    ASSERT_EQ(frame->getChildren().size(), 1u);

    dialog->clickCallback(dynamic_cast<Widget*>(dialog->getNodeByName("btn_next")));
    for (const char* name : {"clipping.png", "extralayer.png", "food.png"}) {
        Image saved = loadImage((dir / name).string());
        EXPECT_GT(saved.getWidth(), 0) << name;
    }
    EXPECT_EQ(loadImage((dir / "clipping.png").string()).getWidth(), 320);
    // The chocolate drop's candies alone: no box around them, the box shown again afterwards.
    Image food = loadImage((dir / "food.png").string());
    // The same point that showed the box colour in the packed picture is clear here, so the box
    // was left out while the food was drawn.
    EXPECT_EQ(at(food, int(boxCorner.x), int(boxCorner.y)).a, 0);
    EXPECT_TRUE(near(at(food, int(candy.x), int(candy.y)), kCandyColour, 6));
    // Leaving the box out must last no longer than the capture; on screen it has its full opacity
    // again.
    EXPECT_EQ(node("box")->getOpacity(), 255);
    EXPECT_EQ(screen->getDialog(), nullptr);

    step(2);
    ASSERT_EQ(Director::getInstance()->getSceneStackSize(), 2u);
    Scene* eating = Director::getInstance()->getRunningScene();
    EXPECT_NE(childOf<EatLayer>(eating), nullptr);
    EXPECT_TRUE(eating->isPhysicsEnabled());
    Director::getInstance()->popScene();
    step(2);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), screen->getScene());
    EXPECT_TRUE(node("cotainer")->isVisible());
}

// Once the finishing dialog is up, its shade takes every touch its own buttons leave: the
// box screen's "next" and a candy slot behind it do nothing, and no second dialog comes.
TEST_F(BoxScreenTest, TheFinishingDialogsShadeSwallowsTouchesAndOnlyOneDialogComes) {
    requireRenderer();
    open(0);
    seconds(3.0f);
    // Presses on until no category is left, without naming the last one; the next press is then
    // the one that finishes the box.
    while (!screen->categoryNames.empty()) {
        pressNext();
        seconds(0.1f);
    }
    const Vec2 next = world(node("btn_next"));
    tapAt(next);
    tapAt(next);   // a second "next" while the box is packed
    seconds(2.4f);
    StudioLayer* dialog = screen->getDialog();
    ASSERT_NE(dialog, nullptr);
    auto dialogs = [&] {
        // The screen's own layout is a StudioLayer too, so it is left out of the count.
        size_t n = 0;
        for (Node* child : screen->getChildren())
            n += child != screen->studioLayer && dynamic_cast<StudioLayer*>(child) != nullptr;
        return n;
    };
    EXPECT_EQ(dialogs(), 1u);
    const size_t stackBefore = Director::getInstance()->getSceneStackSize();
    // Three rounds of two seconds give a dialog started by a stray "next" in the first round the
    // time to appear before the count.
    for (int i = 0; i < 3; ++i) {
        tapAt(next);
        tapAt(world(node("candy1")));
        seconds(2.0f);
    }
    EXPECT_EQ(dialogs(), 1u) << "next behind the shade brought another dialog";
    EXPECT_EQ(screen->getDialog(), dialog);
    step(2);
    EXPECT_EQ(Director::getInstance()->getSceneStackSize(), stackBefore) << "a slot behind the shade opened";
    // The dialog's own buttons still answer.
    tapAt(world(dialog->getNodeByName("btn_next")));
    step(2);
    EXPECT_EQ(screen->getDialog(), nullptr);
    EXPECT_EQ(Director::getInstance()->getSceneStackSize(), stackBefore + 1);
}

// The finishing dialog over the packed box stands still once it has opened: from then on
// the frame is shown from one copy, pixel for pixel what drawing it in full showed; once the
// dialog has gone on to eating, the box screen is drawn in full again.
TEST_F(BoxScreenTest, TheStillFinishingDialogIsOneCopyOfTheFrameUntilItGoes) {
    requireRenderer();
    Renderer& renderer = *RendererEnvironment::renderer;
    open(0);
    seconds(3.0f);
    nextUntil("extras");
    pressNext();
    // The dialog must have come to rest, because a frame that still changes cannot be replaced by
    // a copy.
    seconds(4.0f);   // the dialog has opened and the cheer is over
    StudioLayer* dialog = screen->getDialog();
    ASSERT_NE(dialog, nullptr);
    const game_testing::DrawnFrame full = game_testing::drawRunningScene(renderer);
    ASSERT_GT(full.stats.drawCalls, 1u);
    game_testing::DrawnFrame still;
    // Draws the same scene several times and judges the last one, so the renderer may need a frame
    // or two to notice that nothing changes.
    for (int i = 0; i < 3; ++i) still = game_testing::drawRunningScene(renderer);
    EXPECT_EQ(still.stats.drawCalls, 1u);
    // Equal lengths come first, so the byte comparison below stays inside both pictures.
    ASSERT_EQ(still.pixels.getDataLen(), full.pixels.getDataLen());
    EXPECT_EQ(std::memcmp(still.pixels.getData(), full.pixels.getData(), full.pixels.getDataLen()), 0)
        << "the copy shows another frame";

    dialog->clickCallback(dynamic_cast<Widget*>(dialog->getNodeByName("btn_next")));
    step(2);
    Director::getInstance()->popScene();
    step(2);
    ASSERT_EQ(Director::getInstance()->getRunningScene(), screen->getScene());
    // As many draws as before, so a copy would have had the same chance to be taken; more than one
    // draw call shows that it was not.
    for (int i = 0; i < 3; ++i) still = game_testing::drawRunningScene(renderer);
    EXPECT_GT(still.stats.drawCalls, 1u) << "the box screen is still kept without its dialog";
    PictureSaver::getInstance().finishAll();   // the pictures for eating, before the folder goes
}

TEST_F(BoxScreenTest, SharingAsksForTheCameraAndPushesThePhotoScreenOrSaysNo) {
    requireRenderer();
    for (bool grant : {true, false}) {
        SCOPED_TRACE(grant);
        bridge->grant = grant;
        // Each round opens a fresh screen, so the second answer does not meet a dialog left over
        // from the first.
        open(1);
        nextUntil("sticker");
        pressNext();
        seconds(2.2f);
        StudioLayer* dialog = screen->getDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->clickCallback(dynamic_cast<Widget*>(dialog->getNodeByName("btn_share")));
        const auto* request = bridge->last("requestRuntimePermissions");
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(std::get<int>(request->args.at(0)), 1);
        EXPECT_EQ(std::get<long long>(request->args.at(1)), 4);
        // A few frames for the answer to reach the main thread and for the scene change to happen.
        step(4);
        // The handler is used up by either answer, so a later request cannot set off this one
        // again.
        EXPECT_FALSE(RuntimePermissionManager::getInstance()->resultHandler);
        Scene* running = Director::getInstance()->getRunningScene();
        if (grant) {
            EXPECT_TRUE(dialog->getIsChange());
            ASSERT_EQ(Director::getInstance()->getSceneStackSize(), 2u);
            EXPECT_NE(childOf<CameraLayer>(running), nullptr);
            // Goes back to a stack of one scene, which the next round expects when it checks that
            // a refusal pushes nothing.
            Director::getInstance()->popScene();
            step(2);
        } else {
            EXPECT_EQ(Director::getInstance()->getSceneStackSize(), 1u);
            EXPECT_NE(childOf<MyDialog>(running), nullptr);
            // After a refusal the dialog is no longer marked as changing, so the player can still
            // press one of its buttons.
            EXPECT_FALSE(dialog->getIsChange());
        }
    }
}

}  // namespace
