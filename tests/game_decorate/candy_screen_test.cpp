// The candy decoration screen on small layouts and pictures written for the test: categories
// in order, items flying onto the candy, pieces placed by tapping and clipped to the candy,
// resets per category, the saved slot picture, the stick record, the reward gift once per
// kind, and the way out (popping back to the box screen, or asking for it by name).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "decorate_fixture.h"
#include "engine/base/log.h"
#include "engine/layout/image_view.h"
#include "engine/platform/user_default.h"
#include "engine/render/clipping_node.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "game/data/FoodData.h"
#include "game/decorate/CandyDecoration.h"
#include "game/decorate/EventSprite.h"
#include "game/decorate/MyScollView.h"
#include "game/decorate/ScribbleSauce.h"
#include "game/decorate/ScribbleWithCallBack.h"
#include "game/framework/StudioLayer.h"
#include "game/reward/RewardLayer.h"

using namespace engine;
using namespace decorate_testing;
namespace fs = std::filesystem;

namespace {

// The colours lie far apart, so one pixel of a saved picture tells which layer is on top there,
// even with the tolerance of 6 or 8 that the tests allow.
const Color4B kCandyColour{40, 90, 230, 255};
const Color4B kCoatingColour{230, 40, 40, 255};
const Color4B kSprinkleColour{30, 200, 60, 255};
const Color4B kClear{0, 0, 0, 0};

// A w x h picture at `name` under `root`: a full rectangle, or a disc with clear corners.
void picture(const fs::path& root, const std::string& name, int w, int h, Color4B c, bool disc = false) {
    // Names may hold several folders, such as "PNG/lollipop/6/stick.png", and these must exist
    // before the picture is saved.
    fs::create_directories((root / name).parent_path());
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distances run from the pixel's centre to the picture's centre. For a 100 x 100 disc
            // the limit is 50 * 50 * 0.95 = 2375, a radius of about 48.7. Pixel (2, 2) has dx = dy
            // = -47.5, which gives 4512.5, so it stays clear.
            const float dx = x + 0.5f - w / 2.0f, dy = y + 0.5f - h / 2.0f;
            const bool inside = !disc || dx * dx + dy * dy <= (w / 2.0f) * (h / 2.0f) * 0.95f;
            image.setPixel(x, y, inside ? c : kClear);
        }
    image.saveToFile((root / name).string());
}

void text(const fs::path& path, const std::string& body) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the file is fully written when
    // the function returns.
    std::ofstream(path) << body;
}

// The user-interface layout: list panel, category badge, buttons, title, finger.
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

// A candy layout: the panel with the layer behind the candy, the stick and the candy.
const char* const kCandyLayout = R"({"version": 1, "designSize": [960, 640],
 "root": {"kind": "node", "name": "Scene", "size": [960, 640], "children": [
  {"kind": "node", "name": "stickChangeLayer"},
  {"kind": "panel", "name": "cotainer", "position": [330, 120], "size": [400, 400], "children": [
   {"kind": "sprite", "name": "stick", "picture": "PNG/lollipop/6/stick.png", "position": [200, 100]},
   {"kind": "imageview", "name": "candy", "picture": "PNG/lollipop/6/stick.png", "touchEnabled": true,
    "position": [200, 230]}]}]}})";

// Each entry is used as part of a file name when the sauce pictures are written, so spelling,
// capitals and hyphens matter.
const std::vector<std::string> kSauceNames{"chocolate", "strawberry", "vanilla", "blueberries", "cherry",
                                           "Kiwi-fruit", "apple", "grapes", "oranges", "pineapple"};

