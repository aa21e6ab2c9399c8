// The built decoration content as the catalogue asks for it: every candy and box category of every
// kind has icons, each icon an item picture, the pens their colours; and the real coating brush
// reveals a real coating without spilling outside the lollipop. Skipped without built content.
// With GLIMMER_DECORATE_SHOTS=<dir> the painted canvases and an icon list are saved there.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "decorate_fixture.h"
#include "engine/render/gl_program.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "game/data/FoodData.h"
#include "game/decorate/BaseDecorationLayer.h"
#include "game/decorate/EventSprite.h"
#include "game/decorate/MakeSignatureReader.h"
#include "game/decorate/MyBaseAdapter.h"
#include "game/decorate/MyScollView.h"
#include "game/decorate/ScribbleNode.h"
#include "game/decorate/ScribbleSauce.h"

using namespace engine;
using namespace decorate_testing;

namespace {

// Runs the decoration code against the real built pictures. The fixture points FileUtils at the
// content folder before each test and puts the former root and search paths back afterwards. The
// catalogue tests first choose a food kind, which FoodData keeps as shared state, then follow
// category names to icons and on to item pictures. The drawing tests paint on a canvas or render a
// list, read the result back as an Image and judge single pixels, with y counted from the bottom.
const std::string kContent = GLIMMER_BINARY_DIR "/content/";

class BuiltContentTest : public SceneTest {
protected:
    // The skip leaves before the base set-up, so a skipped test has neither a scene nor saved
    // paths. The old root and paths are read before the new ones go in, as TearDown needs them.
    void SetUp() override {
        if (!std::filesystem::exists(kContent + "ui/Dec_icon/stick.png"))
            GTEST_SKIP() << "no built content";
        SceneTest::SetUp();
        auto& files = FileUtils::getInstance();
        oldRoot = files.getContentRoot();
        oldPaths = files.getSearchPaths();
        files.setContentRoot(kContent);
        files.setSearchPaths({kContent + "studio/"});
    }
    // GoogleTest calls TearDown after a skipped SetUp too. The same file check keeps it from
    // writing the unfilled oldRoot and oldPaths into FileUtils and from undoing a base set-up that
    // did not run.
    void TearDown() override {
        if (!std::filesystem::exists(kContent + "ui/Dec_icon/stick.png")) return;
        auto& files = FileUtils::getInstance();
        files.setContentRoot(oldRoot);
        files.setSearchPaths(oldPaths);
        // The cache is static, so entries gathered under this content root would otherwise still
        // be there for tests using another root.
        FoodData::iconNumCache.clear();
        SceneTest::TearDown();
    }
    // Saves a canvas picture when shots are asked for.
    static void shot(const Image& image, const std::string& name) {
        if (const char* dir = std::getenv("GLIMMER_DECORATE_SHOTS")) {
            std::filesystem::create_directories(dir);
            image.saveToFile(std::string(dir) + "/" + name);
        }
    }
    std::string oldRoot;
    std::vector<std::string> oldPaths;
};

TEST_F(BuiltContentTest, EveryCandyCategoryHasIconsAndAPicturePerIcon) {
    auto& files = FileUtils::getInstance();
    for (unsigned kind = 0; kind < 3; ++kind) {
        FoodData::setFood(kind);
        // Emptied on each change of kind, so that no entry cached for one kind can answer for the
        // next.
        FoodData::iconNumCache.clear();
        for (const std::string& category : FoodData::getDecCandyNames()) {
            SCOPED_TRACE(FoodData::foodNames[kind] + " / " + category);
            EXPECT_TRUE(files.isFileExist(FoodData::getDecIconPath(category)));
            std::vector<std::string> icons = FoodData::getIconPath(category);
            EXPECT_GE(icons.size(), 5u);
            for (size_t i = 0; i < icons.size(); ++i) {
                EXPECT_TRUE(files.isFileExist(icons[i])) << icons[i];
                // An item is known by its place in the icon list: icon i and the pictures for
                // number i belong together.
                std::vector<std::string> pictures = FoodData::getDecPath(category, int(i));
                // An empty list would let the loop below pass without checking anything, so the
                // test stops here.
                ASSERT_FALSE(pictures.empty()) << "item " << i;
                for (const auto& p : pictures) EXPECT_TRUE(files.isFileExist(p)) << p;
            }
        }
    }
    // The box screen's categories likewise; the pens have icons only (their colours are elsewhere).
    for (unsigned kind = 0; kind < 3; ++kind) {
        FoodData::setFood(kind);
        FoodData::iconNumCache.clear();
        for (const std::string& category : FoodData::getDecBoxNames()) {
            SCOPED_TRACE(FoodData::foodNames[kind] + " / " + category);
            EXPECT_TRUE(files.isFileExist(FoodData::getDecIconPath(category)));
            std::vector<std::string> icons = FoodData::getIconPath(category);
            EXPECT_GE(icons.size(), 5u);
            for (size_t i = 0; i < icons.size(); ++i) {
                EXPECT_TRUE(files.isFileExist(icons[i])) << icons[i];
                if (category == "pencil") continue;
                std::vector<std::string> pictures = FoodData::getDecPath(category, int(i));
                ASSERT_FALSE(pictures.empty()) << "item " << i;
                for (const auto& p : pictures) EXPECT_TRUE(files.isFileExist(p)) << p;
            }
        }
    }
    // Every box with an outline has its see-through front, so choosing it drops the candies.
    FoodData::setFood(1);
    for (int box = 0; box < 15; ++box) EXPECT_EQ(FoodData::getDecPath("box", box).size(), 2u) << box;
    EXPECT_TRUE(files.isFileExist(FoodData::getBoxPath()));
    // Fruit sauces pour (bottle and dab); chocolate sauces are ready-made pictures.
    FoodData::setFood(2);
    EXPECT_EQ(FoodData::getDecPath("sauce", 0).size(), 2u);
    EXPECT_EQ(FoodData::getDecPath("sauce", 5).size(), 1u);
}

TEST_F(BuiltContentTest, EveryPenHasItsOwnColour) {
    MakeSignatureReader* reader = MakeSignatureReader::getInstance();
    reader->load();
    std::vector<std::string> pens = FoodData::getIconPath("pencil");
    ASSERT_GE(pens.size(), 6u);
    std::vector<Color3B> seen;
    for (size_t i = 0; i < pens.size(); ++i) {
        Color3B c = reader->getPenColor(int(i));
        // Black is also the answer for a number past the last pen, as the final check shows, so a
        // black pen could not be told from a missing one.
        EXPECT_NE(c, (Color3B{0, 0, 0})) << i;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), c), 0) << i;
        seen.push_back(c);
    }
    EXPECT_EQ(reader->getPenColor(int(pens.size())), (Color3B{0, 0, 0}));
}

