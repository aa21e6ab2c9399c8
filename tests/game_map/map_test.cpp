// The map in the headless host (off-screen GL, recorded sound, 1/60 s frames) on the built
// content, with a bridge that records what reaches the Android side.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/audio/recording_backend.h"
#include "engine/director/director.h"
#include "engine/director/transition.h"
#include "engine/event/event_dispatcher.h"
#include "engine/host/application_delegate.h"
#include "engine/host/headless_host.h"
#include "engine/host/view.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "game/app/MapLayer.h"
#include "game/data/FoodData.h"
#include "game/framework/AdapterScreen.h"
#include "game/platform/android/AndroidBridge.h"
#include "game_common/gate_helper.h"
#include "game_common/recording_bridge.h"

using namespace engine;

namespace {

const char* kChosen = "sound/General/map_chosen.mp3";
const char* kFlyIn = "sound/General/ingredients_fly_in.mp3";
const char* kVoice = "sound/Voice Over/choose the candy you want to make first.mp3";

// Just the design area over an empty first scene: each test opens its own map.
class MapDelegate : public ApplicationDelegate {
public:
    // The 1/60 s interval matches the frame length that seconds() reckons with.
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

// A stand-in for the first making step, registered under its name by the test that needs it.
class FakeStep : public Layer, public DynObject {
public:
    // Made with new and handed to the autorelease pool, so a scene must take it as a child to keep
    // it beyond the frame.
    static FakeStep* create() {
        auto* f = new FakeStep();
        f->init();
        return static_cast<FakeStep*>(f->autorelease());
    }
    // The registry takes a plain function pointer returning DynObject*, so this wraps create(),
    // whose return type is the concrete class.
    static DynObject* make() { return create(); }
};

// Where each house comes to rest, in design points.
struct HouseCase {
    int tag;
    Vec2 rest;
    // What FoodData::getFood() must return once the house has been tapped; -1 marks the house that
    // chooses no candy.
    int kind;
};
// The order matters: ChooseTest picks entries 3, 0 and 2 by index, and the cancelled-touch test
// ends with a tap on entry 0.
const HouseCase kHouses[] = {{MapLayer::kTagJelly, {445, 465}, 1},
                             {MapLayer::kTagMoreGames, {855, 495}, -1},
                             {MapLayer::kTagChocolate, {333, 202}, 2},
                             {MapLayer::kTagLollipop, {748, 273}, 0}};

// The tests share one host, launched by the first one that needs it, so what a test changes in the
// director, the dispatcher or FoodData carries over to the next unless SetUp, TearDown or the test
// itself puts it back.
class MapTest : public ::testing::Test {
public:
    // Public and static so that HostEnvironment, which is no fixture, can drop the host after the
    // last test.
    static std::unique_ptr<HeadlessHost>& hostPtr() {
        static std::unique_ptr<HeadlessHost> h;
        return h;
    }

protected:
    static HeadlessHost& host() {
        std::unique_ptr<HeadlessHost>& h = hostPtr();
        static MapDelegate delegate;
        if (!h) {
            HeadlessHost::Options o;
            o.files.contentDir = GLIMMER_BINARY_DIR "/content/";
            o.files.dataDir =
                (std::filesystem::temp_directory_path() / "glimmer-map-test").string();
            std::filesystem::create_directories(o.files.dataDir);
            h = std::make_unique<HeadlessHost>(o);
            auto b = std::make_unique<RecordingBridge>();
            // The raw pointer is taken before the move, because b no longer holds the bridge
            // afterwards; tests read the recorded calls through it.
            bridgePtr() = b.get();
            AndroidBridge::install(std::move(b));
            h->launch(delegate);
        }
        return *h;
    }
    // Returns a reference to the pointer so that host() can fill it in. It is null until host()
    // has run, so bridge() may be used only after that.
    static RecordingBridge*& bridgePtr() {
        static RecordingBridge* b = nullptr;
        return b;
    }
    RecordingBridge& bridge() { return *bridgePtr(); }
    RecordingBackend& audio() { return host().audio(); }
    static Director* director() { return Director::getInstance(); }
    static EventDispatcher* dispatcher() { return director()->getEventDispatcher(); }