// Layouts and pictures are written once for the whole suite, and each test then opens a screen
// that loads them. Tests drive it with open(), choose(), pressNext() and touches, and read the
// outcome from the screen's own members, shownPicture(), placed() and the saved slot picture.
class CandyScreenTest : public SceneTest {
protected:
    static void SetUpTestSuite() {
        root() = fs::temp_directory_path() / ("glimmer-candydec-" + std::to_string(::getpid()));
        const fs::path r = root();
        text(r / "DecorationCandyUI.csb", kUiLayout);
        // All three kinds share one node tree; only the file name differs, for example "gum
        // dorpDecoration.csb".
        for (const char* kind : {"lollipop", "gum dorp", "chocolate drop"})
            text(r / (std::string(kind) + "Decoration.csb"), kCandyLayout);
        picture(r, "btn.png", 60, 60, {250, 200, 60, 255});
        picture(r, "hand.png", 40, 40, {255, 255, 255, 255});
        picture(r, "ui/decorate/dec_xuanzhong.png", 90, 90, {255, 255, 0, 255});
        picture(r, "PNG/hole_stencilsamll.png", 16, 16, {255, 255, 255, 255});
        picture(r, "PNG/lollipop/6/stick.png", 20, 120, {250, 250, 250, 255});
        // The plain candies are discs, so their clear corners let the tests see clipping and
        // coating. With the flavour set by open(), the lollipop's first picture is this grapes.png
        // and not the one named in the layout.
        picture(r, "PNG/lollipop/6/grapes.png", 100, 100, kCandyColour, true);
        picture(r, "PNG/3jelly gum dorp/4/grapes1.png", 100, 100, kCandyColour, true);
        picture(r, "PNG/2chocolate drop/6/chocolate-drop.png", 100, 100, kCandyColour, true);
        // Writes the items of one category, each as a 60 x 60 list icon and as the picture that
        // goes on the candy. Two lollipop sticks, for example, become stick0.png and stick1.png
        // under both decoration/icon/stick and decoration/stick.
        auto items = [&](const std::string& kindRoot, const std::string& category, int count, int w, int h,
                         Color4B c) {
            for (int i = 0; i < count; ++i) {
                const std::string n = category + std::to_string(i) + ".png";
                picture(r, "PNG/" + kindRoot + "/decoration/icon/" + category + "/" + n, 60, 60, c);
                picture(r, "PNG/" + kindRoot + "/decoration/" + category + "/" + n, w, h, c);
            }
        };
        items("lollipop", "stick", 2, 20, 120, {200, 60, 200, 255});
        // Coatings are full squares while the candy is a disc, so a coloured corner in a saved
        // picture proves that the coating took the candy's place.
        items("lollipop", "coating", 2, 100, 100, kCoatingColour);
        // A list icon whose item picture was never packed.
        picture(r, "PNG/lollipop/decoration/icon/coating/coating2.png", 60, 60, kCoatingColour);
        items("lollipop", "candy", 2, 20, 20, kSprinkleColour);
        items("lollipop", "sprinkle", 2, 30, 30, kSprinkleColour);
        items("3jelly gum dorp", "coating", 2, 100, 100, kCoatingColour);
        items("3jelly gum dorp", "candy", 2, 20, 20, kSprinkleColour);
        items("2chocolate drop", "cating", 2, 100, 100, kCoatingColour);
        // The sauce test chooses items 0 and 5, so at least six sauces have to exist.
        items("2chocolate drop", "sauce", 8, 100, 100, {120, 60, 20, 255});
        for (const std::string& s : kSauceNames) {
            picture(r, "PNG/sauce/" + s + ".png", 60, 60, {250, 150, 0, 255});
            picture(r, "PNG/sauce/" + s + "_0.png", 40, 80, {250, 150, 0, 255});
            picture(r, "PNG/sauce/" + s + "_1.png", 10, 10, {250, 150, 0, 255});
        }
    }
    static void TearDownTestSuite() { fs::remove_all(root()); }
    // Returns a reference to one static path, so the value set in SetUpTestSuite() is seen by
    // every test and by the removal at the end.
    static fs::path& root() {
        static fs::path path;
        return path;
    }