TEST_F(BuiltContentTest, RubbingTheCoatingRevealsItInsideTheLollipopOnly) {
    requireRenderer();
    // The painted-coating canvas of the candy screen, here over a lollipop coating.
    ScribbleNode* canvas = ScribbleNode::create({320, 304});
    ASSERT_NE(canvas, nullptr);
    scene->addChild(canvas);
    canvas->setAntiAliasingBrush(true);
    ASSERT_TRUE(canvas->useBrush("PNG/hole_stencilsamll.png", Scribble::kPaint, 1.0f));
    canvas->useTarget("PNG/lollipop/decoration/coating/coating0.png");
    // A zigzag over the whole canvas, well past the candy's edge.
    Vec2 last{0, 20};
    for (int k = 1; k <= 12; ++k) {
        // Odd k runs to the right edge and even k to the left, each stroke ending 24 higher: the
        // first at (320, 44), the twelfth at (0, 308), just above the 304-high canvas. Each starts
        // where the last ended, so the line has no gaps.
        Vec2 next{k % 2 ? 320.0f : 0.0f, 20.0f + k * 24};
        canvas->paint(last, next);
        last = next;
    }
    Image img = canvas->getCanvas()->newImage();
    shot(img, "coating-reveal.png");
    int inside = 0;
    for (int y = 0; y < 304; ++y)
        for (int x = 0; x < 320; ++x) {
            // Distance from the pixel's centre, hence the halves, to the canvas middle (160, 152).
            // Beyond 111 a pixel must be fully clear, and below 90 it may count as revealed. The
            // ring between is not judged, so the result does not hang on where exactly the edge
            // falls.
            float d = std::hypot(x + 0.5f - 160, y + 0.5f - 152);
            Color4B c = at(img, x, y);
            if (d > 111) ASSERT_EQ(c.a, 0) << x << "," << y;   // beyond the head's outline
            if (d < 90 && c.a > 250) ++inside;
        }
    EXPECT_GT(inside, 8000);   // most of the head uncovered
}