    // The content is looked for before host() is called, so a tree without it skips the test
    // without launching anything.
    void SetUp() override {
        if (!std::filesystem::exists(GLIMMER_BINARY_DIR "/content/map/bg1136.jpg"))
            GTEST_SKIP() << "the content is not built in this tree";
        host();
        if (!host().hasGL()) GTEST_SKIP() << "no headless GL";
        // The chosen food is static and survives a scene change; -1 lets a test tell "nothing
        // chosen" from kind 0, the lollipop.
        FoodData::foodIndex = -1;
    }
    // Choosing a house switches the shared dispatcher off, and a test that stops early would leave
    // it off for the next one.
    void TearDown() override { dispatcher()->setEnabled(true); }

    // Adding 0.5 before the cut rounds to the nearest frame, so a product that falls just below a
    // whole number loses none: 0.15 s is 9 frames even if the multiplication yields 8.9999.
    static void seconds(float s) { host().advance(int(s * 60 + 0.5f)); }

    // Set isFirst to true for the falling houses and to false for a map that is already in place.
    // It has to be set before scene() builds the map.
    MapLayer* openMap(bool first) {
        MapLayer::isFirst = first;
        Scene* scene = MapLayer::scene();
        director()->replaceScene(scene);
        // One frame carries out the scene change; the check on the running scene relies on it.
        host().advance(1);
        EXPECT_EQ(director()->getRunningScene(), scene);
        // Cleared after the opening frame, so the counts in the tests start here and leave out
        // whatever opening the map caused.
        bridge().calls.clear();
        audio().clearRecords();
        // Relies on the map being the scene's first child. A null result fails the test but is
        // still returned, and the caller would then dereference it.
        auto* map = dynamic_cast<MapLayer*>(scene->getChildren().front());
        EXPECT_NE(map, nullptr);
        return map;
    }
    // A position is given in the parent's space, so the parent does the conversion. The result
    // therefore follows the map when it is scaled or moved.
    static Vec2 worldCentre(Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    // Design points become world points by adding the screen adapter's offsets, which is also how
    // a map node's position is compared in these tests.
    static Vec2 restingWorld(const Vec2& design) {
        AdapterScreen* a = AdapterScreen::getInstance();
        return design + Vec2{a->getOffsetX(), a->getOffsetY()};
    }
    // Press and release each get a frame, so a tap costs two frames. Tests that reckon time to the
    // frame have to count them.
    static void tapAt(Vec2 p) {
        host().touchDown(p);
        host().advance(1);
        host().touchUp();
        host().advance(1);
    }
    // Adds one for each recorded effect whose path is exactly this one; the comparison's true
    // counts as 1.
    size_t effects(const std::string& path) {
        size_t n = 0;
        for (const auto& r : audio().recordsOf("playEffect")) n += r.path == path;
        return n;
    }
    bool moreGamesAsked() {
        return std::count(bridge().calls.begin(), bridge().calls.end(),
                          std::string(android_names::kServicesClass) + ".showMoreGames") > 0;
    }
};

// The host goes before the program's statics, the audio engine's among them.
class HostEnvironment : public ::testing::Environment {
public:
    void TearDown() override { MapTest::hostPtr().reset(); }
};
// The comma expression registers the environment while statics are set up, before the tests run,
// and yields true for the constant. GoogleTest takes ownership of the environment. If no host was
// ever launched, the reset in its TearDown does nothing.
const bool kHostEnvironmentRegistered =
    (::testing::AddGlobalTestEnvironment(new HostEnvironment), true);

TEST_F(MapTest, FirstVisitDropsTheHousesAndNoTapCountsBeforeTheLollipopHasLanded) {
    MapLayer* map = openMap(true);
    EXPECT_FALSE(MapLayer::isFirst);
    // After the opening frame the houses still hang more than 400 points above their resting
    // places.
    for (const HouseCase& h : kHouses)
        EXPECT_GT(map->getHouse(h.tag)->getPositionY(), restingWorld(h.rest).y + 400) << h.tag;

    // The lollipop lands 1.2 + 0.47 s in and squashes for 0.86 s: tap every house, where it
    // rests and where it is, until just before that.
    const double start = host().time();
    // A round makes two taps, which is four frames, hence the 4/60 taken off the limit. Rounds run
    // until 2.383 s has passed, so the loop ends after 36 rounds, 144 frames or 2.4 s, still short
    // of the landing's end at 1.2 + 0.47 + 0.86 = 2.53 s.
    for (int i = 0; host().time() - start < 2.45 - 4.0 / 60; ++i) {
        const HouseCase& h = kHouses[i % 4];
        tapAt(restingWorld(h.rest));
        tapAt(worldCentre(map->getHouse(h.tag)));
    }
    // A house without a delegate has nobody to report a tap to.
    for (const HouseCase& h : kHouses) EXPECT_EQ(map->getHouse(h.tag)->getDelegate(), nullptr);
    EXPECT_EQ(FoodData::getFood(), -1);
    EXPECT_EQ(effects(kChosen), 0u);
    EXPECT_FALSE(moreGamesAsked());
    // Input as a whole was on all the time, so the taps were lost for want of a delegate and not
    // because the dispatcher was off.
    EXPECT_TRUE(dispatcher()->isEnabled());

    // From 2.4 s to 2.6 s, just past the 2.53 s at which the lollipop is done squashing.
    seconds(0.2f);
    for (const HouseCase& h : kHouses) {
        ToolSprite* house = map->getHouse(h.tag);
        EXPECT_EQ(house->getDelegate(), map) << h.tag;
        EXPECT_TRUE(house->getPosition().fuzzyEquals(restingWorld(h.rest), 0.01f)) << h.tag;
    }
    EXPECT_EQ(effects(kFlyIn), 4u);
    EXPECT_EQ(effects(kVoice), 1u);
    tapAt(restingWorld({855, 495}));
    EXPECT_FALSE(moreGamesAsked());  // a grown-up answers the gate first
    // The helper is given a way to play one frame and a way to tap. ASSERT ends the test if the
    // gate was not answered, as the next check would then mean nothing.
    ASSERT_TRUE(answerGate([] { host().advance(1); }, tapAt));
    EXPECT_TRUE(moreGamesAsked());
}

TEST_F(MapTest, MoreGamesHouseOpensThePageAndKeepsTheMapInteractive) {
    MapLayer* map = openMap(false);
    // A later visit: everything is in place and answers at once.
    for (const HouseCase& h : kHouses) {
        EXPECT_TRUE(map->getHouse(h.tag)->getPosition().fuzzyEquals(restingWorld(h.rest), 0.01f));
        EXPECT_EQ(map->getHouse(h.tag)->getDelegate(), map);
    }
    Scene* scene = director()->getRunningScene();
    // The second round proves that the house answers again after the page has been asked for once.
    for (int i = 0; i < 2; ++i) {
        tapAt(restingWorld({855, 495}));
        ASSERT_TRUE(answerGate([] { host().advance(1); }, tapAt));
        seconds(1.0f);
        EXPECT_TRUE(dispatcher()->isEnabled());
        EXPECT_EQ(director()->getRunningScene(), scene);
    }
    // One call per round and nothing else: neither the gate nor the wait sends anything through
    // the bridge.
    EXPECT_EQ(bridge().calls.size(), 2u);
    EXPECT_TRUE(moreGamesAsked());
    EXPECT_EQ(FoodData::getFood(), -1);
    EXPECT_EQ(effects(kChosen), 0u);
    EXPECT_EQ(effects(kFlyIn), 0u);
    EXPECT_EQ(audio().currentMusic(), "sound/General/bg_minigame.mp3");
}

// Two fingers press the jelly gum drop house half a second apart.
TEST_F(MapTest, DoubleTapOnJellyHouseRestartsItsSpritesOnceOneSecondAfterTheSecondTap) {
    MapLayer* map = openMap(false);
    const Vec2 at = restingWorld({445, 465});
    std::vector<Vec2> built;
    // Positions right after the opening frame serve as the built ones; still() compares with them
    // after the sprites have been moved.
    for (int i = 0; i < 3; ++i)
        built.push_back(map->getBobbingSprite(MapLayer::kTagJelly, i)->getPosition());
    seconds(0.7f);  // the sprites are up in the air

    // Still means both: no action left running and the sprite set back to its built position. A
    // sprite merely halted in mid-air would fail.
    auto still = [&] {
        for (int i = 0; i < 3; ++i) {
            Sprite* s = map->getBobbingSprite(MapLayer::kTagJelly, i);
            if (s->getNumberOfRunningActions() != 0 ||
                !s->getPosition().fuzzyEquals(built[i], 0.01f))
                return false;
        }
        return true;
    };
    dispatcher()->dispatchTouch(TouchPhase::Began, 1, at);
    host().advance(1);
    EXPECT_TRUE(still());
    seconds(0.5f);
    // The second finger has its own id and comes down 31 frames after the first, while the first
    // is still held.
    dispatcher()->dispatchTouch(TouchPhase::Began, 2, at);
    host().advance(1);
    // Now 55 frames, 0.917 s, after the second press but 86 frames, 1.433 s, after the first. A
    // restart still timed from the first press would have shown by now.
    seconds(0.9f);  // past a second after the first press
    EXPECT_TRUE(still());
    // Nine more frames make 64, or 1.067 s after the second press, so the restart must fall
    // between these two checks.
    seconds(0.15f);
    // Exactly one action per sprite: two presses must not leave two bobs running on top of each
    // other.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(map->getBobbingSprite(MapLayer::kTagJelly, i)->getNumberOfRunningActions(), 1u)
            << i;
    // Nothing may be left running on the map itself under the house's tag.
    EXPECT_EQ(map->getActionByTag(MapLayer::kTagJelly), nullptr);
    // Cancelled and not Ended, since a release would choose the house. Both fingers have to go, as
    // the dispatcher is shared with the tests that follow.
    dispatcher()->dispatchTouch(TouchPhase::Cancelled, 1, at);
    dispatcher()->dispatchTouch(TouchPhase::Cancelled, 2, at);
}

// Per sprite: the highest rise above its built position and when each rise passed 25 points.
struct Bobs {
    // Starts at 0, so a sprite that never leaves its built position reports 0 and a dip below it
    // is ignored.
    float top = 0;
    std::vector<float> rises;
};
std::vector<Bobs> watch(const std::vector<Sprite*>& sprites, const std::vector<Vec2>& built,
                        float secs, const std::function<void()>& frame) {
    std::vector<Bobs> out(sprites.size());
    std::vector<bool> up(sprites.size(), false);
    // A frame is played before it is measured, so f counts finished frames and f / 60 is the time
    // since the call.
    for (int f = 1; f <= int(secs * 60); ++f) {
        frame();
        for (size_t i = 0; i < sprites.size(); ++i) {
            float rise = sprites[i]->getPositionY() - built[i].y;
            out[i].top = std::max(out[i].top, rise);
            // Two thresholds keep one bob from counting twice: a rise is noted above 25 points,
            // and the next one can be noted only after the sprite has come down below 5.
            if (!up[i] && rise > 25) {
                up[i] = true;
                out[i].rises.push_back(f / 60.0f);
            }
            if (up[i] && rise < 5) up[i] = false;
        }
    }
    return out;
}

// `times` rises one bob apart, then the rest, then the next cycle's first rise.
void expectCycle(const Bobs& b, float height, float half, unsigned times, float rest) {
    EXPECT_NEAR(b.top, height, 0.5f);
    // The size is checked first because the lines below index up to rises[times]. ASSERT leaves
    // just this helper; the calling test goes on with its next sprite.
    ASSERT_EQ(b.rises.size(), times + 1);
    for (unsigned i = 1; i < times; ++i)
        EXPECT_NEAR(b.rises[i] - b.rises[i - 1], 2 * half, 0.04f) << i;
    // From the first rise of one cycle to the first of the next: with half 0.5, 4 times and a rest
    // of 6 that is 4 * 2 * 0.5 + 6 = 10 s.
    EXPECT_NEAR(b.rises[times] - b.rises[0], times * 2 * half + rest, 0.04f);
}

TEST_F(MapTest, AfterATapTheChocolateDropsBobFiftyPointsSevenTimes) {
    MapLayer* map = openMap(false);
    std::vector<Sprite*> sprites;
    std::vector<Vec2> built;
    for (int i = 0; i < 3; ++i) {
        sprites.push_back(map->getBobbingSprite(MapLayer::kTagChocolate, i));
        built.push_back(sprites.back()->getPosition());
    }
    auto frame = [] { host().advance(1); };
    struct Cycle {
        // half is the time of one way, up or down, so a full bob takes twice that.
        float height, half;
        unsigned times;
        float rest;
    };
    // Idle, one cycle and the next one's first rise.
    const Cycle idle[3] = {{60, 0.5f, 4, 6.0f}, {55, 0.45f, 4, 6.4f}, {58, 0.6f, 4, 5.2f}};
    // All three idle cycles last 10 s, for instance 4 * 0.9 + 6.4. The extra 0.8 s catches the
    // next cycle's first rise but ends before its second, at least 0.9 s later, so exactly times +
    // 1 rises are seen.
    std::vector<Bobs> seen = watch(sprites, built, 10.8f, frame);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("idle sprite " + std::to_string(i + 1));
        expectCycle(seen[i], idle[i].height, idle[i].half, idle[i].times, idle[i].rest);
    }

