// The candy decoration screen played by script on the built content in the headless host, for
// each kind at a narrow and a wide phone screen, with screenshots kept
// in build/e2e-screenshots/candydec-<kind>-<frame>/ for looking at. A small delegate starts the
// game right on this screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/director/director.h"
#include "engine/host/application_delegate.h"
#include "engine/host/headless_host.h"
#include "engine/host/script.h"
#include "engine/host/script_runner.h"
#include "engine/host/view.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/user_default.h"
#include "engine/scene/scene.h"
#include "game/data/FoodData.h"
#include "game/decorate/CandyDecoration.h"
#include "game/framework/AdapterScreen.h"

using namespace engine;

namespace {

// Starts the engine directly on the candy screen for one kind and flavour. The test below builds
// one delegate per case and hands it to the host; the scene run at the end of launching is the one
// the script then plays on.
class CandyDelegate : public ApplicationDelegate {
public:
    CandyDelegate(unsigned kind, unsigned flavour) : kind_(kind), flavour_(flavour) {}
    bool applicationDidFinishLaunching() override {
        View::ensure("glimmerpop");
        Director* director = Director::getInstance();
        director->setAnimationInterval(1.0f / 60.0f);
        AdapterScreen::getInstance()->setUpScreenAdapter(960, 640);
        FileUtils::getInstance().setSearchPaths({"studio/"});
        // Kind and flavour are set on FoodData before create(), which takes no arguments and so
        // gets neither from the delegate.
        FoodData::setFood(kind_);
        FoodData::setflavor(flavour_);
        // The key carries the kind's number, for example "GetAllReward1" for kind 1. Removing it
        // makes the kind's gift count as not yet given, so each case starts alike.
        UserDefault::getInstance().deleteValueForKey(("GetAllReward" + std::to_string(kind_)).c_str());
        CandyDecoration* screen = CandyDecoration::create();
        // Returning before any scene is made reports the failed start to the host.
        if (!screen) return false;
        Scene* scene = Scene::create();
        scene->addChild(screen);
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

private:
    unsigned kind_, flavour_;
};

// Every case gets its own delegate, host, data folder and screenshot folder. Lollipop and
// chocolate are played at both widths, gumdrop only at 960; the two lollipop cases also differ in
// flavour, 2 and 0.
TEST(CandyPlay, ScriptsDecorateEachKindOnNarrowAndWideScreens) {
    struct Case { const char* script; const char* name; unsigned kind; unsigned flavour; int width; };
    for (const Case& c : {Case{"candy_lollipop.script", "lollipop", 0, 2, 960},
                          Case{"candy_lollipop.script", "lollipop", 0, 0, 1136},
                          Case{"candy_gumdrop.script", "gumdrop", 1, 3, 960},
                          Case{"candy_chocolate.script", "chocolate", 2, 0, 960},
                          Case{"candy_chocolate.script", "chocolate", 2, 0, 1136}}) {
        // The width is part of the folder name, so one candy's two cases keep their pictures
        // apart: candydec-lollipop-960x640 and candydec-lollipop-1136x640.
        const std::string frame = std::to_string(c.width) + "x640";
        SCOPED_TRACE(std::string(c.name) + " " + frame);
        std::ifstream file(std::string(GLIMMER_SOURCE_DIR "/tests/game_decorate/") + c.script);
        std::stringstream text;
        text << file.rdbuf();
        std::vector<ScriptCommand> commands;
        ScriptError error;
        ASSERT_TRUE(parseScript(text.str(), commands, error)) << error.line << ": " << error.message;

        HeadlessHost::Options o;
        o.width = c.width;
        o.height = 640;
        o.files.contentDir = GLIMMER_BINARY_DIR "/content/";
        o.files.dataDir = (std::filesystem::temp_directory_path() /
                           ("glimmer-candy-play-" + std::to_string(::getpid()))).string();
        // The folder is emptied before each case so that nothing saved by the case before carries
        // over. The process id in its name keeps test processes running side by side out of each
        // other's data.
        std::filesystem::remove_all(o.files.dataDir);
        std::filesystem::create_directories(o.files.dataDir);
        CandyDelegate delegate(c.kind, c.flavour);   // outlives its host
        HeadlessHost host(o);
        ASSERT_TRUE(host.launch(delegate));
        // Skipping returns from the whole test, so the cases after this one are not run either.
        if (!host.hasGL()) GTEST_SKIP() << "no headless GL";
        const std::string shots =
            GLIMMER_BINARY_DIR "/e2e-screenshots/candydec-" + std::string(c.name) + "-" + frame;
        ScriptRunner runner(host, c.script, shots);
        RunResult result = runner.run(commands);
        // This is an EXPECT so that a failed script still reaches the clean-up below and the
        // remaining cases are played.
        EXPECT_EQ(result.status, 0) << result.message;
        // The director is one object shared by all cases, so it is purged before the next host
        // starts. The host and the delegate still exist here; they go at the end of the loop body,
        // host first.
        Director::getInstance()->purge();
        std::filesystem::remove_all(o.files.dataDir);
    }
}

}  // namespace