TEST_F(BuiltContentTest, SaucePourAndPenStrokeLookRight) {
    requireRenderer();
    ScribbleSauce* sauce = ScribbleSauce::create({200, 180});
    ASSERT_NE(sauce, nullptr);
    scene->addChild(sauce);
    sauce->setBrush(Sprite::create("PNG/sauce/strawberry_1.png"));
    sauce->paint(std::vector<Vec2>{ScribbleNode::strokePoints({20, 90}, {180, 100}, 1)});
    ScribbleSauce* pen = ScribbleSauce::create({200, 180});
    ASSERT_NE(pen, nullptr);
    // Lies over the sauce in the scene, but each canvas is read back on its own, so the two
    // strokes do not mix.
    scene->addChild(pen);
    pen->setBrush(Sprite::create("PNG/hole_stencilsamllpen.png"));
    MakeSignatureReader::getInstance()->load();
    pen->setDrawColor(MakeSignatureReader::getInstance()->getPenColor(4));
    std::vector<Vec2> wave;
    for (int x = 10; x < 190; ++x) wave.push_back({float(x), 60 + 25 * std::sin(x / 20.0f)});
    pen->paint(wave);
    Image s = sauce->getCanvas()->newImage();
    Image p = pen->getCanvas()->newImage();
    shot(s, "sauce-stroke.png");
    shot(p, "pen-stroke.png");
    // The stroke runs from (20, 90) to (180, 100), so (100, 95) is its exact middle.
    Color4B mid = at(s, 100, 95);
    EXPECT_GT(mid.a, 250);
    EXPECT_GT(mid.r, mid.b);   // strawberry red
    // The wave's own formula gives the height at x = 100: sin(5) is about -0.959, so 60 - 24 leads
    // to row 36.
    Color4B ink = at(p, 100, int(std::lround(60 + 25 * std::sin(100 / 20.0f))));
    EXPECT_TRUE(near(ink, {60, 170, 230, 255}, 6));
    // The wave stays between 35 and 85, so row 150 must be untouched.
    EXPECT_EQ(at(p, 100, 150).a, 0);
}

TEST_F(BuiltContentTest, IconListWithTheSelectionGlow) {
    requireRenderer();
    FoodData::setFood(0);
    Nubo::MyScollView* list = Nubo::MyScollView::create(148, 530);
    list->setSpace(20);
    list->setDirection(1);
    list->setMarginBottom(120);
    list->setPosition(74, 265);   // fills the picture below
    scene->addChild(list);
    list->setAdapter(Nubo::MyBaseAdapter::create(FoodData::getIconPath("coating")));
    Sprite* mark = Sprite::create("ui/decorate/dec_xuanzhong.png");
    ASSERT_NE(mark, nullptr);
    Nubo::EventSprite* second = list->items[1].get();
    mark->setPosition(second->getContentSize().width / 2, second->getContentSize().height / 2);
    second->addChild(mark, -1);
    RefPtr<RenderTexture> target(RenderTexture::create(148, 530));
    target->clear(0.55f, 0.85f, 0.95f, 1);
    target->renderNode(list);
    Image img = target->newImage();
    shot(img, "icon-list.png");
    // The glow shows around the second tile, not around the first.
    Vec2 c = list->getContainer()->getPosition() + second->getPosition();
    Color4B glow = at(img, int(c.x) + 57, int(c.y));
    // The cleared background is about (140, 217, 242) and fails on both red and blue, so only
    // something yellowish drawn 57 points right of the tile's middle passes.
    EXPECT_GT(glow.r, 200);
    EXPECT_GT(glow.g, 180);
    EXPECT_LT(glow.b, 140);
}

}  // namespace
