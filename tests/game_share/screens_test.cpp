// The photo screen and the album pop-up on geometry-only layouts (tests/fixtures/share),
// with a recording Android side that answers from its own thread and stores under a
// temporary folder. Pictures are real: the camera file is loaded, the photo is drawn off
// screen and the album and share files are written and read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/audio/audio_engine.h"
#include "engine/audio/recording_backend.h"
#include "engine/base/autorelease_pool.h"
#include "engine/base/log.h"
#include "engine/base/ref_ptr.h"
#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/layout/widget.h"
#include "engine/platform/file_utils.h"
#include "engine/render/gl_context.h"
#include "engine/render/image.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "game/framework/MyDialog.h"
#include "game/framework/StudioLayer.h"
#include "game/share/AblumLayer.h"
#include "game/share/CameraHelper.h"
#include "game/share/CameraLayer.h"
#include "game/share/RuntimePermissionManager.h"
#include "game_common/frame_drawing.h"
#include "game_common/gate_helper.h"
#include "game_share/fake_bridge.h"

using namespace engine;
namespace fs = std::filesystem;
using share_testing::FakeBridge;

namespace {

// One GL context and renderer for the binary: the photo is drawn into a render target.
struct GL : ::testing::Environment {
    // A failure to make the context is not an error here: the renderer stays null, and each
    // fixture skips its test with the stored message.
    void SetUp() override {
        context = HeadlessContext::create(64, 64, &error);
        if (context) renderer = std::make_unique<Renderer>(*context);
    }
    void TearDown() override {
        // The renderer was built on the context, so it has to go first.
        renderer.reset();
        context.reset();
    }
    static inline std::unique_ptr<HeadlessContext> context;
    static inline std::unique_ptr<Renderer> renderer;
    static inline std::string error;
};
// The initialiser runs before main, early enough for googletest to set up the environment, which
// it then owns. The comma expression merely gives the constant a value.
const bool kGLRegistered = (::testing::AddGlobalTestEnvironment(new GL), true);

const Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255}, kMagenta{255, 0, 255, 255};

