// The decoration base: categories and their sliding icons, the selection mark, the reset
// question, capturing nodes into picture files and hiding edit handles.

#include <gtest/gtest.h>

#include <map>

#include "decorate_fixture.h"
#include "engine/action/actions.h"
#include "engine/base/ref_ptr.h"
#include "engine/render/picture_saver.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "game/components/TouchScaleRoteComponent.h"
#include "game/decorate/BaseDecorationLayer.h"
#include "game/decorate/EventSprite.h"
#include "game/decorate/MyBaseAdapter.h"
#include "game/decorate/MyScollView.h"
#include "game/framework/MyDialog.h"
#include "game/framework/StudioLayer.h"
#include "tests/platform/small_folder.h"

using namespace engine;
using namespace decorate_testing;
using Nubo::EventSprite;
using Nubo::MyScollView;

namespace {

// Drives the decoration base class through a small subclass on a fixture layout and checks what
// each step leaves behind. The subclass supplies three categories of fixed size and counts the
// hooks the base calls back, so the tests can tell when an icon animation started or ended. The
// fixture opens the screen in a scene and moves time on frame by frame with step, which makes the
// positions computable from the layout numbers. The later tests leave the icons alone and look at
// picture files, the texture cache and the edit frames of nodes.
const std::string kFixtures = GLIMMER_SOURCE_DIR "/tests/fixtures/decorate/";

// Overrides each hook with a recorder: the counters show how often the base called reset, showEnd
// and hideEnd, and chosen shows which icon it handed on.
class TestDecoration : public BaseDecorationLayer {
public:
    // Builds the screen by hand in the order the base needs it: the layout first, because the icon
    // list is hung into its "icon_bg" node, then the list, then the selection mark. A direction of
    // 1 lays the icons out vertically and 0 horizontally.
    static TestDecoration* create(int direction) {
        auto* s = new TestDecoration();
        s->init();
        s->studioLayer = StudioLayer::create(kFixtures + "decoration.csb");
        s->addChild(s->studioLayer);
        s->categoryNames = {"stick", "candy", "empty"};
        Node* bg = s->studioLayer->getNodeByName("icon_bg");
        s->iconList = MyScollView::create(148, 530);
        s->iconList->setSpace(20);
        s->iconList->setDirection(direction);
        const Size& size = bg->getContentSize();
        s->iconList->setPosition(size.width / 2, size.height / 2);
        // Replaces the y set one line above; the x from that line, the middle of the panel, stays.
        s->iconList->setPositionY(300);
        bg->addChild(s->iconList);
        s->iconList->setMarginBottom(120);
        s->setSelectedMark(Sprite::create(game_testing::writePicture("mark.png", 120, 120, {255, 255, 0, 255})));
        // The object was made with new, so autorelease leaves it to the scene that adds it to keep
        // it alive.
        return static_cast<TestDecoration*>(s->autorelease());
    }
    // The counts decide the layout sums in the tests: three icons of 100 x 100 for "stick", two
    // for "candy" and none for any other name, which covers the empty list.
    std::vector<std::string> getIconPath(const std::string& category) override {
        std::string pink = game_testing::writePicture("pink.png", 100, 100, {255, 120, 180, 255});
        if (category == "stick") return {pink, pink, pink};
        if (category == "candy") return {pink, pink};
        return {};
    }
    // Stores category and index as one word, so the second icon of "stick" becomes "stick1".
    void freeClick(EventSprite*, unsigned index, MyScollView*) override {
        chosen.push_back(currentCategory + std::to_string(index));
    }
    void reset() override { ++resets; }
    void showEnd() override { ++shows; }
    void hideEnd() override { ++hides; }

    std::vector<std::string> chosen;
    int resets = 0, shows = 0, hides = 0;
};

class DecorationTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        FileUtils::getInstance().addSearchPath(kFixtures, true);   // the yes/no dialog layout
    }
    void TearDown() override {
        auto paths = FileUtils::getInstance().getSearchPaths();
        // Takes out just the folder that SetUp added and keeps the other search paths, so later
        // tests do not find the fixture layouts by accident.
        std::erase(paths, kFixtures);
        FileUtils::getInstance().setSearchPaths(paths);
        SceneTest::TearDown();
    }
    TestDecoration* open(int direction = 1) {
        screen = TestDecoration::create(direction);
        scene->addChild(screen);
        step(3);
        return screen;
    }
    float containerY() const { return screen->iconList->getContainer()->getPositionY(); }
    float containerX() const { return screen->iconList->getContainer()->getPositionX(); }
    // Goes through the node's own space, so the scroll position of the list and the anchor of the
    // icon are already in the result and it can be tapped as it is.
    static Vec2 centreOf(Node* n) {
        const Size& s = n->getContentSize();
        return n->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    // Looks at the direct children of the scene, not of the decoration layer, since that is where
    // the question appears; nullptr means that no dialog is open.
    MyDialog* dialog() const {
        for (Node* n : scene->getChildren())
            if (auto* d = dynamic_cast<MyDialog*>(n)) return d;
        return nullptr;
    }
    TestDecoration* screen = nullptr;
};

