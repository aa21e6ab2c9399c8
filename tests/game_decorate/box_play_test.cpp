// The box decoration screen played by script on the built content in the headless host, for
// each kind, with screenshots kept in build/e2e-screenshots/boxdec-<kind>-<frame>/ for looking
// at. A small delegate starts the game right on this screen, with the kind's plain candy as the
// decorated one.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/director/director.h"
#include "engine/host/application_delegate.h"
#include "engine/host/headless_host.h"
#include "engine/host/script.h"
#include "engine/host/script_runner.h"
#include "engine/host/view.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/scene.h"
#include "game/data/FoodData.h"
#include "game/decorate/CandyBoxDecoration.h"
#include "game/framework/AdapterScreen.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Plays the packing of a box from start to finish, once for each script and frame size. The
// delegate does the work of the screens that would come earlier: it sets the kind, flavour and
// file name, and copies a ready candy into the writable folder before it creates the box screen,
// so the screen finds a candy as if the player had made it. The test parses the script, starts a
// headless host with an empty data folder, lets the runner send the commands and take the
// screenshots, and judges by the status it returns.
class BoxDelegate : public ApplicationDelegate {
public:
    BoxDelegate(unsigned kind, std::string candy) : kind_(kind), candy_(std::move(candy)) {}
    bool applicationDidFinishLaunching() override {
        View::ensure("glimmerpop");
        Director* director = Director::getInstance();
        director->setAnimationInterval(1.0f / 60.0f);
        // The design size stays 960 x 640 even when the host's frame is 1136 wide, so the wide
        // case exercises the screen adapter.
        AdapterScreen::getInstance()->setUpScreenAdapter(960, 640);
        FileUtils::getInstance().setSearchPaths({"studio/"});
        FoodData::setFood(kind_);   // a new candy: the slot pictures of an earlier one go
        FoodData::setflavor(2);
        FoodData::setSaveFileName("candy0.png");
        // The candy decoration screen would have saved this one.
        auto& files = FileUtils::getInstance();
        // The target name has to match the one given to setSaveFileName above. Overwriting is
        // allowed, so an existing file does not make the copy throw.
        fs::copy_file(files.fullPathForFilename(candy_), files.getWritablePath() + "candy0.png",
                      fs::copy_options::overwrite_existing);
        CandyBoxDecoration* screen = CandyBoxDecoration::create();
        // Without a screen the launch reports failure, which the test catches right after starting
        // the host.
        if (!screen) return false;
        Scene* scene = Scene::createWithPhysics();
        scene->addChild(screen);
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

private:
    unsigned kind_;
    std::string candy_;
};

TEST(BoxPlay, ScriptsPackEachKind) {
    struct Case { const char* script; const char* name; unsigned kind; const char* candy; int width; };
    for (const Case& c : {Case{"box_lollipop.script", "lollipop", 0, "PNG/lollipop/6/strawberry.png", 960},
                          Case{"box_gumdrop.script", "gumdrop", 1, "PNG/3jelly gum dorp/4/strawberry1.png", 960},
                          Case{"box_chocolate.script", "chocolate", 2,
                               "PNG/2chocolate drop/decoration/cating/cating0.png", 960},
                          Case{"box_wide.script", "chocolate", 2,
                               "PNG/2chocolate drop/decoration/cating/cating0.png", 1136}}) {
        // Chocolate is played twice, at 960 and at 1136; the frame in the folder name keeps the
        // screenshots of one from landing on those of the other.
        const std::string frame = std::to_string(c.width) + "x640";
        SCOPED_TRACE(std::string(c.name) + " " + frame);
        std::ifstream file(std::string(GLIMMER_SOURCE_DIR "/tests/game_decorate/") + c.script);
        std::stringstream text;
        text << file.rdbuf();
        std::vector<ScriptCommand> commands;
        ScriptError error;
        // Parsing comes before the host is started, so a typing error in a script fails with its
        // line number and without a half-run game.
        ASSERT_TRUE(parseScript(text.str(), commands, error)) << error.line << ": " << error.message;

        HeadlessHost::Options o;
        o.width = c.width;
        o.height = 640;
        o.files.contentDir = GLIMMER_BINARY_DIR "/content/";
        o.files.dataDir = (fs::temp_directory_path() / ("glimmer-box-play-" + std::to_string(::getpid()))).string();
        // The folder name depends on the process alone, so all cases share it; emptying it keeps
        // the pictures saved for one kind out of the next.
        fs::remove_all(o.files.dataDir);
        fs::create_directories(o.files.dataDir);
        BoxDelegate delegate(c.kind, c.candy);   // outlives its host
        HeadlessHost host(o);
        ASSERT_TRUE(host.launch(delegate));
        if (!host.hasGL()) GTEST_SKIP() << "no headless GL";
        const std::string shots = GLIMMER_BINARY_DIR "/e2e-screenshots/boxdec-" + std::string(c.name) + "-" + frame;
        ScriptRunner runner(host, c.script, shots);
        RunResult result = runner.run(commands);
        EXPECT_EQ(result.status, 0) << result.message;
        // The director is one object for the whole process, so it is cleared here before the next
        // case starts a host of its own.
        Director::getInstance()->purge();
        fs::remove_all(o.files.dataDir);
    }
}

}  // namespace