// The default tolerance leaves room for scaling and blending; the probe colours differ by 255 in
// at least one channel, so they cannot be confused.
bool near(Color4B a, Color4B b, int tol = 24) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}
std::string str(Color4B c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

class ShareScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GL::renderer) GTEST_SKIP() << "no headless GL: " << GL::error;
        AudioEngine::useBackend(std::make_unique<RecordingBackend>());
        // Process id and test name keep parallel runs apart; removing the folder first clears what
        // an aborted run with the same name may have left.
        dir_ = fs::temp_directory_path() /
               ("glimmer-share-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "content/ui/popup");
        fs::create_directories(dir_ / "data");
        fs::create_directories(dir_ / "pictures");
        auto& files = FileUtils::getInstance();
        files.setContentRoot((dir_ / "content").string() + "/");
        // Layouts come from the source tree while the content root lies in the temporary folder,
        // so nothing is written next to the fixtures.
        files.setSearchPaths({GLIMMER_SOURCE_DIR "/tests/fixtures/share/"});
        files.setWritablePath((dir_ / "data").string() + "/");
        // The photo frame takes twice this picture's size.
        Image(480, 320).saveToFile((dir_ / "content/ui/popup/tips_bg_2.png").string());

        auto* d = Director::getInstance();
        // Frame and design size are equal, so one world unit is one pixel and positions in the
        // tests need no scaling.
        d->setFrameSize(960, 640);
        d->setDesignResolutionSize(960, 640, ResolutionPolicy::SHOW_ALL);
        dispatcher()->setEnabled(true);

        bridge_ = FakeBridge::install();
        bridge_->storageRoot = (dir_ / "pictures").string();
        // The same text is expected as the album folder's name in the saving test, so a change
        // here changes the paths there.
        AblumLayer::mailTitle = "Glimmerpop";
        AblumLayer::mailcontent = "Look what I made.";
    }
    void TearDown() override {
        // googletest calls TearDown() even after a skip in SetUp(), when nothing below has been
        // prepared.
        if (!GL::renderer) return;
        // Screens go first, while the bridge and the callbacks they use still exist; draining the
        // pool then releases what they left autoreleased.
        Director::getInstance()->purge();
        AutoreleasePool::instance().drain();
        CameraHelper::getInstance()->setCaptureCallback(nullptr);
        RuntimePermissionManager::getInstance()->clearResultHandler();
        // The clock is static, so a fixed time set by one test would otherwise stay for the next.
        AblumLayer::clock = [] { return std::chrono::system_clock::now(); };
        AndroidBridge::install(nullptr);
        TextureCache::getInstance().removeAllTextures();
        dispatcher()->setEnabled(true);
        FileUtils::getInstance().setSearchPaths({});
        fs::remove_all(dir_);
    }

    static EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    }
    static Scene* show(Node* screen) {
        Scene* scene = Scene::create();
        scene->addChild(screen);
        auto* d = Director::getInstance();
        // The first scene has to be run; later ones replace it, so a test can call show() once per
        // case. The two frames let the change take effect before the test touches anything.
        if (d->getRunningScene()) d->replaceScene(scene);
        else d->runWithScene(scene);
        step(2);
        return scene;
    }
    static Vec2 centre(Node* n) {
        const Size& s = n->getContentSize();
        // Converted from the node's own space, so the result holds whatever its anchor, scale or
        // parents are.
        return n->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    static void tap(StudioLayer* layout, const std::string& name) {
        Node* n = layout ? layout->getNodeByName(name) : nullptr;
        // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test
        // goes on as if it had tapped.
        ASSERT_TRUE(n) << name;
        dispatcher()->dispatchTouch(TouchPhase::Began, 0, centre(n));
        dispatcher()->dispatchTouch(TouchPhase::Ended, 0, centre(n));
    }
    static void tapPoint(Vec2 p) {
        dispatcher()->dispatchTouch(TouchPhase::Began, 0, p);
        dispatcher()->dispatchTouch(TouchPhase::Ended, 0, p);
    }
    static std::vector<std::string> dialogs() {
        std::vector<std::string> texts;
        // Looks only at direct children of the running scene, in child order, so back() is the
        // newest dialog. Dialogs of a replaced scene no longer count.
        if (Scene* s = Director::getInstance()->getRunningScene())
            for (Node* c : s->getChildren())
                if (auto* d = dynamic_cast<MyDialog*>(c)) texts.push_back(d->message);
        return texts;
    }
    // Returns the first direct child of the type, or null; it does not search deeper.
    template <class T> static T* childOf(Node* parent) {
        for (Node* c : parent->getChildren())
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    // Steps until `done` or `limit` frames.
    // Frames a photo may take: it loads in the background, finished at once after a while.
    static constexpr int kPictureFrames = int(CameraHelper::kLoadWait * 60) + 5;
    template <class F> static bool stepUntil(F done, int limit = 120) {
        // The condition is tested before each frame, so one that already holds costs no frame, and
        // once more after the last, so success on the final frame counts.
        for (int i = 0; i < limit && !done(); ++i) step();
        return done();
    }
    std::string picture(const std::string& name, int w, int h, Color4B tl, Color4B tr, Color4B bl,
                        Color4B br) {
        Image img(w, h);
        // Each quarter gets its own colour, with row 0 at the top, so a flipped, mirrored or
        // wrongly cropped result shows at the corners.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(x, y, y < h / 2 ? (x < w / 2 ? tl : tr) : (x < w / 2 ? bl : br));
        std::string path = (dir_ / name).string();
        img.saveToFile(path);
        return path;
    }
    std::vector<fs::path> filesIn(const fs::path& d) const {
        std::vector<fs::path> out;
        if (fs::exists(d))
            for (auto& e : fs::directory_iterator(d)) out.push_back(e.path());
        // Sorted because a directory iterator gives no particular order. A folder that does not
        // exist counts as empty.
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir_;
    FakeBridge* bridge_ = nullptr;
};

// --- the photo screen ------------------------------------------------------------------

TEST_F(ShareScreensTest, PhotoCombinesCameraAndBoxOpensTheAlbumAndReopensTheCamera) {
    // The box picture is read from the writable folder when the screen is made, so the file has to
    // be there before create().
    picture("data/cotainer.png", 100, 100, kRed, kRed, kRed, kRed);
    // A square picture: scaled to cover the screen it is taller than the frame, so its
    // middle band is what the photo keeps.
    bridge_->picture = picture("camera.png", 240, 240, kGreen, kBlue, kYellow, kMagenta);
    auto* cam = CameraLayer::create();
    ASSERT_TRUE(cam);
    show(cam);
    EXPECT_EQ(bridge_->count("openCamera"), 1u) << "the camera starts with the screen";
    EXPECT_EQ(CameraHelper::getInstance()->getCaptureCallback(), cam);
    ASSERT_TRUE(cam->getBoxPicture());
    EXPECT_EQ(cam->getBoxPicture()->getParent(), cam->getPhotoFrame());
    EXPECT_EQ(cam->getPhotoFrame()->getContentSize(), Size(960, 640));

    // The second round shows that closing the album put back the camera, the callback and the
    // frame well enough to take another photo.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("photo " + std::to_string(round + 1));
        tap(cam->studioLayer, "btn_photo");
        const FakeBridge::Call* ask = bridge_->last("requestRuntimePermissions");
        ASSERT_TRUE(ask);
        // std::get throws if the argument holds another type, so these lines also check that the
        // code goes over as int and the mask as a 64-bit value.
        EXPECT_EQ(std::get<int>(ask->args[0]), 1);
        EXPECT_EQ(std::get<long long>(ask->args[1]), 8388608LL);
        // Taken after the tap and still before the capture: the permission answer waits in the
        // queue until the next frame.
        size_t captures = bridge_->count("capture");
        ASSERT_TRUE(stepUntil([&] { return bridge_->count("capture") > captures; }, 5));
        EXPECT_FALSE(dispatcher()->isEnabled()) << "touches wait for the picture";
        ASSERT_TRUE(stepUntil([&] { return childOf<AblumLayer>(cam) != nullptr; }, kPictureFrames));
        AblumLayer* album = childOf<AblumLayer>(cam);
        EXPECT_EQ(bridge_->count("closeCamera"), size_t(round + 1));
        EXPECT_EQ(CameraHelper::getInstance()->getCaptureCallback(), nullptr);

        // Scaled by 960 / 240 = 4, the camera picture becomes 960 x 960 and the middle 640 rows
        // are kept, so each quarter still owns its corner. The 100 x 100 box covers the centre.
        const Image& photo = album->getPicture();
        ASSERT_EQ(photo.getWidth(), 960);
        ASSERT_EQ(photo.getHeight(), 640);
        struct Probe { int x, y; Color4B colour; const char* what; };
        for (const Probe& p : {Probe{5, 5, kGreen, "top left"}, Probe{955, 5, kBlue, "top right"},
                               Probe{5, 635, kYellow, "bottom left"},
                               Probe{955, 635, kMagenta, "bottom right"},
                               Probe{480, 320, kRed, "the box in the middle"}})
            EXPECT_TRUE(near(photo.getPixel(p.x, p.y), p.colour)) << p.what << " " << str(photo.getPixel(p.x, p.y));
        EXPECT_EQ(cam->getPhotoFrame()->getPosition(), Vec2(480, 320)) << "the frame goes back";
        EXPECT_EQ(cam->getPhotoFrame()->getAnchorPoint(), Vec2(0.5f, 0.5f));
        int behind = 0;
        for (Node* c : cam->getChildren()) behind += dynamic_cast<Sprite*>(c) && c->getLocalZOrder() == -1;
        EXPECT_EQ(behind, 1) << "the photo stays behind the pop-up";

        // While the album opens, touches are off and a tap on its close button would be lost.
        ASSERT_TRUE(stepUntil([] { return dispatcher()->isEnabled(); }));
        tap(album->studioLayer, "btn_close");
        ASSERT_TRUE(stepUntil([&] { return childOf<AblumLayer>(cam) == nullptr; }));
        EXPECT_TRUE(dispatcher()->isEnabled());
        EXPECT_EQ(bridge_->count("openCamera"), size_t(round + 2)) << "closing reopens the camera";
        EXPECT_EQ(CameraHelper::getInstance()->getCaptureCallback(), cam);
        behind = 0;
        for (Node* c : cam->getChildren()) behind += c->getLocalZOrder() == -1;
        EXPECT_EQ(behind, 0);
    }
}

// Once the album has opened over the photo screen, nothing there moves: the frame is shown
// from one copy, pixel for pixel what drawing it in full showed.
TEST_F(ShareScreensTest, TheOpenAlbumOverThePhotoScreenIsOneCopyOfTheFrame) {
    picture("data/cotainer.png", 100, 100, kRed, kRed, kRed, kRed);
    bridge_->picture = picture("camera.png", 240, 240, kGreen, kBlue, kYellow, kMagenta);
    auto* cam = CameraLayer::create();
    ASSERT_TRUE(cam);
    show(cam);
    tap(cam->studioLayer, "btn_photo");
    ASSERT_TRUE(stepUntil([&] { return childOf<AblumLayer>(cam) != nullptr; }, kPictureFrames + 5));
    ASSERT_TRUE(stepUntil([] { return dispatcher()->isEnabled(); }));
    // Two more frames let the screen settle before the frame that serves as reference is drawn.
    step(2);
    const game_testing::DrawnFrame full = game_testing::drawRunningScene(*GL::renderer);
    // More than one draw call shows that the reference was really drawn in full; comparing a copy
    // with a copy would prove nothing.
    ASSERT_GT(full.stats.drawCalls, 1u);
    game_testing::DrawnFrame still;
    // Drawn repeatedly without a step in between, so nothing changes and the copy has a chance to
    // be made. Only the last result counts.
    for (int i = 0; i < 3; ++i) still = game_testing::drawRunningScene(*GL::renderer);
    EXPECT_EQ(still.stats.drawCalls, 1u);
    // Equal lengths are required first, since memcmp reads that many bytes from both buffers.
    ASSERT_EQ(still.pixels.getDataLen(), full.pixels.getDataLen());
    EXPECT_EQ(std::memcmp(still.pixels.getData(), full.pixels.getData(), full.pixels.getDataLen()), 0)
        << "the copy shows another frame";
}

TEST_F(ShareScreensTest, PhotoCoversTheFrameAndTheScreenOfATablet) {
    // A 4:3 tablet shows a world of 960 x 720; a 16:9 camera picture scaled to the width would
    // leave bands above and below, so it is scaled to cover the screen instead.
    auto* d = Director::getInstance();
    // Replaces the sizes from SetUp(). Both ratios agree, 1024 / 960 = 768 / 720, so the whole 960
    // x 720 world fills the frame without bars.
    d->setFrameSize(1024, 768);
    d->setDesignResolutionSize(960, 720, ResolutionPolicy::SHOW_ALL);
    // Fitting the width scales by 3 and gives only 540 of 720 rows; covering scales by 720 / 180 =
    // 4 and gives 1280 x 720. The 160 columns lost on each side still leave all four colours in
    // the corners.
    bridge_->picture = picture("camera.png", 320, 180, kGreen, kBlue, kYellow, kMagenta);
    auto* cam = CameraLayer::create();
    ASSERT_TRUE(cam);
    show(cam);
    tap(cam->studioLayer, "btn_photo");
    ASSERT_TRUE(stepUntil([&] { return childOf<AblumLayer>(cam) != nullptr; }, kPictureFrames));

    const Image& photo = childOf<AblumLayer>(cam)->getPicture();
    ASSERT_EQ(photo.getWidth(), 960);
    ASSERT_EQ(photo.getHeight(), 640);
    struct Probe { int x, y; Color4B colour; const char* what; };
    for (const Probe& p : {Probe{2, 2, kGreen, "top left"}, Probe{957, 2, kBlue, "top right"},
                           Probe{2, 637, kYellow, "bottom left"},
                           Probe{957, 637, kMagenta, "bottom right"}})
        EXPECT_TRUE(near(photo.getPixel(p.x, p.y), p.colour)) << p.what << " " << str(photo.getPixel(p.x, p.y));

    Sprite* behind = nullptr;
    for (Node* c : cam->getChildren())
        if (c->getLocalZOrder() == -1) behind = dynamic_cast<Sprite*>(c);
    // Drawing order -1 marks the photo left behind the album. It must reach all four edges of the
    // 960 x 720 world; the hundredth is for float rounding.
    ASSERT_TRUE(behind);
    const Rect box = behind->getBoundingBox();
    EXPECT_LE(box.getMinX(), 0.01f);
    EXPECT_LE(box.getMinY(), 0.01f);
    EXPECT_GE(box.getMaxX(), 959.99f);
    EXPECT_GE(box.getMaxY(), 719.99f);
}

TEST_F(ShareScreensTest, PhotoFailuresLeaveTheScreenUsable) {
    const std::string good = picture("camera.png", 64, 64, kGreen, kGreen, kGreen, kGreen);
    const char* noCamera =
        "You have no access to the camera. Please check your device settings and try again";
    const char* notSaved =
        "Image was unable to be saved. Please check your device settings and try again.";
    struct Case {
        const char* what;
        bool grant, enabled;
        std::string picture;
        const char* dialog;   // null: none
        bool captures;
    };
    // The first two cases stop before a picture is asked for, the last two after it was reported.
    // A refused permission is the only one that shows no dialog.
    const Case cases[] = {
        {"permission refused", false, true, good, nullptr, false},
        {"no camera", true, false, good, noCamera, false},
        {"empty path reported", true, true, "", notSaved, true},
        {"unreadable picture", true, true, (dir_ / "missing.jpg").string(), notSaved, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bridge_->grant = c.grant;
        bridge_->cameraEnabled = c.enabled;
        bridge_->picture = c.picture;
        // The counts below are per case, so the calls of the case before must go.
        bridge_->calls.clear();
        auto* cam = CameraLayer::create();
        show(cam);
        EXPECT_EQ(cam->getBoxPicture(), nullptr) << "no \"cotainer.png\": no box";
        tap(cam->studioLayer, "btn_photo");
        step(6);
        EXPECT_EQ(bridge_->count("capture"), c.captures ? 1u : 0u);
        std::vector<std::string> shown = dialogs();
        if (c.dialog) {
            // Exactly one, although earlier cases had theirs: show() replaced the scene those
            // dialogs belonged to.
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], c.dialog);
        } else {
            EXPECT_TRUE(shown.empty());
        }
        EXPECT_TRUE(dispatcher()->isEnabled());
        EXPECT_EQ(childOf<AblumLayer>(cam), nullptr);
        EXPECT_EQ(bridge_->count("closeCamera"), 0u) << "the camera stays on for another try";
        EXPECT_EQ(CameraHelper::getInstance()->getCaptureCallback(), cam);
    }
}