TEST_F(DecorationTest, IconsWaitAboveTheirPlacesUntilShowIconAndTheSlideHaveRun) {
    requireGL();
    open();
    screen->creatIcon(0);
    EXPECT_EQ(screen->currentCategory, "stick");
    ASSERT_EQ(screen->iconList->items.size(), 3u);
    // The view height less the margin, three icons and two gaps: 530 - (120 + 300 + 40) = 70. The
    // icons therefore wait at 470.
    const float home = 530 - (120 + 3 * 100 + 2 * 20);   // where the layout puts the container
    EXPECT_FLOAT_EQ(containerY(), home + 400);
    screen->showCatagore();
    step(5);   // "showIcon" is 10 frames long
    EXPECT_FLOAT_EQ(containerY(), home + 400);
    EXPECT_EQ(screen->shows, 0);
    // Twelve frames have now passed, two more than "showIcon" needs, so the slide has begun and
    // the container is on its way down.
    step(7);
    EXPECT_EQ(screen->shows, 1);   // at the start of the slide, not its end
    EXPECT_GT(containerY(), home);
    step(32);
    EXPECT_FLOAT_EQ(containerY(), home);
    // The slide is over but each icon still runs an action of its own, the squash that follows the
    // landing.
    for (auto& item : screen->iconList->items) EXPECT_GT(item->getNumberOfRunningActions(), 0u);
    step(60);
    EXPECT_EQ(screen->iconList->items[0]->getNumberOfRunningActions(), 0u);   // squash over
}

TEST_F(DecorationTest, ASecondCategoryDuringTheSlideStartsOffsetAgain) {
    requireGL();
    open();
    screen->creatIcon(0);
    screen->showCatagore();
    // Twenty frames are past the ten of "showIcon" and short of the end of the slide, so the next
    // category arrives while the container is moving.
    step(20);   // sliding
    screen->creatIcon(1);
    EXPECT_EQ(screen->currentCategory, "candy");
    EXPECT_EQ(screen->iconList->items.size(), 2u);
    // The list could forget its items and still leave their nodes on screen; counting the
    // container's children shows that the three old icons are really gone.
    EXPECT_EQ(screen->iconList->getContainer()->getChildrenCount(), 2u);
    // With two icons the place is 530 - (120 + 200 + 20) = 190, so waiting means 590.
    const float home = 530 - (120 + 2 * 100 + 20);
    EXPECT_FLOAT_EQ(containerY(), home + 400);
    // Had the first category's slide survived, it would have moved the container during these
    // frames.
    step(60);
    EXPECT_FLOAT_EQ(containerY(), home + 400);   // nothing slides it until showCatagore
}

TEST_F(DecorationTest, HorizontalIconsWaitToTheLeft) {
    requireGL();
    open(0);
    screen->creatIcon(1);
    EXPECT_FLOAT_EQ(containerX(), -400);
    screen->showCatagore();
    // The same frames as in the vertical case: twelve to get past "showIcon" and 32 for the slide.
    step(12 + 32);
    EXPECT_FLOAT_EQ(containerX(), 0);
}

TEST_F(DecorationTest, TapPutsTheMarkBehindTheIconAndHandsTheItemOn) {
    requireGL();
    open();
    screen->creatIcon(0);
    screen->showCatagore();
    // The slide must be over before the centre of the icon is worked out, or the tap would go to a
    // place the icon has left.
    step(50);
    EventSprite* item = screen->iconList->items[1].get();
    tapAt(centreOf(item));
    EXPECT_EQ(screen->chosen, std::vector<std::string>{"stick1"});
    EXPECT_EQ(screen->selectedMark->getParent(), item);
    // A negative order draws the mark before its parent, so it shows behind the icon, and (50, 50)
    // is the middle of the 100 x 100 icon.
    EXPECT_EQ(screen->selectedMark->getLocalZOrder(), -1);
    EXPECT_EQ(screen->selectedMark->getPosition(), Vec2(50, 50));
    EXPECT_EQ(plays("sound/other/category_selection_1.mp3"), 1u);
    // A new category takes the mark off the old icons.
    screen->creatIcon(2);
    // Category 2 is "empty", so there is no new icon the mark could have moved to; it has to be
    // without a parent.
    EXPECT_EQ(screen->selectedMark->getParent(), nullptr);
    EXPECT_TRUE(screen->iconList->items.empty());
}

