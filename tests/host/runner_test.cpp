// Scripts and the monkey played on the demo application through the headless host.

#include <gtest/gtest.h>

#include "engine/action/actions.h"
#include "engine/audio/recording_backend.h"
#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/host/design_points.h"
#include "engine/host/script_runner.h"
#include "engine/platform/outbound.h"
#include "engine/render/image.h"
#include "engine/scene/scene.h"
#include "host_fixture.h"

using namespace engine;
using hosttest::DemoHostTest;

namespace {

RunResult play(HeadlessHost& host, const std::string& text, const std::string& shots = "",
               bool checkEdges = false) {
    std::vector<ScriptCommand> commands;
    ScriptError error;
    EXPECT_TRUE(parseScript(text, commands, error)) << error.line << ": " << error.message;
    ScriptRunner runner(host, "t.script", shots);
    runner.setCheckEdges(checkEdges);
    return runner.run(commands);
}

Vec2 blockPosition() {
    return findNodeByName(activeScene(), "block")->getPosition();
}

TEST_F(DemoHostTest, ScriptPlaysTheDemo) {
    RunResult r = play(*host_,
                       "expect-screen DemoHomeLayer\n"
                       "expect-node back_note hidden\n"
                       "expect-node nothing_here absent\n"
                       "drag-node block 600 400 0.5\n"
                       "expect-sound bounce.mp3\n"
                       "expect-no-sound all button_sound.mp3\n"
                       "tap-node btn_play\n"
                       "expect-sound all button_sound.mp3\n"
                       "until-screen DemoSecondLayer 2\n"
                       "expect-node btn_back visible\n"
                       "back\n"
                       "until-screen DemoHomeLayer 2\n"
                       "wait 0.6\n"
                       "back\n"
                       "expect-node back_note visible\n");
    EXPECT_EQ(r.status, 0) << r.message;
}

TEST_F(DemoHostTest, TapNearTapsBesideTheNodesCentre) {
    // The block (120 x 120) takes a tap 50 points from its centre, and none 70 points away.
    Vec2 centre = blockPosition() + Vec2{60, 60};
    RunResult r = play(*host_, "tap-near block 70 0\nexpect-no-sound bounce.mp3\n");
    EXPECT_EQ(r.status, 0) << r.message;
    EXPECT_NEAR(host_->fingerAt().x, centre.x + 70, 0.01);
    EXPECT_NEAR(host_->fingerAt().y, centre.y, 0.01);
    r = play(*host_, "tap-near block 50 -50\nexpect-sound bounce.mp3\n");
    EXPECT_EQ(r.status, 0) << r.message;
}

TEST_F(DemoHostTest, DragMovesTheFingerEveryFrame) {
    Vec2 start = blockPosition();
    unsigned frames = host_->frames();
    // The block's centre is at start + (60, 60); half a second is 30 frames of moves.
    RunResult r = play(*host_, "down-node block\nglide 460 460 0.5\nup\n");
    ASSERT_EQ(r.status, 0) << r.message;
    EXPECT_EQ(host_->frames() - frames, 30u);
    Vec2 end = blockPosition();
    EXPECT_NEAR(end.x - start.x, 460 - (start.x + 60), 0.01);
    EXPECT_NEAR(end.y - start.y, 460 - (start.y + 60), 0.01);
}

TEST_F(DemoHostTest, FailuresNameTheLineAndWhatWasSeen) {
    const struct {
        const char* script;
        const char* says;
    } cases[] = {
        {"wait 0.1\nexpect-screen MapLayer\n",
         "t.script:2: expect-screen MapLayer: the screen is DemoHomeLayer"},
        {"tap-node btn_missing\n",
         "t.script:1: tap-node btn_missing: no node \"btn_missing\" on screen DemoHomeLayer"},
        {"tap-node back_note\n", "node \"back_note\" is hidden"},
        {"expect-node back_note visible\n", "node \"back_note\" is hidden"},
        {"expect-sound bounce.mp3\n", "\"bounce.mp3\" was not played"},
        {"drag-node block 300 300 0.1\nexpect-no-sound bounce.mp3\n",
         "t.script:2: expect-no-sound bounce.mp3: \"bounce.mp3\" was played"},
        {"until-screen DemoSecondLayer 0.5\n", "the screen is DemoHomeLayer after 0.5"},
        {"expect-file candy0.png\n", "no file \"candy0.png\" in the writable directory"},
        {"glide 1 1 1\n", "no finger is down"},
    };
    for (const auto& c : cases) {
        RunResult r = play(*host_, c.script);
        EXPECT_EQ(r.status, 1) << c.script;
        EXPECT_NE(r.message.find(c.says), std::string::npos) << c.script << " -> " << r.message;
        host_->touchUp();
    }
}

// The block: 120 x 120 points at (100, 100), pink (255, 90, 140), over the blue sky.
TEST_F(DemoHostTest, ChecksOfPlaceSizeColourAndInput) {
    EXPECT_EQ(play(*host_, "expect-node-inside block background\n"
                           "expect-node-offset block block 0 0 0\n"
                           "expect-node-size block 120 120 0\n"
                           "expect-input on\n").status, 0);
    const struct {
        const char* script;
        const char* says;
    } failures[] = {
        {"expect-node-inside background block\n", "node \"background\" is at 568 320, outside 100 100 120 x 120"},
        {"expect-node-offset block background 0 0 1\n", "node \"block\" is -408 -160 from \"background\""},
        {"expect-node-size block 100 120 5\n", "node \"block\" is drawn 120 x 120"},
        {"expect-input off\n", "touch input is on"},
        {"expect-node-inside nowhere/block background\n", "no node \"nowhere/block\""},
    };
    for (const auto& c : failures) {
        RunResult r = play(*host_, c.script);
        EXPECT_EQ(r.status, 1) << c.script;
        EXPECT_NE(r.message.find(c.says), std::string::npos) << c.script << " -> " << r.message;
    }
    Director::getInstance()->getEventDispatcher()->setEnabled(false);
    EXPECT_EQ(play(*host_, "expect-input off\n").status, 0);
    Director::getInstance()->getEventDispatcher()->setEnabled(true);

    if (!host_->hasGL()) GTEST_SKIP() << "no headless GL here";
    EXPECT_EQ(play(*host_, "expect-colour block 0 0 255 90 140 3\nexpect-colour block -80 0 120 200 255 60\n").status, 0)
        << "the block's pink at its middle, sky beside it";
    RunResult r = play(*host_, "expect-colour block 0 0 0 0 0 3\n");
    EXPECT_NE(r.message.find("the colour at 160 160 is 255 90 140"), std::string::npos) << r.message;
}

TEST_F(DemoHostTest, GesturesNearANode) {
    const Vec2 start = blockPosition();
    // Held by its middle and taken 100 points to the right of where it was.
    ASSERT_EQ(play(*host_, "down-node block\nglide-near block 100 0 0.5\nup\n").status, 0);
    EXPECT_NEAR(blockPosition().x - start.x, 100, 0.01);
    EXPECT_EQ(play(*host_, "tap-near block 200 0\n").status, 0);
    EXPECT_NEAR(blockPosition().x - start.x, 100, 0.01) << "a tap beside the block leaves it";
}

// "PARENT/NAME": the first NAME under the first PARENT, so a dialog's button is found under it
// even when the screen behind has one of the same name.
TEST(NodePaths, FindTheNameUnderItsParent) {
    RefPtr<Node> root(Node::create());
    Node* screenNext = Node::create();
    screenNext->setName("btn_next");
    Node* popup = Node::create();
    popup->setName("popup");
    Node* popupNext = Node::create();
    popupNext->setName("btn_next");
    root->addChild(screenNext);
    root->addChild(popup);
    popup->addChild(popupNext);
    EXPECT_EQ(findNodeByName(root.get(), "btn_next"), screenNext);
    EXPECT_EQ(findNodeByName(root.get(), "popup/btn_next"), popupNext);
    EXPECT_EQ(findNodeByName(root.get(), "btn_next/popup"), nullptr);
}

TEST_F(DemoHostTest, SoundsCountOnlySinceTheScriptBegan) {
    ASSERT_EQ(play(*host_, "drag-node block 300 300 0.1\n").status, 0);
    EXPECT_TRUE(host_->audio().hasPlayed("bounce.mp3"));
    EXPECT_EQ(play(*host_, "expect-no-sound bounce.mp3\n").status, 0);
    // A sound asked for but missing from the content is not "played".
    std::filesystem::remove(dir_ / "content" / "bounce.mp3");
    RunResult r = play(*host_, "drag-node block 500 300 0.1\nexpect-sound bounce.mp3\n");
    EXPECT_NE(r.message.find("asked for but could not be played"), std::string::npos) << r.message;
}

TEST_F(DemoHostTest, OutboundRequestsCountOnlySinceTheScriptBeganAndOpenNothing) {
    EXPECT_TRUE(outbound::isSandboxed());  // every headless host is
    EXPECT_FALSE(outbound::request("rating", "before"));
    EXPECT_EQ(play(*host_, "expect-no-outbound\n").status, 0);
    // The game asks to leave a tenth of a second into the script.
    activeScene()->runAction(Sequence::create(
        DelayTime::create(0.1f),
        CallFunc::create([] { outbound::request("web", "https://example.org/privacy"); })));
    RunResult r = play(*host_, "expect-no-outbound\nwait 0.2\nexpect-outbound web\nexpect-outbound share\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.message.find("t.script:4: expect-outbound share: no request to leave the game of "
                             "kind \"share\" (seen: web https://example.org/privacy)"),
              std::string::npos)
        << r.message;
    r = play(*host_, "wait 0.3\nexpect-no-outbound\n");
    EXPECT_EQ(r.status, 0) << r.message;
    activeScene()->runAction(CallFunc::create([] { outbound::request("share", "/p/1.png"); }));
    r = play(*host_, "wait 0.1\nexpect-no-outbound\n");
    EXPECT_NE(r.message.find("the game asked to leave: share /p/1.png"), std::string::npos)
        << r.message;
}