TEST_F(ShareScreensTest, BackButtonClosesTheCameraAndPopsTheBackKeyDoesNothing) {
    // The photo screen is pushed on top of another scene, because popping it needs one to return
    // to.
    Scene* below = Scene::create();
    below->addChild(Layer::create());
    Director::getInstance()->runWithScene(below);
    step();
    auto* cam = CameraLayer::create();
    Scene* top = Scene::create();
    top->addChild(cam);
    Director::getInstance()->pushScene(top);
    step(2);
    // True means the key was taken, so nobody else acts on it, while the screen stays where it is.
    EXPECT_TRUE(cam->onBack());
    EXPECT_EQ(Director::getInstance()->getRunningScene(), top);
    tap(cam->studioLayer, "btn_pre");
    step(2);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), below);
    EXPECT_EQ(bridge_->count("closeCamera"), 1u);
    EXPECT_EQ(CameraHelper::getInstance()->getCaptureCallback(), nullptr);
}

TEST_F(ShareScreensTest, BoxCanBeDraggedButNotOffTheScreen) {
    picture("data/cotainer.png", 100, 100, kRed, kRed, kRed, kRed);
    auto* cam = CameraLayer::create();
    show(cam);
    Sprite* box = cam->getBoxPicture();
    ASSERT_TRUE(box);
    Vec2 from = centre(box);
    dispatcher()->dispatchTouch(TouchPhase::Began, 0, from);
    // Moves in steps of 20 with a frame after each, like a real drag, and goes on to 1400, far
    // beyond the right edge at 960.
    for (float x = from.x; x <= 1400; x += 20) {
        dispatcher()->dispatchTouch(TouchPhase::Moved, 0, {x, 200});
        step();
    }
    dispatcher()->dispatchTouch(TouchPhase::Ended, 0, {1400, 200});
    step();
    // The box lives in the photo frame's space, so its position has to be converted before it is
    // compared with screen coordinates.
    Vec2 at = box->getParent()->convertToWorldSpace(box->getPosition());
    EXPECT_GT(at.x, 850) << "it followed the finger";
    EXPECT_LE(at.x, 960) << "but stopped at the screen's edge";
    EXPECT_NEAR(at.y, 200, 1);
}