    void SetUp() override {
        SceneTest::SetUp();
        // The gift's layout is the real one; everything else comes from the test's pictures.
        FileUtils::getInstance().setSearchPaths({root().string() + "/", GLIMMER_SOURCE_DIR "/content/layouts/"});
        // The flags live in UserDefault and outlast a screen, so a gift given in one test would
        // keep it from appearing in the next.
        for (const char* key : {"GetAllReward0", "GetAllReward1", "GetAllReward2"})
            UserDefault::getInstance().deleteValueForKey(key);
        // Touch is switched off while an item flies. A test that ended during a flight would
        // otherwise leave the next test's taps without effect.
        events()->setEnabled(true);
    }
    void TearDown() override {
        // A test's sink can hold references to locals of its body, which are gone by now, so it is
        // taken out before the base class tears down and might log.
        setLogSink(nullptr);
        SceneTest::TearDown();
        FileUtils::getInstance().setSearchPaths({});
        events()->setEnabled(true);
    }

    // The screen for `kind` alone in a new scene, with its panel landed and first category up.
    CandyDecoration* open(unsigned kind, const std::string& saveName = "candy0.png") {
        // These values must be in FoodData before create(). The fixed flavour 2 makes the first
        // candy picture known to the tests, and the save name decides which slot file is written.
        FoodData::setFood(kind);
        FoodData::setflavor(2);
        FoodData::setSaveFileName(saveName);
        screen = CandyDecoration::create();
        // An EXPECT is used because the ASSERT macros return without a value and so cannot stand
        // in a function that returns a pointer.
        EXPECT_NE(screen, nullptr);
        Scene* s = Scene::create();
        s->addChild(screen);
        Director::getInstance()->replaceScene(s);
        seconds(1.0f);
        return screen;
    }
    // Converts seconds to steps at 60 a second. Adding 0.5 before the cast rounds to the nearest
    // step instead of down: 0.3 becomes 18 steps and 1.1 becomes 66.
    static void seconds(float s) { step(static_cast<int>(s * 60 + 0.5f)); }
    Node* node(const std::string& name) const { return screen->node(name); }
    ImageView* candy() const { return dynamic_cast<ImageView*>(node("candy")); }
    // Gives the path of the texture a node shows, whether the node is a sprite, like the stick, or
    // an image view, like the candy, whose inner sprite is asked. A missing node, another type or
    // a missing texture gives an empty string.
    std::string shownPicture(const std::string& name) const {
        Node* n = node(name);
        Sprite* s = dynamic_cast<Sprite*>(n);
        if (auto* v = dynamic_cast<ImageView*>(n)) s = v->getSprite();
        return s && s->getTexture() ? s->getTexture()->getPath() : "";
    }
    // Chooses item `index` of the current category as a tap on its icon would.
    void choose(unsigned index) {
        // A failed ASSERT here leaves only this helper, not the test that called it.
        ASSERT_LT(index, screen->iconList->items.size());
        // The handler is called directly, without a touch being sent, so choosing does not depend
        // on where the list has scrolled or on touch being enabled.
        screen->freeClick(screen->iconList->items[index].get(), index, screen->iconList);
    }
    // Calls the button's handler directly. Each call moves on one category; on the last category
    // it finishes the candy instead.
    void pressNext() { screen->touchEnd(dynamic_cast<Widget*>(node("btn_next"))); }
    // Half the content size is a point in the node's own space, so the result in world space holds
    // whatever the candy's anchor and position are.
    Vec2 candyCentre() const {
        Node* c = node("candy");
        return c->convertToWorldSpace({c->getContentSize().width / 2, c->getContentSize().height / 2});
    }
    // Pieces are children of the clipping node named after their category, such as
    // "candydecoration". The comparison adds 1 for a match and 0 otherwise, and pieces hidden by
    // the clip are counted too.
    size_t placed(const std::string& name) const {
        size_t n = 0;
        for (Node* child : screen->candyClip->getChildren()) n += child->getName() == name;
        return n;
    }
    std::string slotFile(const std::string& name) const { return (dir / name).string(); }

