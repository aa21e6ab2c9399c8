/*
 * Holds one picture in a pop-up and writes it out as a JPG for the album or a PNG for sharing.
 * setRender stores the render target and shows it; the pixels are read by the first getPicture()
 * call, which both writers make before using picture_. A button press goes from touchEnd through
 * the permission manager to onPermissionGrantedResult, which schedules the matching writer.
 * Opening, closing and saving switch off the director's touch dispatching, so whatever ends them
 * has to switch it on again.
 */
#include "game/share/AblumLayer.h"

#include <algorithm>

#include <cstdio>
#include <ctime>
#include <utility>

#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/base/ref_ptr.h"
#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/platform/file_utils.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/still_mark.h"
#include "engine/scene/scene.h"
#include "game/framework/ActionHelper.h"
#include "game/framework/MyDialog.h"
#include "game/framework/ParentalGate.h"
#include "game/framework/SaveProblem.h"
#include "game/framework/StudioLayer.h"
#include "game/platform/android/AndroidBridge.h"
#include "game/share/MainThreadCall.h"
#include "game/share/RuntimePermissionManager.h"

using namespace engine;

DYN_DEFINE_CLASS(AblumLayer)

std::string AblumLayer::mailTitle;
std::string AblumLayer::mailcontent;
std::function<std::chrono::system_clock::time_point()> AblumLayer::clock = [] {
    return std::chrono::system_clock::now();
};

namespace {
const char* const kSaved = "Image was saved to your Camera Roll!";
const char* const kSaveFailed = "Failed, Please enable photo access in Privacy Setting!";
const char* const kNothingToSave = "There is no picture to save yet.";

void setAllTouches(bool enabled) {
    Director::getInstance()->getEventDispatcher()->setEnabled(enabled);
}

// False also for a null layer or a layout without an action, so callers pass studioLayer unchecked
// and fall into their no-animation path.
bool hasAnimation(StudioLayer* layer, const std::string& name) {
    return layer && layer->getAction() && layer->getAction()->isAnimationInfoExists(name);
}
}  // namespace

AblumLayer* AblumLayer::create() { return create("albumLayer.csb"); }

AblumLayer* AblumLayer::create(const std::string& layoutFile) {
    auto* layer = new AblumLayer();
    // Has to be set before init(), which loads the layout from it.
    layer->layoutFile_ = layoutFile;
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    return static_cast<AblumLayer*>(layer->autorelease());
}

AblumLayer::~AblumLayer() { *alive_ = false; }

bool AblumLayer::init() {
    if (!BaseStepLayer::init()) return false;
    MainThreadCall::getInstance()->hook();
    studioLayer = StudioLayer::create(layoutFile_);
    if (studioLayer) addChild(studioLayer);
    // The screen under the pop-up stands still while it is up, and the pop-up too once it
    // has opened: drawn once, then shown as one picture (the shade, the photo and its frame
    // are each a large share of the screen).
    if (StillMark* start = StillMark::create(StillMark::Edge::Start)) addChild(start, -1);
    // Added at order 1, with the start mark at -1, so that the two bracket the layout, which sits
    // between them at the default order.
    if (StillMark* end = StillMark::create(StillMark::Edge::End)) addChild(end, 1);
    return true;
}

void AblumLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    // Off before the short delay, so no tap gets in between entering and the start of the
    // animation.
    setAllTouches(false);
    ActionHelper::delayFunc(0.01f, this, [this] {
        // A layout without its opening animation must not leave the game without touches.
        if (!hasAnimation(studioLayer, "in")) return setAllTouches(true);
        studioLayer->playAction("in", [] { setAllTouches(true); }, false);
    });
}

void AblumLayer::setRender(RenderTexture* rt) {
    // The old pixels are dropped and the new target is kept before any early return. A layout
    // without the container therefore loses only the display; saving and sharing still work.
    picture_ = Image();
    unread_ = RefPtr<RenderTexture>(rt);
    if (!rt) return;
    Node* area = studioLayer ? studioLayer->getNodeByName("contanier") : nullptr;
    // A separate sprite on the same frame, so the target's own sprite is not moved into this tree.
    Sprite* shown = rt->getSprite() ? Sprite::createWithSpriteFrame(rt->getSprite()->getSpriteFrame())
                                    : nullptr;
    if (!area || !shown) return;
    area->removeAllChildren();   // the earlier picture
    shown->setFlippedY(true);    // render targets keep GL's bottom-up rows
    const Size& a = area->getContentSize();
    const Size& s = shown->getContentSize();
    // The larger ratio makes the picture cover the area. An 800x400 picture in a 400x300 area has
    // ratios 0.5 and 0.75; 0.75 gives 600x300, which fills the height and overhangs the sides. The
    // size check avoids a division by zero.
    if (s.width > 0 && s.height > 0) shown->setScale(std::max(a.width / s.width, a.height / s.height));
    shown->setPosition(a.width / 2, a.height / 2);
    area->addChild(shown);
}

const Image& AblumLayer::getPicture() const {
    // Taking the target out of unread_ makes the read-back happen once and drops this reference to
    // it. If no target was ever set, picture_ stays an empty Image, which the writers test for.
    if (unread_) picture_ = std::exchange(unread_, {})->newImage();
    return picture_;
}