TEST_F(ShareScreensTest, ASecondPressWaitsUntilThePictureIsDone) {
    const std::string taken = picture("camera.png", 64, 64, kGreen, kGreen, kGreen, kGreen);
    bridge_->answerCapture = false;   // the picture comes when the test says
    auto* cam = CameraLayer::create();
    show(cam);
    // touchEnd() is called with the button itself, since a dispatched tap would not get through
    // while touches are off.
    auto* photo = dynamic_cast<Widget*>(cam->studioLayer->getNodeByName("btn_photo"));
    ASSERT_TRUE(photo);
    tap(cam->studioLayer, "btn_photo");
    ASSERT_TRUE(stepUntil([&] { return bridge_->count("capture") == 1; }, 5));
    EXPECT_TRUE(cam->isTakingPicture());
    cam->touchEnd(photo);   // pressed again while the picture is taken
    step(3);
    // Reports through the native entry point as the device would; the picture is only queued here
    // and handled in a later frame.
    native_entry::pictureCaptureNative(taken);
    ASSERT_TRUE(stepUntil([&] { return childOf<AblumLayer>(cam) != nullptr; }, kPictureFrames));
    cam->touchEnd(photo);   // a finger that was already down when touches came back
    step(2);
    // Three presses, one request: the second came while the picture was being taken, the third
    // while the album was opening.
    EXPECT_EQ(bridge_->count("requestRuntimePermissions"), 1u);
    EXPECT_EQ(bridge_->count("capture"), 1u);
    EXPECT_TRUE(stepUntil([] { return dispatcher()->isEnabled(); })) << "touches come back with the album";
    EXPECT_FALSE(cam->isTakingPicture());
}