    CandyDecoration* screen = nullptr;
};

TEST_F(CandyScreenTest, CategoriesOfEachKindComeInOrderWithTheirIconsAndBadge) {
    requireRenderer();
    struct Case {
        unsigned kind;
        std::vector<std::string> order;
    };
    for (const Case& c : {Case{0, {"stick", "coating", "candy", "sprinkle"}}, Case{1, {"coating", "candy"}},
                          Case{2, {"cating", "sauce", "candy"}}}) {
        SCOPED_TRACE(c.kind);
        open(c.kind);
        for (size_t i = 0; i < c.order.size(); ++i) {
            EXPECT_EQ(screen->currentCategory, c.order[i]);
            EXPECT_EQ(screen->iconList->items.size(), FoodData::getIconPath(c.order[i]).size());
            // categoryNames holds only the categories still to come. For the lollipop it has 3
            // entries on the first category, 4 - 0 - 1, and none on the last.
            EXPECT_EQ(screen->categoryNames.size(), c.order.size() - i - 1);
            // Next is not pressed on the last category, because that would finish the candy and
            // leave the screen.
            if (i + 1 < c.order.size()) pressNext();
            seconds(0.1f);
        }
    }
    // The voice belongs to opening a screen, not to a category: three screens were opened, so it
    // has played three times.
    EXPECT_EQ(plays("sound/Voice Over/decorate the candies whatever you like.mp3"), 3u);
}

// Kind 1 has just two categories, which makes it the shortest way from a flown coating to the save
// and the gift.
TEST_F(CandyScreenTest, GumDropCoatingFliesOnThenTwoNextsSaveTheSlotAndShowTheGiftOnce) {
    requireRenderer();
    open(1);
    ASSERT_EQ(screen->currentCategory, "coating");
    choose(0);
    EXPECT_FALSE(events()->isEnabled());   // nothing can be touched while the coating flies
    seconds(1.1f);
    EXPECT_TRUE(events()->isEnabled());
    const std::string coating = FoodData::getDecPath("coating", 0)[0];
    EXPECT_EQ(fs::path(shownPicture("candy")).filename(), "coating0.png");
    // The clip's stencil must change together with the candy's picture. Otherwise later pieces
    // would still be cut to the shape of the uncoated candy.
    auto* stencil = dynamic_cast<Sprite*>(screen->candyClip->getStencil());
    ASSERT_NE(stencil, nullptr);
    EXPECT_EQ(fs::path(stencil->getTexture()->getPath()).filename(), "coating0.png");
    EXPECT_EQ(plays("sound/General/draw_success.mp3"), 1u);

    pressNext();
    EXPECT_EQ(screen->currentCategory, "candy");
    pressNext();
    // The saved slot picture is the coated candy, square corners included.
    Image saved = loadImage(slotFile("candy0.png"));
    // Checked with ASSERT, since the pixel reads below make sense only on a picture of the
    // expected size.
    ASSERT_EQ(saved.getWidth(), 100);
    ASSERT_EQ(saved.getHeight(), 100);
    EXPECT_TRUE(near(at(saved, 50, 50), kCoatingColour, 6));
    // This point is clear in the plain disc, so the coating's colour here shows that the whole
    // square was saved and not only the round part.
    EXPECT_TRUE(near(at(saved, 2, 2), kCoatingColour, 6));

    RewardLayer* gift = nullptr;
    for (Node* child : screen->getChildren())
        if (auto* g = dynamic_cast<RewardLayer*>(child)) gift = g;
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->type, 1);
    // The flag is already set while the gift is still on show; it does not wait for the gift to be
    // closed.
    EXPECT_TRUE(FoodData::isGetAllReward());
    EXPECT_FALSE(node("btn_next")->isVisible());
    EXPECT_FALSE(node("btn_reset")->isVisible());
}