TEST_F(DemoHostTest, ExpectFileLooksInTheWritableDirectory) {
    std::ofstream(dir_ / "data" / "candy0.png") << "x";
    EXPECT_EQ(play(*host_, "expect-file candy0.png\n").status, 0);
}

TEST_F(DemoHostTest, ScreenshotIsWrittenAndDecodes) {
    if (!host_->hasGL()) GTEST_SKIP() << "no headless GL here";
    std::string shots = (dir_ / "shots").string();
    RunResult r = play(*host_, "screenshot home/first one.png\n", shots);
    ASSERT_EQ(r.status, 0) << r.message;
    Image image;
    ASSERT_TRUE(image.initWithImageFile(shots + "/home/first one.png"));
    EXPECT_EQ(image.getWidth(), 1136);
    EXPECT_EQ(image.getHeight(), 640);
    // Sky at the top-left corner; the block near the bottom-left (world 100..220).
    Color4B sky = image.getPixel(5, 5), block = image.getPixel(150, 640 - 150);
    EXPECT_NEAR(sky.r, 120, 2);
    EXPECT_NEAR(sky.b, 255, 2);
    EXPECT_NEAR(block.r, 255, 2);
    EXPECT_NEAR(block.g, 90, 2);
}

TEST_F(DemoHostTest, DesignPointsGoThroughTheGamesMapping) {
    // As a game whose design area sits 100 points in and 50 up on this frame.
    setDesignPointMapper([](Vec2 p) { return Vec2{p.x + 100, p.y + 50}; });
    const struct {
        const char* script;
        Vec2 finger;
    } cases[] = {
        {"down 10 20\n", {10, 20}},  // world points until asked otherwise
        {"points design\ndown 10 20\n", {110, 70}},
        {"points design\ndown 0 0\nmove 30 40\n", {130, 90}},
        {"points design\ndown 0 0\nglide 30 40 0.1\n", {130, 90}},
        {"points design\ncircle 10 20 5 1 0.1\n", {115, 70}},  // a whole turn round (110, 70)
        {"points design\npoints world\ndown 10 20\n", {10, 20}},
        {"points design\ndown 1 1\n", {101, 51}},
        {"down 10 20\n", {10, 20}},  // every run starts in world points again
    };
    for (const auto& c : cases) {
        host_->touchUp();
        RunResult r = play(*host_, c.script);
        ASSERT_EQ(r.status, 0) << c.script << r.message;
        EXPECT_NEAR(host_->fingerAt().x, c.finger.x, 0.01) << c.script;
        EXPECT_NEAR(host_->fingerAt().y, c.finger.y, 0.01) << c.script;
    }
    // A drag ends where the mapping puts its design point.
    Vec2 start = blockPosition();
    ASSERT_EQ(play(*host_, "points design\ndrag-node block 400 300 0.2\n").status, 0);
    EXPECT_NEAR(blockPosition().x - start.x, 500 - (start.x + 60), 0.01);
    EXPECT_NEAR(blockPosition().y - start.y, 350 - (start.y + 60), 0.01);
    setDesignPointMapper(nullptr);
}