    dispatcher()->dispatchTouch(TouchPhase::Began, 1, restingWorld({333, 202}));
    host().advance(1);
    // The press alone, with no release, stops the sprites.
    for (Sprite* s : sprites) EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    const Cycle restarted[3] = {{50, 0.5f, 7, 4.0f}, {50, 0.45f, 7, 4.7f}, {50, 0.6f, 7, 2.6f}};
    // One second of stillness, then a cycle of 11 s for each sprite (7 * 1.2 + 2.6 for the third),
    // then 0.8 s for the next first rise. The top is measured afresh, so the higher idle bobs
    // cannot leak into it.
    seen = watch(sprites, built, 1.0f + 11.8f, frame);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("restarted sprite " + std::to_string(i + 1));
        ASSERT_FALSE(seen[i].rises.empty());
        EXPECT_GT(seen[i].rises[0], 1.0f);  // still until the restart
        expectCycle(seen[i], restarted[i].height, restarted[i].half, restarted[i].times,
                    restarted[i].rest);
    }
    dispatcher()->dispatchTouch(TouchPhase::Cancelled, 1, restingWorld({333, 202}));
}

TEST_F(MapTest, FramesOf2048PixelsShowTheLargeBackgroundUnderTheHiddenOne) {
    // Kept to be put back at the end, because the director outlives this test.
    const Size frame = director()->getFrameSize();
    struct Case {
        float w, h;
        bool large;
    };
    // The cases sit on either side of the limit: 2047 is still small, while 2048 is large whether
    // it is the width or the height.
    const Case cases[] = {
        {1136, 640, false}, {2047, 1536, false}, {2048, 1536, true}, {1536, 2048, true}};
    for (const Case& c : cases) {
        // Set before the map is created, since the choice of background is checked on a fresh map
        // for each size.
        director()->setFrameSize(c.w, c.h);
        MapLayer* map = MapLayer::create();
        ASSERT_NE(map, nullptr);
        Sprite* bg = map->getBackground();
        Sprite* twin = nullptr;
        // The large picture is recognised by its z-order of -1 among the background's children; it
        // stays null where there is none.
        for (Node* child : bg->getChildren())
            if (child->getLocalZOrder() == -1) twin = dynamic_cast<Sprite*>(child);
        SCOPED_TRACE(std::to_string(int(c.w)) + "x" + std::to_string(int(c.h)));
        EXPECT_EQ(twin != nullptr, c.large);
        // The sprite is made transparent and not removed, because the props are its children and,
        // as checked below, must keep their full opacity.
        EXPECT_EQ(bg->getOpacity(), c.large ? 0 : 255);
        if (twin) {
            const Size& s = bg->getContentSize();
            // Twice as wide at half the scale, the large picture covers the same area as the one
            // it replaces.
            EXPECT_FLOAT_EQ(twin->getScale(), 0.5f);
            EXPECT_TRUE(twin->getPosition().fuzzyEquals({s.width / 2, s.height / 2}, 0.01f));
            EXPECT_FLOAT_EQ(twin->getContentSize().width, 2 * s.width);  // the 2272-pixel picture
        }
        // The props on the background stay fully shown.
        size_t props = 0;
        for (Node* child : bg->getChildren()) {
            if (child == twin) continue;
            ++props;
            EXPECT_EQ(child->getDisplayedOpacity(), 255);
            EXPECT_TRUE(child->isVisible());
        }
        // The same ten props in either case; the large picture was skipped and is not counted.
        EXPECT_EQ(props, 10u);
    }
    director()->setFrameSize(frame.width, frame.height);
}

TEST_F(MapTest, PropsKeepTheirPlacesOnTheLandscapeDrawnWiderForWidePhones) {
    MapLayer* map = MapLayer::create();
    ASSERT_NE(map, nullptr);
    Sprite* bg = map->getBackground();
    const Size& s = bg->getContentSize();
    // At a design height of 640, a 21:9 frame is 640 * 21 / 9 = 1493.3 points wide, rounded up to
    // 1494.
    EXPECT_GE(s.width, 1494.0f) << "the landscape reaches the sides of a 21:9 frame";
    // Where the props stand on the 1136 x 768 the description places them on, from its centre.
    const Vec2 given[] = {{795, 768}, {965, 768}, {800, 768}, {865, 685}, {20, 505},
                          {40, 370},  {60, 290},  {45, 195},  {940, 52},  {1040, 75}};
    std::vector<Vec2> seen;
    // Measured from the centre, a place does not depend on how wide the picture is. The first
    // prop, given at (795, 768), must lie at (795 - 568, 768 - 384) = (227, 384).
    for (Node* child : bg->getChildren())
        seen.push_back(child->getPosition() - Vec2{s.width / 2, s.height / 2});
    // Children and given places are paired by index, so the props must be added in the order of
    // the list, and the counts must agree before the loop.
    ASSERT_EQ(seen.size(), std::size(given));
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_TRUE(seen[i].fuzzyEquals(given[i] - Vec2{568, 384}, 0.01f))
            << i << ": " << seen[i].x << " " << seen[i].y;
}

// A call coming in or the app going to the background cancels the finger on a house: the map
// stays as it was, and the next real tap still chooses.
TEST_F(MapTest, ACancelledTouchChoosesNoHouse) {
    MapLayer* map = openMap(false);
    Scene* scene = director()->getRunningScene();
    for (const HouseCase& h : kHouses) {
        SCOPED_TRACE(h.tag);
        const Vec2 at = worldCentre(map->getHouse(h.tag));
        dispatcher()->dispatchTouch(TouchPhase::Began, 1, at);
        host().advance(1);
        dispatcher()->dispatchTouch(TouchPhase::Cancelled, 1, at);
        // A second leaves time for any delayed effect of a choice to show before the checks.
        seconds(1.0f);
        EXPECT_EQ(FoodData::getFood(), -1);
        EXPECT_EQ(effects(kChosen), 0u);
        EXPECT_FALSE(moreGamesAsked());
        EXPECT_TRUE(dispatcher()->isEnabled());
        EXPECT_EQ(director()->getRunningScene(), scene);
    }
    // Proves that the cancelled touches left nothing behind that would block a normal tap.
    tapAt(worldCentre(map->getHouse(kHouses[0].tag)));
    EXPECT_EQ(FoodData::getFood(), kHouses[0].kind);
}

class ChooseTest : public MapTest, public ::testing::WithParamInterface<HouseCase> {};

TEST_P(ChooseTest, ReleaseSetsTheKindSwitchesInputOffZoomsAndFades) {
    const HouseCase h = GetParam();
    MapLayer* map = openMap(false);
    Scene* mapScene = director()->getRunningScene();
    ToolSprite* house = map->getHouse(h.tag);
    const Vec2 centre = worldCentre(house);
    // The centre was taken before the tap, as the zoom moves the house; the stars and the map's
    // final position are checked against this value.
    tapAt(centre);

    EXPECT_EQ(FoodData::getFood(), h.kind);
    EXPECT_FALSE(dispatcher()->isEnabled());
    EXPECT_EQ(effects(kChosen), 1u);
    ParticleSystem* stars = nullptr;
    // The stars are a child of the scene, not of the map, so the map's zoom does not carry them
    // along by itself.
    for (Node* child : mapScene->getChildren())
        if (auto* p = dynamic_cast<ParticleSystem*>(child)) stars = p;
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->getLocalZOrder(), 10);
    EXPECT_TRUE(stars->getPosition().fuzzyEquals(centre, 0.01f));