// Asking for the box screen by name leaves its name in the log when it cannot be found, so the
// test counts log lines to see when and how often it was asked for. One half runs with the gift
// already given, the other without.
TEST_F(CandyScreenTest, TheLastNextGoesForTheBoxScreenAndStaysWhenThereIsNone) {
    requireRenderer();
    std::vector<std::string> lines;
    setLogSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
    auto asked = [&] {
        size_t n = 0;
        for (const auto& l : lines) n += l.find("CandyBoxDecoration") != std::string::npos;
        return n;
    };
    // The kind's gift was given before: no gift, the box screen is asked for at once.
    UserDefault::getInstance().setBoolForKey("GetAllReward1", true);
    open(1);
    pressNext();
    pressNext();
    for (Node* child : screen->getChildren()) EXPECT_EQ(dynamic_cast<RewardLayer*>(child), nullptr);
    EXPECT_EQ(asked(), 1u);
    Scene* running = Director::getInstance()->getRunningScene();
    // A whole second is allowed to pass so that a delayed change of scene would be noticed as
    // well.
    seconds(1.0f);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), running);

    // First time: the gift's continue button asks for the box screen; the flag is set at once.
    UserDefault::getInstance().deleteValueForKey("GetAllReward1");
    // Drops the request logged in the first half, so the counts below start from zero.
    lines.clear();
    open(1);
    pressNext();
    pressNext();
    // With a gift on show the request has to wait for the gift's button.
    EXPECT_EQ(asked(), 0u);
    EXPECT_TRUE(FoodData::isGetAllReward());
    RewardLayer* gift = nullptr;
    for (Node* child : screen->getChildren())
        if (auto* g = dynamic_cast<RewardLayer*>(child)) gift = g;
    ASSERT_NE(gift, nullptr);
    // The callback is checked before the call, since calling an empty one would end the test run
    // instead of failing this test.
    ASSERT_TRUE(gift->callback10);
    gift->callback10();
    EXPECT_EQ(asked(), 1u);
}

// Follows the stick through its flight, its reset and the record kept for each slot. It does not
// use open(), which replaces the running scene and would leave no box scene to pop back to.
TEST_F(CandyScreenTest, SticksReplaceEachOtherResetRestoresTheDefaultAndTheSlotKeepsTheLastOne) {
    requireRenderer();
    // A further candy of the box: its screen covers the box screen and pops back to it.
    Scene* box = Director::getInstance()->getRunningScene();
    FoodData::setFood(0);
    FoodData::setflavor(2);
    FoodData::setSaveFileName("candy1.png");
    screen = CandyDecoration::create();
    Scene* s = Scene::create();
    s->addChild(screen);
    Director::getInstance()->pushScene(s);
    seconds(1.0f);
    ASSERT_EQ(screen->currentCategory, "stick");

    choose(0);
    seconds(0.5f);
    // Part-way there the stick has slipped behind the candy.
    bool behind = false;
    // During the flight the moving stick is a sprite under stickChangeLayer, which the layout
    // places before the panel holding the candy. Once the stick has landed, that layer must be
    // empty again.
    for (Node* child : node("stickChangeLayer")->getChildren()) behind |= dynamic_cast<Sprite*>(child) != nullptr;
    EXPECT_TRUE(behind);
    seconds(0.7f);
    EXPECT_EQ(fs::path(shownPicture("stick")).filename(), "stick0.png");
    EXPECT_TRUE(node("stickChangeLayer")->getChildren().empty());
    choose(1);
    seconds(1.2f);
    EXPECT_EQ(fs::path(shownPicture("stick")).filename(), "stick1.png");

    screen->reset();
    // The default stick is told from the items by its folder, "6", as well as by its file name.
    EXPECT_EQ(fs::path(shownPicture("stick")).parent_path().filename(), "6");
    EXPECT_EQ(fs::path(shownPicture("stick")).filename(), "stick.png");
    choose(1);
    seconds(1.2f);

    // The first three presses go through coating, candy and sprinkle; the fourth finishes the
    // candy.
    for (int i = 0; i < 4; ++i) pressNext();
    // The stick is recorded under the slot's name. Slot candy1 keeps the last choice, while
    // candy0, not decorated here, still answers with the default stick.
    EXPECT_EQ(fs::path(FoodData::getStickPath("candy1")).filename(), "stick1.png");
    EXPECT_EQ(fs::path(FoodData::getStickPath("candy0")).filename(), "stick.png");
    EXPECT_TRUE(fs::exists(slotFile("candy1.png")));
    // The way back is given a few steps to take effect before the running scene is compared.
    step(3);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), box);
    EXPECT_FALSE(FoodData::isGetAllReward());   // the box screen's further candies give no gift
}