TEST_F(ShareScreensTest, ACaptureNeverAnsweredFailsAfterTheTimeoutWithTouchesBack) {
    const std::string good = picture("camera.png", 64, 64, kGreen, kGreen, kGreen, kGreen);
    bridge_->answerCapture = false;
    bridge_->picture = good;
    auto* cam = CameraLayer::create();
    show(cam);
    tap(cam->studioLayer, "btn_photo");
    ASSERT_TRUE(stepUntil([&] { return bridge_->count("capture") == 1; }, 5));
    // One second of frames, still within the timeout, so no failure may be shown yet.
    step(60);
    EXPECT_FALSE(dispatcher()->isEnabled()) << "touches wait for the picture a while";
    EXPECT_TRUE(dialogs().empty());
    // A full timeout on top of the 60 frames already run, so the limit is certainly passed.
    step(int(CameraLayer::kCaptureTimeout * 60));
    EXPECT_TRUE(dispatcher()->isEnabled());
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0], "Image was unable to be saved. Please check your device settings and try again.");
    EXPECT_EQ(CameraHelper::getInstance()->getCaptureCallback(), cam) << "the camera stays on for another try";

    // The picture arriving after all is dropped; the next press takes a new one.
    native_entry::pictureCaptureNative(good);
    step(2);
    // The late picture must not open the album, because the press it belonged to has already been
    // reported as failed.
    EXPECT_EQ(childOf<AblumLayer>(cam), nullptr);
    bridge_->answerCapture = true;
    tap(cam->studioLayer, "btn_photo");
    EXPECT_TRUE(stepUntil([&] { return childOf<AblumLayer>(cam) != nullptr; }, kPictureFrames));
    // One capture for the press that timed out and one for this press; the late answer caused
    // none.
    EXPECT_EQ(bridge_->count("capture"), 2u);
}