    // No touch reaches anything while the map zooms.
    seconds(0.4f);
    tapAt(restingWorld({855, 495}));
    EXPECT_TRUE(bridge().calls.empty());

    // The fade is due 0.5 + 1.3 s after the release. The 0.4 s already waited and the two frames
    // of the tap above are taken off, and 0.05 s is added. With the frame that followed the
    // release this makes 1 + 24 + 2 + 85 = 112 frames, 1.867 s: inside the 0.8 s fade.
    seconds(0.5f + 1.3f - 0.4f - 2.0f / 60 + 0.05f);
    auto* fade = dynamic_cast<TransitionFade*>(director()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.8f);
    EXPECT_EQ(fade->getColor(), Color3B::WHITE);
    const Size& size = map->getContentSize();
    EXPECT_FLOAT_EQ(map->getScale(), 1.6f);
    // The map shifts by the distance from the house to the middle, so a house left of the middle
    // moves it to the right.
    EXPECT_TRUE(map->getPosition().fuzzyEquals(
        {size.width / 2 - centre.x, size.height / 2 - centre.y}, 0.01f));
    // worldCentre() now goes through the zoomed map, so this checks that the stars kept up with
    // the house.
    EXPECT_TRUE(stars->getPosition().fuzzyEquals(worldCentre(house), 0.5f));