TEST_F(DemoHostTest, CheckedScreenshotsWithABlackEdgeFailTheRun) {
    if (!host_->hasGL()) GTEST_SKIP() << "no headless GL here";
    std::string shots = (dir_ / "shots").string();
    EXPECT_EQ(play(*host_, "screenshot full.png\n", shots, true).status, 0);
    // The sky stops 40 points under the top and 30 short of the right edge: the clear colour
    // (black) shows there. Every banded screenshot is named, the run goes on to its end.
    findNodeByName(activeScene(), "background")->setContentSize({1106, 600});
    RunResult r = play(*host_, "wait 0.1\nscreenshot a.png\nscreenshot b.png\n", shots, true);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.message,
              "t.script:2: screenshot: black band at an edge: "
              "a.png (40 black rows at the top, 30 black columns at the right); "
              "b.png (40 black rows at the top, 30 black columns at the right)");
    EXPECT_EQ(play(*host_, "screenshot a.png\n", shots, false).status, 0);  // not asked to look
    // A script may turn the look off for a screen that shows what lies behind the game.
    r = play(*host_, "check-edges off\nscreenshot a.png\ncheck-edges on\nscreenshot b.png\n", shots, true);
    EXPECT_EQ(r.message, "t.script:4: screenshot: black band at an edge: "
                         "b.png (40 black rows at the top, 30 black columns at the right)");
}