TEST_F(DecorationTest, HideCatagoreEndsWithHideEnd) {
    requireGL();
    open();
    screen->hideCatagore();
    step(5);
    EXPECT_EQ(screen->hides, 0);
    step(10);
    EXPECT_EQ(screen->hides, 1);
}

TEST_F(DecorationTest, ResetAsksFirstAndOnlyTheFirstButtonResets) {
    requireGL();
    open();
    // Plays one whole round: press reset, find the question, let it open, tap the named button and
    // let it close. The dialog has to be gone at the end whichever button was tapped, otherwise
    // the next round would find the old one.
    auto answer = [&](const std::string& button) {
        screen->touchEnd(dynamic_cast<Widget*>(screen->studioLayer->getNodeByName("btn_reset")));
        MyDialog* d = dialog();
        EXPECT_NE(d, nullptr);
        if (!d) return;
        EXPECT_EQ(d->message, "Are you sure you want to reset?");
        step(30);   // "in"
        Node* b = d->getNodeByName(button);
        tapAt(b->convertToWorldSpaceAR(Vec2::ZERO));
        step(30);   // "out"
        EXPECT_EQ(dialog(), nullptr);
    };
    // "No" goes first, so the count of one after "yes" can come from that button alone.
    answer("btn_no");
    EXPECT_EQ(screen->resets, 0);
    answer("btn_yes");
    EXPECT_EQ(screen->resets, 1);
    // Other widgets ask nothing.
    screen->touchEnd(dynamic_cast<Widget*>(screen->studioLayer->getNodeByName("btn_next")));
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(DecorationTest, TheNextButtonKeepsStillOnDecorationScreens) {
    requireGL();
    open();
    EXPECT_EQ(screen->studioLayer->getNodeByName("btn_next")->getNumberOfRunningActions(), 0u);
}

TEST_F(DecorationTest, CaptureDrawsTheNodeAtTheOriginAndReplacesTheOldPicture) {
    requireRenderer();
    open();
    std::string red = game_testing::writePicture("red.png", 20, 10, {255, 0, 0, 255});
    std::string blue = game_testing::writePicture("blue.png", 20, 10, {0, 0, 255, 255});
    Sprite* node = Sprite::create(red);
    node->setPosition(300, 200);
    scene->addChild(node);
    std::string path = FileUtils::getInstance().getWritablePath() + "cap.png";

    screen->saveImage(node, Size(40, 40), "cap.png");
    // To draw the node in the corner of the picture the capture has to move it; position and
    // anchor must be back afterwards, or the node would jump on screen.
    EXPECT_EQ(node->getPosition(), Vec2(300, 200));
    EXPECT_EQ(node->getAnchorPoint(), Vec2(0.5f, 0.5f));
    Image first = loadImage(path);
    ASSERT_EQ(first.getWidth(), 40);
    EXPECT_TRUE(near(at(first, 5, 5), {255, 0, 0, 255}));
    // The node is 20 x 10, so (19, 9) is the last pixel it covers. The two points after it lie
    // just past its right and upper edges and must be clear.
    EXPECT_TRUE(near(at(first, 19, 9), {255, 0, 0, 255}));
    EXPECT_EQ(at(first, 21, 5).a, 0);
    EXPECT_EQ(at(first, 5, 11).a, 0);

    // Puts the red picture into the cache, so the second save has an old texture to replace.
    Texture2D* cached = TextureCache::getInstance().addImage(path);
    ASSERT_NE(cached, nullptr);
    node->setTexture(blue);
    screen->saveImage(node, Size(40, 40), "cap.png");
    // The cache holds the new picture at once, before its file is written.
    Texture2D* again = TextureCache::getInstance().getTextureForKey(path);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, cached);
    EXPECT_EQ(again->getPixelsWide(), 40);
    EXPECT_TRUE(near(at(loadImage(path), 5, 5), {0, 0, 255, 255}));
    screen->saveImage(nullptr, Size(40, 40), "cap.png");   // nothing happens
    EXPECT_TRUE(FileUtils::getInstance().isFileExist(path));
}