    Scene* wrapped = fade->getInScene();  // the fade is gone once it has played
    seconds(0.9f);
    Scene* next = director()->getRunningScene();
    EXPECT_EQ(next, wrapped);
    EXPECT_TRUE(dispatcher()->isEnabled());
    // With no such class registered the fade leads to an empty scene. Once the fake or a real step
    // is registered, this check does not apply.
    if (!DynObject::findClassInfo("AddIngredients")) {
        EXPECT_EQ(next->getChildrenCount(), 0u);
    }
}

// The More Games house, entry 1, is left out because it chooses no candy. Test names carry the
// tag.
INSTANTIATE_TEST_SUITE_P(CandyHouses, ChooseTest,
                         ::testing::Values(kHouses[3], kHouses[0], kHouses[2]),
                         [](const auto& info) { return "tag" + std::to_string(info.param.tag); });

TEST_F(MapTest, TheFadeLeadsToTheFirstMakingStepFromTheRegistry) {
    // Static, so the entry outlives this test and stays usable for later lookups in the same run.
    static DynClassInfo fake("AddIngredients", &FakeStep::make);  // ignored once the real one is in
    MapLayer* map = openMap(false);
    tapAt(worldCentre(map->getHouse(MapLayer::kTagLollipop)));
    // The wait before the zoom, the zoom and the fade add up to 2.6 s; 0.2 s is to spare.
    seconds(0.5f + 1.3f + 0.8f + 0.2f);
    Scene* next = director()->getRunningScene();
    ASSERT_EQ(next->getChildrenCount(), 1u);
    Node* step = next->getChildren().front();
    auto* made = dynamic_cast<DynObject*>(step);
    ASSERT_NE(made, nullptr);
    // Either the fake or a real step is accepted, as the registry decides which one is made.
    EXPECT_TRUE(dynamic_cast<FakeStep*>(step) ||
                made->getClassInfo()->getClassName() == "AddIngredients");
}

}  // namespace