TEST_F(DemoHostTest, MonkeyRunsFiveThousandEventsAndRepeatsFromItsSeed) {
    MonkeyReport first = runMonkey(*host_, 5000, 99);
    EXPECT_EQ(first.events, 5000);
    EXPECT_FALSE(first.stuck);
    EXPECT_FALSE(first.ended);
    EXPECT_EQ(first.taps + first.drags + first.circles + first.backs + first.waits + first.backgrounds, 5000);
    EXPECT_EQ(first.screens, (std::set<std::string>{"DemoHomeLayer", "DemoSecondLayer"}));
    std::string screen = screenNameOf(Director::getInstance()->getRunningScene());
    Vec2 block = screen == "DemoHomeLayer" ? blockPosition() : Vec2{};

    // The same seed on a fresh start plays the same run.
    TearDown();
    SetUp();
    MonkeyReport second = runMonkey(*host_, 5000, 99);
    EXPECT_EQ(second.summary(), first.summary());
    EXPECT_EQ(screenNameOf(Director::getInstance()->getRunningScene()), screen);
    if (screen == "DemoHomeLayer") {
        EXPECT_EQ(blockPosition(), block);
    }
}

TEST_F(DemoHostTest, MonkeyReportsInputLeftOff) {
    runMonkey(*host_, 20, 1);
    Director::getInstance()->getEventDispatcher()->setEnabled(
        false);  // a screen that never turns it back on
    MonkeyReport r = runMonkey(*host_, 50, 1, 15.0);
    EXPECT_TRUE(r.stuck);
    EXPECT_GT(r.seconds, 15.0);
    EXPECT_NE(r.summary().find("touch input stayed off"), std::string::npos);
}

TEST_F(DemoHostTest, MonkeyStartsAProgramThatEndedItselfAgain) {
    engine::HeadlessHost::Options o;
    o.files.contentDir = (dir_ / "content").string();
    o.files.dataDir = (dir_ / "data").string();
    int starts = 0;
    auto restart = [&]() -> HeadlessHost* {
        ++starts;
        host_.reset();
        delegate_ = std::make_unique<DemoApplication>();
        host_ = std::make_unique<HeadlessHost>(o);
        return host_->launch(*delegate_) ? host_.get() : nullptr;
    };
    runMonkey(*host_, 10, 4);
    Director::getInstance()->end();  // as a quit from the home screen does
    MonkeyReport r = runMonkeyWithRestarts(*host_, 300, 4, restart);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(r.restarts, 1);
    EXPECT_EQ(r.events, 300);
    EXPECT_FALSE(r.ended);
    EXPECT_NE(r.summary().find("started again 1 time"), std::string::npos) << r.summary();

    Director::getInstance()->end();
    MonkeyReport stopped = runMonkeyWithRestarts(*host_, 300, 4, [] { return nullptr; });
    EXPECT_TRUE(stopped.ended);
    EXPECT_EQ(stopped.events, 0);
}

TEST_F(DemoHostTest, BackgroundPausesTheDemo) {
    host_->host().enterBackground();
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    EXPECT_FALSE(host_->audio().isMusicPlaying());
    host_->host().enterForeground();
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    EXPECT_TRUE(host_->audio().isMusicPlaying());
}

// `background S` in the middle of a drag: the touch is cancelled (the block stays where the
// drag left it), the music pauses, no frame of the game runs for S seconds, and `foreground`
// brings it all back.
TEST_F(DemoHostTest, BackgroundAndForegroundByScript) {
    ASSERT_EQ(play(*host_, "down-node block\nglide 500 420 0.2\n").status, 0);
    const Vec2 left = blockPosition();
    const double before = host_->time();
    RunResult r = play(*host_, "background 2\nexpect-node block visible\n");
    ASSERT_EQ(r.status, 0) << r.message;
    EXPECT_NEAR(host_->time() - before, 2.0, 1e-6);
    EXPECT_FALSE(host_->fingerDown());
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    EXPECT_FALSE(host_->audio().isMusicPlaying());
    // The finger was lifted with the cancel: there is nothing to move, the block stays put.
    ASSERT_EQ(play(*host_, "foreground\nwait 0.2\n").status, 0);
    EXPECT_NE(play(*host_, "move 700 300\n").message.find("no finger is down"), std::string::npos);
    EXPECT_EQ(blockPosition(), left);
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    EXPECT_TRUE(host_->audio().isMusicPlaying());
    // The screen still plays on.
    EXPECT_EQ(play(*host_, "tap-node btn_play\nuntil-screen DemoSecondLayer 2\n").status, 0);
}

}  // namespace