TEST_F(CandyScreenTest, CoatingResetShowsTheFirstPictureAndAnItemWithoutPictureLeavesTouchOn) {
    requireRenderer();
    open(0);
    pressNext();
    ASSERT_EQ(screen->currentCategory, "coating");
    // The path is remembered before any coating is chosen, because reset must bring back exactly
    // this picture.
    const std::string first = screen->candyPicture;
    EXPECT_EQ(fs::path(first).filename(), "grapes.png");
    choose(1);
    seconds(1.1f);
    EXPECT_EQ(fs::path(shownPicture("candy")).filename(), "coating1.png");
    screen->reset();
    EXPECT_EQ(shownPicture("candy"), first);

    // Two complete coatings plus the icon that has no item picture make three entries in the list.
    ASSERT_EQ(screen->iconList->items.size(), 3u);
    choose(2);
    // An item without a picture starts no flight, so no landing would switch touch on again. It
    // must therefore never be switched off.
    EXPECT_TRUE(events()->isEnabled());
    // Waits as long as a normal flight takes, to show that nothing arrives late either.
    seconds(1.1f);
    EXPECT_EQ(shownPicture("candy"), first);
}

TEST_F(CandyScreenTest, TappedSprinklesStayInsideTheCandyAndOnlyTheirOwnResetRemovesThem) {
    requireRenderer();
    open(0);
    pressNext();
    pressNext();
    ASSERT_EQ(screen->currentCategory, "candy");
    choose(0);
    tapAt(candyCentre());
    EXPECT_EQ(placed("candydecoration"), 1u);
    pressNext();
    ASSERT_EQ(screen->currentCategory, "sprinkle");
    // Nothing is placed until an item is chosen.
    tapAt(candyCentre());
    EXPECT_EQ(placed("sprinkledecoration"), 0u);
    choose(1);
    ASSERT_TRUE(node("finger")->isVisible());
    // The candy is 100 wide, so 46 from the centre is still within its square on both axes. The
    // squared distance is 46 * 46 * 2 = 4232, well over the disc's 2375.
    const Vec2 corner = candyCentre() + Vec2(-46, -46);   // outside the round candy, inside its square
    tapAt(corner);
    tapAt(candyCentre() + Vec2(20, 0));
    tapAt(candyCentre() + Vec2(-20, 10));
    // The corner piece counts as placed: a tap there is accepted, and the clip only hides the
    // result.
    EXPECT_EQ(placed("sprinkledecoration"), 3u);
    // One candy piece and three sprinkles make four sounds; the tap made before an item was chosen
    // adds none.
    EXPECT_EQ(plays("sound/category_selection_1.mp3"), 4u);
    seconds(0.3f);

    pressNext();   // the last category: saves once more
    Image saved = loadImage(slotFile("candy0.png"));
    ASSERT_EQ(saved.getWidth(), 100);
    EXPECT_EQ(at(saved, 4, 4).a, 0);                                  // the corner sprinkle is clipped
    // The sprinkle tapped 20 to the right is 30 wide and centred at 70, so it covers about 55 to
    // 85.
    EXPECT_TRUE(near(at(saved, 70, 50), kSprinkleColour, 8));          // one inside shows
    // This point is 35 away from the middle row. The sprinkles reach at most 10 + 15 = 25 from it,
    // so the bare candy must show.
    EXPECT_TRUE(near(at(saved, 50, 85), kCandyColour, 8));

    // Next only goes forward, so the category is set by hand to choose which pieces reset()
    // removes.
    screen->currentCategory = "candy";
    screen->reset();
    EXPECT_EQ(placed("sprinkledecoration"), 3u);
    EXPECT_EQ(placed("candydecoration"), 0u);
    screen->currentCategory = "sprinkle";
    screen->reset();
    EXPECT_EQ(placed("sprinkledecoration"), 0u);
    EXPECT_EQ(plays("sound/General/reset.mp3"), 2u);
}

