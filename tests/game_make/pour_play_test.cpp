// The ingredient screen on the built content in the headless host: the hearts that rise from
// the bowl after each pour stay on the screen, on every frame shape.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/director/director.h"
#include "engine/host/application_delegate.h"
#include "engine/host/headless_host.h"
#include "engine/host/view.h"
#include "engine/platform/file_utils.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/scene/scene.h"
#include "game/data/FoodData.h"
#include "game/framework/AdapterScreen.h"
#include "game/framework/StudioLayer.h"
#include "game/make/AddIngredients.h"

using namespace engine;

namespace {

// Starts the ingredient screen directly, without the rest of the game. The host calls it during
// launch, and a false result makes the launch fail. The screen pointer is not owned. It belongs to
// the scene and may be used only until the director is purged.
class PourDelegate : public ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        View::ensure("glimmerpop");
        Director::getInstance()->setAnimationInterval(1.0f / 60.0f);
        AdapterScreen::getInstance()->setUpScreenAdapter(960, 640);
        FileUtils::getInstance().setSearchPaths({"studio/"});
        unsigned lollipop = 0;
        FoodData::setFood(lollipop);
        screen = AddIngredients::create();
        if (!screen) return false;
        Scene* scene = Scene::create();
        scene->addChild(screen);
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    AddIngredients* screen = nullptr;
};

// The middle is taken in the node's own coordinates and then converted, so anchor point, scale and
// parents are all accounted for.
Vec2 centreOf(Node* n) {
    const Size& s = n->getContentSize();
    return n->convertToWorldSpace({s.width / 2, s.height / 2});
}

TEST(PourPlay, TheHeartsAfterAPourStayOnScreen) {
    // The frames have aspect ratios of 1.5, about 1.33 and about 2.22, so the visible area differs
    // from the 960 by 640 design in both directions.
    for (const Size frame : {Size(960, 640), Size(1024, 768), Size(2400, 1080)}) {
        SCOPED_TRACE(frame.width);
        PourDelegate delegate;
        HeadlessHost::Options o;
        o.width = static_cast<int>(frame.width);
        o.height = static_cast<int>(frame.height);
        o.files.contentDir = GLIMMER_BINARY_DIR "/content/";
        o.files.dataDir = (std::filesystem::temp_directory_path() / "glimmer-pour-play").string();
        std::filesystem::create_directories(o.files.dataDir);
        HeadlessHost host(o);
        ASSERT_TRUE(host.launch(delegate));
        ASSERT_NE(delegate.screen, nullptr);
        host.advance(120);  // the shelf has arrived
        Node* water = delegate.screen->studioLayer->getNodeByName("water");
        Node* bowl = delegate.screen->studioLayer->getNodeByName("bowl");
        ASSERT_TRUE(water && bowl);
        // Both points are read before the touch, because the bottle moves along with the finger.
        // The last step has f / 30 equal to 1 and therefore ends exactly on the bowl.
        const Vec2 from = centreOf(water), to = centreOf(bowl);
        host.touchDown(from);
        for (int f = 1; f <= 30; ++f) {
            host.touchMove(from + (to - from) * (f / 30.0f));
            host.advance(1);
        }
        host.touchUp();
        Director* director = Director::getInstance();
        // The visible area need not start at zero, so its origin is added to its height.
        const float top = director->getVisibleOrigin().y + director->getVisibleSize().height;
        int heartsSeen = 0;
        float highest = -1e9f;
        for (int f = 0; f < 5 * 60; ++f) {
            host.advance(1);
            for (Node* child : delegate.screen->getChildren()) {
                auto* heart = dynamic_cast<Sprite*>(child);
                if (!heart || !heart->getTexture() ||
                    heart->getTexture()->getPath().find("heart.png") == std::string::npos)
                    continue;
                // Counts a heart once for every frame in which it is found, so this is not the
                // number of hearts.
                ++heartsSeen;
                const Size s = heart->getContentSize();
                // The whole picture is transformed, not just its position, so a scaled or turned
                // heart is measured by its real upper edge.
                const Rect box =
                    heart->getNodeToWorldTransform().apply(Rect(0, 0, s.width, s.height));
                highest = std::max(highest, box.getMaxY());
            }
        }
        // Without a single heart the height check below would pass with nothing measured.
        EXPECT_GT(heartsSeen, 0);
        EXPECT_LE(highest, top);
        // The director is shared, so its scene has to go before the next round launches a new
        // host.
        Director::getInstance()->purge();
    }
}

}  // namespace
