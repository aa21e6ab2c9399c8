// The dipping screen played by script on the built content in the headless host, at a
// narrow and a wide phone screen, with screenshots of the key moments kept in
// build/e2e-screenshots/dip-<frame>/ for looking at. The chain of screens before it is
// not needed: a small delegate starts the game right on this screen, in a physics scene.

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
#include "engine/scene/scene.h"
#include "game/data/FoodData.h"
#include "game/framework/AdapterScreen.h"
#include "game/make/GumdorpDipLayer.h"

using namespace engine;

namespace {

class DipDelegate : public ApplicationDelegate {
public:
    explicit DipDelegate(unsigned flavour) : flavour_(flavour) {}
    bool applicationDidFinishLaunching() override {
        View::ensure("glimmerpop");
        Director* director = Director::getInstance();
        director->setAnimationInterval(1.0f / 60.0f);
        AdapterScreen::getInstance()->setUpScreenAdapter(960, 640);
        FileUtils::getInstance().setSearchPaths({"studio/"});
        unsigned gumDrop = 1;
        FoodData::setFood(gumDrop);
        FoodData::setflavor(flavour_);
        GumdorpDipLayer* dip = GumdorpDipLayer::create();
        if (!dip) return false;
        Scene* scene = Scene::createWithPhysics();
        scene->addChild(dip);
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

private:
    unsigned flavour_;
};

TEST(DipPlay, ScriptPlaysTheScreenThroughOnNarrowAndWideScreens) {
    std::ifstream file(GLIMMER_SOURCE_DIR "/tests/game_make/dip_play.script");
    std::stringstream text;
    text << file.rdbuf();
    std::vector<ScriptCommand> commands;
    ScriptError error;
    ASSERT_TRUE(parseScript(text.str(), commands, error)) << error.line << ": " << error.message;

    struct Case { int width; unsigned flavour; };
    for (const Case& c : {Case{960, 2}, Case{1136, 0}}) {   // grapes, strawberry
        const std::string frame = std::to_string(c.width) + "x640";
        SCOPED_TRACE(frame);
        HeadlessHost::Options o;
        o.width = c.width;
        o.height = 640;
        o.files.contentDir = GLIMMER_BINARY_DIR "/content/";
        o.files.dataDir = (std::filesystem::temp_directory_path() / "glimmer-dip-play").string();
        std::filesystem::create_directories(o.files.dataDir);
        DipDelegate delegate(c.flavour);   // outlives its host
        HeadlessHost host(o);
        ASSERT_TRUE(host.launch(delegate));
        if (!host.hasGL()) GTEST_SKIP() << "no headless GL";
        const std::string shots = GLIMMER_BINARY_DIR "/e2e-screenshots/dip-" + frame;
        ScriptRunner runner(host, "dip_play.script", shots);
        RunResult result = runner.run(commands);
        EXPECT_EQ(result.status, 0) << result.message;
        Director::getInstance()->purge();
    }
}

}  // namespace