TEST_F(ShareScreensTest, ButtonsTakeTheirTapsWithTheBoxDraggedOverThem) {
    // At 400 x 400 the box hides the whole neighbourhood of the button once it is centred there.
    picture("data/cotainer.png", 400, 400, kRed, kRed, kRed, kRed);
    auto* cam = CameraLayer::create();
    show(cam);
    Sprite* box = cam->getBoxPicture();
    ASSERT_TRUE(box);
    Node* photo = cam->studioLayer->getNodeByName("btn_photo");
    // setPosition() takes the parent's coordinates, so the button's centre on the screen is
    // converted back first.
    box->setPosition(box->getParent()->convertToNodeSpace(centre(photo)));
    tap(cam->studioLayer, "btn_photo");
    EXPECT_EQ(bridge_->count("requestRuntimePermissions"), 1u) << "the box lies under the button";
    EXPECT_TRUE(stepUntil([&] { return bridge_->count("capture") == 1; }, 5));
}

// --- the album pop-up ------------------------------------------------------------------

class AlbumTest : public ShareScreensTest {
protected:
    // A pop-up over a plain screen, as the eating screen opens it, with a one-colour picture.
    AblumLayer* open(Color4B colour, int w = 240, int h = 80) {
        screen_ = Layer::create();
        show(screen_);
        RefPtr<RenderTexture> rt(RenderTexture::create(w, h));
        // clear() takes parts of 1, so an alpha of 128 goes in as about 0.5.
        rt->clear(colour.r / 255.f, colour.g / 255.f, colour.b / 255.f, colour.a / 255.f);
        AblumLayer* album = AblumLayer::create();
        screen_->addChild(album, 30);
        album->setRender(rt.get());
        // Waits until the opening is over; a test that tapped earlier would find touches still
        // off.
        stepUntil([] { return dispatcher()->isEnabled(); });
        return album;
    }
    void at(std::chrono::system_clock::time_point t) {
        // The time is captured by value and stays fixed until the next at() or TearDown().
        AblumLayer::clock = [t] { return t; };
    }
    static std::string localName(std::chrono::system_clock::time_point t) {
        std::time_t s = std::chrono::system_clock::to_time_t(t);
        std::tm tm{};
        // Local time is used here as well, so the expected name is right in whatever time zone the
        // test runs. The name resolves to whole seconds.
        localtime_r(&s, &tm);
        char buf[64];
        std::strftime(buf, sizeof buf, "%Y-%m-%d %H.%M.%S.jpg", &tm);
        return buf;
    }
    Layer* screen_ = nullptr;
};