void AblumLayer::touchEnd(Widget* widget) {
    if (!widget) return;
    const std::string& name = widget->getName();
    auto ask = [this](int code) {
        // The manager may still hold the handler after the pop-up is gone. lock() gives null once
        // alive_ has been destroyed with the pop-up, so `this` is not touched then.
        std::weak_ptr<bool> alive = alive_;
        auto* manager = RuntimePermissionManager::getInstance();
        // Set before the request, so that even an immediate answer finds its handler.
        manager->setResultHandler([this, alive](int requestCode, bool granted) {
            if (alive.lock()) onPermissionGrantedResult(requestCode, granted);
        });
        manager->requestRuntimePermissions(code, RuntimePermissionManager::kStorageMask);
    };
    if (name == "btn_ablum") ask(RuntimePermissionManager::kAlbumRequest);
    else if (name == "btn_share") {
        // Sharing hands the picture to a mail or share program outside the game.
        std::weak_ptr<bool> alive = alive_;
        // `ask` carries a raw `this`, so the pop-up has to be checked again when the gate lets the
        // player through.
        ParentalGate::guard([ask, alive] {
            if (alive.lock()) ask(RuntimePermissionManager::kShareRequest);
        });
    }
    else if (name == "btn_close") close();
}

void AblumLayer::close() {
    setAllTouches(false);
    auto finish = [this] {
        RefPtr<AblumLayer> keep(this);   // alive while it leaves the tree
        removeFromParent();
        if (closeCallback) {
            // Runs from a copy, so the callback may replace or clear closeCallback while it is
            // running.
            auto callback = closeCallback;
            callback();
        }
        setAllTouches(true);
    };
    if (!hasAnimation(studioLayer, "out")) return finish();
    studioLayer->playAction("out", finish, false);
}

void AblumLayer::onPermissionGrantedResult(int requestCode, bool granted) {
    // With other codes dropped here, the final else below can only mean a share request.
    if (requestCode != RuntimePermissionManager::kAlbumRequest &&
        requestCode != RuntimePermissionManager::kShareRequest)
        return;
    if (!granted) {
        engine::log("-------->anroid runtime permisson was not  granted,requestcode = %d",
                    requestCode);
        return;
    }
    if (requestCode == RuntimePermissionManager::kAlbumRequest)
        ActionHelper::delayFunc(0, this, [this] { saveImage(); });
    else
        ActionHelper::delayFunc(0, this, [this] { shareImage(); });
}

std::string AblumLayer::storageRoot() {
    auto root = AndroidBridge::get().callObjectString(android_names::kSystemObject, "getSdCardPath",
                                                      "()Ljava/lang/String;");
    // No answer and an empty answer both become "", so callers need only one test.
    return root.value_or(std::string());
}

void AblumLayer::saveImage() {
    setAllTouches(false);
    std::string root = storageRoot();
    std::string path;
    // The dialog names the real cause: no picture, no album access, or the write itself.
    const char* problem = nullptr;
    std::string writeProblem;
    // This call also fills picture_, which the write below uses directly.
    if (getPicture().empty()) {
        engine::logWarn("album: no picture to save");
        problem = kNothingToSave;
    } else if (root.empty()) {
        engine::logWarn("album: no storage root, nothing saved");
        problem = kSaveFailed;
    } else {
        std::string album = root + "/" + mailTitle;
        FileUtils::getInstance().createDirectory(album, 0777);
        std::time_t t = std::chrono::system_clock::to_time_t(clock());
        std::tm local{};
        // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 come out as 2024 and 01 in the
        // name.
        localtime_r(&t, &local);
        char name[64];
        // No ':' in the name: memory cards (FAT) and shared folders refuse it.
        std::snprintf(name, sizeof name, "%d-%02d-%02d %02d.%02d.%02d", local.tm_year + 1900,
                      local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        path = album + "/" + name + ".jpg";
        if (!picture_.saveToFile(path, true)) {
            writeProblem = saveProblemText(FileUtils::getInstance().lastWriteError());
            path.clear();
        }
    }
    showResult(problem ? problem : writeProblem.empty() ? kSaved : writeProblem.c_str());
    // path is non-empty only after a successful write: the two refusals never set it and a failed
    // write clears it, so the Android side is not told of a file that does not exist.
    if (!path.empty())
        AndroidBridge::get().callObjectVoid(android_names::kSystemObject, "refreshDCIM",
                                            "(Ljava/lang/String;)V", {JavaArg{path}});
}

void AblumLayer::showResult(const std::string& message) {
    if (auto* dialog = MyDialog::create(message, MyDialog::oneBtnPath))
        if (Scene* scene = Director::getInstance()->getRunningScene()) scene->addChild(dialog);
    // Ends the lock taken in saveImage, even when no dialog or running scene was available.
    setAllTouches(true);
}

void AblumLayer::shareImage() {
    // sharePath_ is set only after a successful write, so a failed attempt is tried again on the
    // next press, while a finished file goes straight to sending.
    if (sharePath_.empty()) {
        std::string root = storageRoot();
        if (root.empty() || getPicture().empty()) {
            engine::logWarn("album: nothing to share (no storage root or no picture)");
            return;
        }
        auto& files = FileUtils::getInstance();
        std::string cache = root + "/shareCache";
        // Created one level at a time, parent first.
        files.createDirectory(cache, 0777);
        std::string dir = cache + "/share";
        files.createDirectory(dir, 0777);
        auto sinceEpoch = clock().time_since_epoch();
        // The name is the time in milliseconds: 1.5 s after the epoch would give "1500.png".
        long ms = long(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count());
        char name[64];
        std::snprintf(name, sizeof name, "%ld.png", ms);
        std::string path = dir + "/" + name;
        if (!picture_.saveToFile(path, true)) {
            engine::logWarn("album: could not write %s", path.c_str());
            return;
        }
        sharePath_ = path;
    }
    AndroidBridge::get().callObjectVoid(
        android_names::kSystemObject, "sendEmailAndFilePic",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
        {JavaArg{mailTitle}, JavaArg{mailcontent}, JavaArg{sharePath_}});
}