// The hint hand stands over the candy: it goes at the first piece placed in a category and
// does not come back for the next item there, so it never hides the pieces.
TEST_F(CandyScreenTest, TheHintHandGoesAtTheFirstPlacedPiece) {
    requireRenderer();
    open(0);
    pressNext();
    pressNext();
    ASSERT_EQ(screen->currentCategory, "candy");
    choose(0);
    EXPECT_TRUE(node("finger")->isVisible());
    tapAt(candyCentre());
    EXPECT_EQ(placed("candydecoration"), 1u);
    EXPECT_FALSE(node("finger")->isVisible());
    choose(1);
    EXPECT_FALSE(node("finger")->isVisible());
    tapAt(candyCentre() + Vec2(10, 0));
    EXPECT_FALSE(node("finger")->isVisible());
    pressNext();
    ASSERT_EQ(screen->currentCategory, "sprinkle");
    choose(0);
    EXPECT_TRUE(node("finger")->isVisible());   // a new kind of piece: shown once more
    tapAt(candyCentre());
    EXPECT_FALSE(node("finger")->isVisible());
}

// Calls playSound() directly, thirty times, and compares the running total of praise after each
// call.
TEST_F(CandyScreenTest, PraiseSoundsOnEveryTenthCallOnly) {
    requireRenderer();
    open(1);
    auto praises = [&] {
        // The two voices are added together, so the test does not depend on which of them is
        // picked.
        return plays("sound/Voice Over/hmm,delicious.mp3") + plays("sound/Voice Over/cool.mp3");
    };
    const size_t before = praises();
    for (int call = 1; call <= 30; ++call) {
        screen->playSound();
        // Whole-number division gives the expected total: 0 up to call 9, 1 from call 10 to 19, 2
        // from call 20. This also needs the screen's own count to start at a multiple of ten.
        EXPECT_EQ(praises() - before, static_cast<size_t>(call / 10)) << call;
    }
}

// The chocolate's coating is painted on by rubbing instead of flying on, so choosing an item
// creates a painter and leaves touch enabled for it.
TEST_F(CandyScreenTest, NextWhilePaintingTheCoatingStopsThePainter) {
    requireRenderer();
    open(2);
    ASSERT_EQ(screen->currentCategory, "cating");
    choose(0);
    ASSERT_NE(screen->coatingPainter, nullptr);
    EXPECT_TRUE(screen->coatingPainter->isEnabled());
    EXPECT_TRUE(events()->isEnabled());
    // Rubbing the candy uncovers the chosen coating.
    touch(TouchPhase::Began, candyCentre());
    touch(TouchPhase::Moved, candyCentre() + Vec2(10, 0));
    touch(TouchPhase::Ended, candyCentre() + Vec2(10, 0));
    pressNext();
    EXPECT_FALSE(screen->coatingPainter->isEnabled());
    EXPECT_EQ(screen->currentCategory, "sauce");
    Image saved = loadImage(slotFile("candy0.png"));
    ASSERT_EQ(saved.getWidth(), 100);
    // The stroke ran from 50 to 60 along the middle row, so 55 lies on it. The point checked next
    // is 30 away from that row.
    EXPECT_TRUE(near(at(saved, 55, 50), kCoatingColour, 8));   // rubbed
    EXPECT_TRUE(near(at(saved, 50, 20), kCandyColour, 8));     // not rubbed
    // Later touches on the candy paint nothing.
    touch(TouchPhase::Began, candyCentre() - Vec2(0, 30));
    touch(TouchPhase::Ended, candyCentre() - Vec2(0, 30));
    pressNext();
    saved = loadImage(slotFile("candy0.png"));
    EXPECT_TRUE(near(at(saved, 50, 20), kCandyColour, 8));
    // Reset of the painted coating forgets the painter; the next choice makes a new one.
    screen->currentCategory = "cating";
    screen->reset();
    // A painter kept after reset would still belong to the coating that was just removed.
    EXPECT_EQ(screen->coatingPainter, nullptr);
}