TEST_F(AlbumTest, OpensWithTouchesOffAndCoversItsAreaWithThePicture) {
    screen_ = Layer::create();
    show(screen_);
    RefPtr<RenderTexture> rt(RenderTexture::create(240, 80));
    AblumLayer* album = AblumLayer::create();
    screen_->addChild(album);
    album->setRender(rt.get());
    EXPECT_FALSE(dispatcher()->isEnabled()) << "touches are off while it opens";
    // Ten frames are not enough for the opening, and another 40 must be, which brackets its length
    // without fixing it.
    step(10);
    EXPECT_FALSE(dispatcher()->isEnabled());
    ASSERT_TRUE(stepUntil([] { return dispatcher()->isEnabled(); }, 40));

    Node* area = album->studioLayer->getNodeByName("contanier");
    ASSERT_EQ(area->getChildrenCount(), 1u);
    auto* shown = dynamic_cast<Sprite*>(area->getChildren()[0]);
    ASSERT_TRUE(shown);
    // The ratios are 480 / 240 = 2 and 320 / 80 = 4. Taking 4 fills the height and lets the width
    // run over to 960; taking 2 would leave the area half empty.
    EXPECT_FLOAT_EQ(shown->getScale(), 4.0f) << "480x320 covered by 240x80: the larger ratio";
    // OpenGL stores a render target from the bottom row up, so without the flip the photo would
    // stand on its head.
    EXPECT_TRUE(shown->isFlippedY());
    EXPECT_EQ(shown->getPosition(), Vec2(240, 160));
}

TEST_F(AlbumTest, SavesNamedByLocalTimeSameSecondReplacesLaterSecondAdds) {
    AblumLayer* album = open({40, 160, 220, 255});
    // Starts 100 ms into a second: adding 800 ms stays within it and gives the same name, adding a
    // whole second gives the next.
    const auto t0 = std::chrono::system_clock::from_time_t(1767225600) + std::chrono::milliseconds(100);
    const fs::path folder = dir_ / "pictures/Glimmerpop";
    struct Save { std::chrono::system_clock::time_point when; size_t files; };
    for (const Save& s : {Save{t0, 1}, Save{t0 + std::chrono::milliseconds(800), 1},
                          Save{t0 + std::chrono::seconds(1), 2}}) {
        at(s.when);
        // Earlier rounds have already refreshed, so only a higher count shows that this save is
        // done.
        size_t refreshes = bridge_->count("refreshDCIM");
        tap(album->studioLayer, "btn_ablum");
        const FakeBridge::Call* ask = bridge_->last("requestRuntimePermissions");
        ASSERT_TRUE(ask);
        EXPECT_EQ(std::get<int>(ask->args[0]), 1);
        ASSERT_TRUE(stepUntil([&] { return bridge_->count("refreshDCIM") > refreshes; }, 5));
        const std::string expected = (folder / localName(s.when)).string();
        EXPECT_EQ(std::get<std::string>(bridge_->last("refreshDCIM")->args[0]), expected);
        EXPECT_EQ(filesIn(folder).size(), s.files);
        Image saved;
        ASSERT_TRUE(saved.initWithImageFile(expected));
        EXPECT_EQ(saved.getWidth(), 240);
        // The tolerance is for JPEG, which does not keep colours exactly.
        EXPECT_TRUE(near(saved.getPixel(120, 40), {40, 160, 220, 255}, 8)) << str(saved.getPixel(120, 40));
        EXPECT_EQ(dialogs().back(), "Image was saved to your Camera Roll!");
        EXPECT_TRUE(dispatcher()->isEnabled());
        step(40);   // the result dialog stays until it is tapped
    }
    // One dialog for each save, even for the one that replaced a file.
    EXPECT_EQ(dialogs().size(), 3u);
}