// A full or read-only disk: the old picture and its texture stay, the save reports failure
// and one dialog names the cause; no temp file is left behind.
TEST_F(DecorationTest, AFailedSaveKeepsTheOldPictureAndSaysWhy) {
    requireRenderer();
    struct Case {
        bool readOnly;
        const char* dialog;
    };
    const Case cases[] = {
        {false, "Your picture could not be saved: there is no space left on this device."},
        {true, "Your picture could not be saved: the game cannot write its pictures here."},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        // Declared inside the loop, so the full disk of the first case is not the one the second
        // case works on. The skip comes before the writable path is changed, so nothing has to be
        // put back then.
        SmallFolder disk;
        if (!disk.ok()) GTEST_SKIP() << "mounting a small file system needs root";
        FileUtils::getInstance().setWritablePath(disk.path());
        std::string red = game_testing::writePicture("red.png", 20, 10, {255, 0, 0, 255});
        std::string blue = game_testing::writePicture("blue.png", 20, 10, {0, 0, 255, 255});
        Sprite* node = Sprite::create(red);
        scene->addChild(node);
        const std::string path = disk.path() + "cap.png";
        // This save has to succeed, since the checks below ask whether its picture and texture
        // survive the failures.
        ASSERT_TRUE(screen->saveImage(node, Size(40, 40), "cap.png"));
        Texture2D* cached = TextureCache::getInstance().addImage(path);
        ASSERT_NE(cached, nullptr);

        PictureSaver::getInstance().finishAll();   // a file system with a file open stays writable
        if (c.readOnly) ASSERT_TRUE(disk.makeReadOnly());
        else disk.fill();
        node->setTexture(blue);
        EXPECT_FALSE(screen->saveImage(node, Size(40, 40), "cap.png"));
        EXPECT_FALSE(screen->saveImage(node, Size(40, 40), "cap.png"));   // a second failure: still one dialog
        EXPECT_TRUE(near(at(loadImage(path), 5, 5), {255, 0, 0, 255}));
        // The same pointer as before: a failed save must not drop or replace the texture of the
        // picture that is still on disk.
        EXPECT_EQ(TextureCache::getInstance().getTextureForKey(path), cached);
        std::vector<std::string> shown;
        // Walks over a copy of the child list, because removing a dialog changes the scene's own
        // list during the loop.
        for (Node* child : std::vector<Node*>(scene->getChildren().begin(), scene->getChildren().end()))
            if (auto* d = dynamic_cast<MyDialog*>(child)) {
                shown.push_back(d->message);
                d->removeFromParent();
            }
        EXPECT_EQ(shown, std::vector<std::string>{c.dialog});
        for (const auto& e : std::filesystem::directory_iterator(disk.path()))
            EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos) << e.path();
        // The key is a path on a disk that goes away with this round, so its texture is dropped as
        // well.
        TextureCache::getInstance().removeTextureForKey(path);
        node->removeFromParent();
        FileUtils::getInstance().setWritablePath(dir.string() + "/");
    }
}

TEST_F(DecorationTest, HideUiHidesEveryEditFrameUnderTheNode) {
    requireGL();
    open();
    Node* root = Node::create();
    Sprite* sticker = Sprite::create(game_testing::writePicture("sticker.png", 40, 40, {0, 200, 0, 255}));
    Node* deeper = Node::create();
    Sprite* inner = Sprite::create(game_testing::writePicture("sticker.png", 40, 40, {0, 200, 0, 255}));
    root->addChild(sticker);
    root->addChild(deeper);
    deeper->addChild(inner);
    scene->addChild(root);
    std::vector<TouchScaleRoteComponent*> frames;
    // One sprite hangs directly under the root and the other a level deeper, so hiding the frames
    // of direct children alone would not pass.
    for (Sprite* s : {sticker, inner}) {
        auto* c = TouchScaleRoteComponent::create();
        s->addComponent(c);
        c->showUI();
        ASSERT_TRUE(c->getFrameSprite()->isVisible());
        frames.push_back(c);
    }
    BaseDecorationLayer::hideUi(root);
    for (auto* c : frames) EXPECT_FALSE(c->getFrameSprite()->isVisible());
}

}  // namespace
