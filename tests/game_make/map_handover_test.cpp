// From the map into the first making step for real: the built content in the headless host,
// the map's release creating the ingredient screen through the class registry.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/host/application_delegate.h"
#include "engine/host/headless_host.h"
#include "engine/host/view.h"
#include "engine/scene/scene.h"
#include "game/app/MapLayer.h"
#include "game/data/FoodData.h"
#include "game/framework/AdapterScreen.h"
#include "game/framework/StudioLayer.h"
#include "game/make/AddIngredients.h"

using namespace engine;

namespace {

// Starts the engine with an empty scene and a 960 by 640 design, so that each case has a running
// scene to replace with the map.
class EmptyStart : public ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        View::ensure("glimmerpop");
        Director::getInstance()->setAnimationInterval(1.0f / 60);
        AdapterScreen::getInstance()->setUpScreenAdapter(960, 640);
        Director::getInstance()->runWithScene(Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// One host serves all the cases: the first SetUp() that needs it fills the slot, and the
// environment below empties it.
std::unique_ptr<HeadlessHost>& hostSlot() {
    static std::unique_ptr<HeadlessHost> h;
    return h;
}

// The host goes before the program's statics.
class HostEnvironment : public ::testing::Environment {
public:
    void TearDown() override { hostSlot().reset(); }
};
// The comma expression only gives the call a value to store, so that the environment is registered
// during static initialisation, before the tests run. gtest takes ownership of the object.
const bool kHostEnvironment = (::testing::AddGlobalTestEnvironment(new HostEnvironment), true);

struct House {
    int tag;
    unsigned kind;
    std::vector<std::string> ingredients;
};

class MapHandoverTest : public ::testing::TestWithParam<House> {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(GLIMMER_BINARY_DIR "/content/studio/AddIngredients.csb"))
            GTEST_SKIP() << "the content is not built in this tree";
        if (!hostSlot()) {
            // Static because the host is launched with a reference to it and outlives this call.
            static EmptyStart delegate;
            HeadlessHost::Options o;
            o.files.contentDir = GLIMMER_BINARY_DIR "/content/";
            o.files.dataDir =
                (std::filesystem::temp_directory_path() / "glimmer-handover-test").string();
            std::filesystem::create_directories(o.files.dataDir);
            hostSlot() = std::make_unique<HeadlessHost>(o);
            hostSlot()->launch(delegate);
        }
        // Stands outside the block above so that cases which find the host already launched are
        // skipped too.
        if (!hostSlot()->hasGL()) GTEST_SKIP() << "no headless GL";
    }
    // The dispatcher outlives a case along with the host, so a case that stops while input is off
    // would leave the next one without touches.
    void TearDown() override { Director::getInstance()->getEventDispatcher()->setEnabled(true); }
    // Rounds to whole frames: 0.1 s gives 6 and 2.8 s gives 168.
    static void seconds(float s) { hostSlot()->advance(int(s * 60 + 0.5f)); }
};

TEST_P(MapHandoverTest, ReleaseOnAHouseOpensTheIngredientsOfThatKind) {
    const House& h = GetParam();
    // isFirst is static and shared by the cases, so it is set before each map is built.
    MapLayer::isFirst = false;
    Director* d = Director::getInstance();
    d->replaceScene(MapLayer::scene());
    seconds(0.1f);
    auto* map = dynamic_cast<MapLayer*>(d->getRunningScene()->getChildren().front());
    ASSERT_NE(map, nullptr);
    Node* house = map->getHouse(h.tag);
    // A node's position is in its parent's space, so the parent converts it to the world point to
    // touch. The release follows one frame later without a move between.
    hostSlot()->touchDown(house->getParent()->convertToWorldSpace(house->getPosition()));
    seconds(1.0f / 60);
    hostSlot()->touchUp();
    seconds(0.5f + 1.3f + 0.8f + 0.2f);  // wait, zoom, fade
    Scene* next = d->getRunningScene();
    ASSERT_EQ(next->getChildrenCount(), 1u);
    auto* step = dynamic_cast<AddIngredients*>(next->getChildren().front());
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(FoodData::getFood(), static_cast<int>(h.kind));
    EXPECT_EQ(step->getIngredientNames(), h.ingredients);
    // The kind's bowl contents are in the bowl; the shelf has arrived with the first two jars.
    seconds(1.7f);
    StudioLayer* layout = step->studioLayer;
    ASSERT_NE(layout, nullptr);
    EXPECT_NE(layout->getNodeByName("waterInbowl"), nullptr);
    // The comparison works both ways: gelatin must be in the bowl for kind 1 and missing for the
    // others.
    EXPECT_EQ(layout->getNodeByName("gelatinInbowl") != nullptr, h.kind == 1);
    EXPECT_EQ(layout->getNodeByName("chocolate0") != nullptr, h.kind == 2);
    EXPECT_EQ(layout->getNodeByName("optionLayer")->getPositionX(), 0);
    EXPECT_TRUE(layout->getNodeByName("water")->isVisible());
    EXPECT_TRUE(layout->getNodeByName("sugar")->isVisible());
    // Kind 0 has two ingredients, so index 2 exists only for the other kinds.
    if (h.ingredients.size() == 3)
        EXPECT_FALSE(layout->getNodeByName(h.ingredients[2])->isVisible());
    EXPECT_TRUE(Director::getInstance()->getEventDispatcher()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    CandyHouses, MapHandoverTest,
    ::testing::Values(House{MapLayer::kTagLollipop, 0, {"water", "sugar"}},
                      House{MapLayer::kTagJelly, 1, {"water", "sugar", "gelatin"}},
                      House{MapLayer::kTagChocolate, 2, {"water", "sugar", "chocolate"}}),
    [](const auto& info) { return "kind" + std::to_string(info.param.kind); });

}  // namespace