TEST_F(AlbumTest, SharingWritesOneFileAndSendsItEveryTime) {
    AblumLayer* album = open({200, 50, 50, 128});   // translucent: the share file has no alpha
    const auto t0 = std::chrono::system_clock::from_time_t(1767225600) + std::chrono::milliseconds(437);
    at(t0);
    for (int i = 0; i < 2; ++i) {
        tap(album->studioLayer, "btn_share");
        EXPECT_EQ(bridge_->count("sendEmailAndFilePic"), size_t(i));  // the gate comes first
        // Runs frames and taps through the two functions given, until the gate is answered; only
        // then may the mail be sent.
        ASSERT_TRUE(answerGate([] { step(); }, tapPoint));
        ASSERT_TRUE(stepUntil([&] { return bridge_->count("sendEmailAndFilePic") == size_t(i + 1); }, 5));
        // The second share happens at another time, so a file written anew would get another name
        // and the folder would hold two.
        at(t0 + std::chrono::seconds(5));
    }
    // The name is the first share's time in milliseconds: 1767225600 * 1000 + 437.
    const fs::path expected = dir_ / "pictures/shareCache/share/1767225600437.png";
    auto files = filesIn(dir_ / "pictures/shareCache/share");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], expected);
    for (const auto& call : bridge_->calls) {
        // Both sends are looked at, and the second has to attach the very file the first one
        // wrote.
        if (call.method != "sendEmailAndFilePic") continue;
        EXPECT_EQ(call.target, "system");
        EXPECT_EQ(std::get<std::string>(call.args[0]), "Glimmerpop");
        EXPECT_EQ(std::get<std::string>(call.args[1]), "Look what I made.");
        EXPECT_EQ(std::get<std::string>(call.args[2]), expected.string());
    }
    Image shared;
    ASSERT_TRUE(shared.initWithImageFile(expected.string()));
    // The source had an alpha of 128; the written file has to be fully opaque.
    EXPECT_EQ(shared.getPixel(10, 10).a, 255);
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(AlbumTest, SaveFailuresAndRefusalsAreReportedTheirWay) {
    AblumLayer* album = open({10, 200, 10, 255});
    std::vector<std::string> lines;
    // The sink refers to the local vector, so it is taken out again before the test ends.
    setLogSink([&](LogLevel, const std::string& s) { lines.push_back(s); });

    bridge_->grant = false;
    tap(album->studioLayer, "btn_ablum");
    tap(album->studioLayer, "btn_share");
    ASSERT_TRUE(answerGate([] { step(); }, tapPoint));
    step(4);
    // Whole lines are compared, so spelling and double space belong to what is checked. Code 1 is
    // the save and code 2 the share, and each refusal is logged once.
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "-------->anroid runtime permisson was not  granted,requestcode = 1"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "-------->anroid runtime permisson was not  granted,requestcode = 2"), 1);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_TRUE(filesIn(dir_ / "pictures").empty());

    bridge_->grant = true;
    // A plain file in place of the folder makes creating anything below it fail for every user,
    // which withdrawn write permission would not do for root.
    fs::path blocked = dir_ / "blocked";
    std::ofstream(blocked.string()) << "a file where the album folder would go";
    // Each failure names its own cause: no storage at all is the permission, an album
    // folder that cannot be made or written is the write.
    const std::pair<std::string, std::string> causes[] = {
        {blocked.string(), "Your picture could not be saved: the game cannot write its pictures here."},
        {std::string(), "Failed, Please enable photo access in Privacy Setting!"}};
    for (const auto& [root, message] : causes) {
        SCOPED_TRACE("storage root \"" + root + "\"");
        // With an empty root the fake gives no answer to getSdCardPath, which stands for a device
        // without storage.
        bridge_->storageRoot = root;
        // Dialogs stay until they are tapped, so the one from the cause before is still there.
        size_t before = dialogs().size();
        tap(album->studioLayer, "btn_ablum");
        step(4);
        ASSERT_EQ(dialogs().size(), before + 1);
        EXPECT_EQ(dialogs().back(), message);
        EXPECT_TRUE(dispatcher()->isEnabled());
    }
    setLogSink({});
    EXPECT_TRUE(filesIn(dir_ / "pictures").empty());
}

TEST_F(AlbumTest, ClosingRemovesItRunsTheCallbackOnceAndGivesTouchesBack) {
    AblumLayer* album = open({0, 0, 0, 255});
    int closed = 0;
    album->closeCallback = [&] { ++closed; };
    tap(album->studioLayer, "btn_close");
    EXPECT_FALSE(dispatcher()->isEnabled());
    tap(album->studioLayer, "btn_close");   // ignored: touches are off
    ASSERT_TRUE(stepUntil([&] { return closed > 0; }));
    // Goes on for half a second after the first callback, so that a second one would be seen.
    step(30);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(childOf<AblumLayer>(screen_), nullptr);
    EXPECT_TRUE(dispatcher()->isEnabled());
}

TEST_F(AlbumTest, AnswerArrivingAfterThePopUpWentIsIgnored) {
    AblumLayer* album = open({0, 0, 0, 255});
    tap(album->studioLayer, "btn_ablum");   // the answer waits in the queue for the next frame
    album->removeFromParent();
    // Releases what the pool still holds, so nothing there keeps the pop-up alive when the queued
    // answer is handled in the next frame.
    AutoreleasePool::instance().drain();
    step(4);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_TRUE(filesIn(dir_ / "pictures").empty());
}

}  // namespace