// Goes from a ready-made sauce to a pourable one and back, checking each time that the canvas, the
// bottle and the wholeSauce flag change together.
TEST_F(CandyScreenTest, ReadyMadeAndPourableSaucesReplaceEachOther) {
    requireRenderer();
    open(2);
    pressNext();
    ASSERT_EQ(screen->currentCategory, "sauce");
    const unsigned readyMade = 5, pourable = 0;
    // The number of pictures tells the two sorts apart: a ready-made sauce has one, a pourable
    // sauce has two. These checks make sure both indexes really stand for the sort they are named
    // after.
    ASSERT_EQ(FoodData::getDecPath("sauce", readyMade).size(), 1u);
    ASSERT_EQ(FoodData::getDecPath("sauce", pourable).size(), 2u);

    choose(readyMade);
    ASSERT_NE(node("drawSauce"), nullptr);
    EXPECT_FALSE(events()->isEnabled());
    seconds(0.6f);
    EXPECT_TRUE(events()->isEnabled());
    // For a ready-made sauce the drawSauce node exists only during the flight; after landing, the
    // sauce is held by sauceCanvas.
    EXPECT_EQ(node("drawSauce"), nullptr);
    ASSERT_NE(screen->sauceCanvas, nullptr);
    EXPECT_TRUE(screen->wholeSauce);
    EXPECT_FALSE(screen->sauceCanvas->isDrawing());

    choose(pourable);
    seconds(0.9f);
    EXPECT_FALSE(screen->wholeSauce);
    EXPECT_TRUE(screen->sauceCanvas->isDrawing());
    auto* bottle = dynamic_cast<Sprite*>(node("drawSauce"));
    ASSERT_NE(bottle, nullptr);
    // The bottle has arrived and is tilted, ready to pour.
    EXPECT_FLOAT_EQ(bottle->getRotation(), -45);
    // Pouring: the bottle follows the finger over the candy.
    touch(TouchPhase::Began, candyCentre());
    touch(TouchPhase::Moved, candyCentre() + Vec2(15, 5));
    // The bottle's position is relative to its parent, so it is converted to world space before it
    // is compared with the finger, which was moved 15 to the right.
    EXPECT_NEAR(bottle->getParent()->convertToWorldSpace(bottle->getPosition()).x, candyCentre().x + 15, 0.5f);
    touch(TouchPhase::Ended, candyCentre() + Vec2(15, 5));

    choose(readyMade);
    seconds(0.6f);
    EXPECT_TRUE(screen->wholeSauce);
    // Going back to a ready-made sauce has to remove the bottle as well, or it would go on
    // standing over the candy.
    EXPECT_EQ(node("drawSauce"), nullptr);
    EXPECT_FALSE(screen->sauceCanvas->isDrawing());
    pressNext();
    // Leaving the category sets enabel to 0. This is separate from isDrawing(), which was already
    // false before Next was pressed.
    EXPECT_EQ(screen->sauceCanvas->enabel, 0);
}

}  // namespace
