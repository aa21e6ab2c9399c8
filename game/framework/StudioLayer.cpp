/*
 * Loads a layout file into a node tree with a timeline and routes the touches of its widgets.
 * Creation runs init, which loads the file through loadFile; entering the scene then hooks the
 * widgets and clears isChange, so taps start to count. From there touchBtn handles the press and
 * release of each hooked widget, while playAction drives the timeline. Lookups by name walk the
 * live tree, so they also find nodes that were added after loading.
 */
#include "game/framework/StudioLayer.h"

#include "engine/action/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/director/director.h"
#include "engine/layout/audio_component.h"
#include "engine/layout/button.h"
#include "engine/layout/checkbox.h"
#include "engine/layout/image_view.h"
#include "engine/layout/layout_loader.h"
#include "engine/platform/file_utils.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/texture2d.h"

using namespace engine;

DYN_DEFINE_CLASS(StudioLayer)

std::string StudioLayer::generalBtnSound = "sound/General/button_general.mp3";

StudioLayer* StudioLayer::create(const std::string& file) {
    auto* layer = new StudioLayer();
    layer->fileName = file;
    // The layer is not in the autorelease pool yet, so a failed init has to delete it here.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    return static_cast<StudioLayer*>(layer->autorelease());
}

StudioLayer* StudioLayer::create() { return create(""); }

// The layer is made without a file first, because init would load one fitted to the visible size.
StudioLayer* StudioLayer::createNoLayout(const std::string& file) {
    StudioLayer* layer = create();
    if (layer) layer->initWithFileNoLayout(file);
    return layer;
}

bool StudioLayer::init() {
    if (!Layer::init()) return false;
    // The load result does not decide init: a layout that cannot be loaded leaves a layer whose
    // rootNode is null.
    if (!fileName.empty()) initWithFile(fileName);
    return true;
}

bool StudioLayer::initWithFile(const std::string& file) { return loadFile(file, true); }
bool StudioLayer::initWithFileNoLayout(const std::string& file) { return loadFile(file, false); }

// Can be called again to swap the layout. The old tree and timeline go first, so after a failed
// load the layer has neither, though fileName already names the new file.
bool StudioLayer::loadFile(const std::string& file, bool fitToVisible) {
    fileName = file;
    timeline = nullptr;
    if (rootNode) {
        rootNode->removeFromParent();
        rootNode = nullptr;
    }
    Node* root = LayoutLoader::createNode(file);
    if (!root) return false;
    // Either the tree is stretched to the visible size and laid out again, or it keeps its size
    // and the layer takes that size over.
    if (fitToVisible) {
        root->setContentSize(Director::getInstance()->getVisibleSize());
        LayoutLoader::doLayout(root);
    } else {
        setContentSize(root->getContentSize());
    }
    addChild(root);
    rootNode = root;
    // A fresh timeline per load, so two layers of one file never share one.
    if (Timeline* t = LayoutLoader::createTimeline(file)) {
        timeline = t;
        root->runAction(t);
        // Shows the first frame and holds it until playAction starts a range.
        t->gotoFrameAndPause(0);
    }
    return true;
}

static Node* findByName(Node* node, const std::string& name) {
    if (!node) return nullptr;
    if (node->getName() == name) return node;
    for (Node* child : node->getChildren())
        if (Node* found = findByName(child, name)) return found;
    return nullptr;
}

// The search starts at the layer itself, so nodes added beside rootNode are found too. The
// const_cast is needed because the result is a node the caller may change.
Node* StudioLayer::getNodeByName(const std::string& name) const {
    return findByName(const_cast<StudioLayer*>(this), name);
}

Vec2 StudioLayer::getPosinWord(const std::string& name) const {
    Node* node = getNodeByName(name);
    return node ? node->convertToWorldSpaceAR(Vec2::ZERO) : Vec2::ZERO;
}

void StudioLayer::playAction(const std::string& name, std::function<void()> callback, bool loop) {
    if (!timeline) return;
    if (callback) {
        lastFrameCallback = std::move(callback);
        // One-shot: the hook clears itself before the callback runs, so a callback may
        // start the next animation with a callback of its own.
        timeline->setLastFrameCallFunc([this] {
            StudioLayer* self = this;  // clearing the hook destroys this closure
            self->timeline->clearLastFrameCallFunc();
            auto run = std::move(self->lastFrameCallback);
            self->lastFrameCallback = nullptr;
            if (run) run();
        });
    }
    timeline->play(name, loop);
}

int StudioLayer::playNodeSound(const std::string& name) {
    // Searches the loaded tree only, not the whole layer. The sound must sit on a direct child
    // called "Audio", in a component of the same name.
    Node* node = findByName(rootNode, name);
    Node* audio = node ? node->getChildByName("Audio") : nullptr;
    auto* component = audio ? dynamic_cast<AudioComponent*>(audio->getComponent("Audio")) : nullptr;
    return component ? component->play() : -1;
}

void StudioLayer::changeNode(const std::string& name, Texture2D* texture) {
    Node* node = getNodeByName(name);
    if (!node || !texture) return;
    // A button takes its pictures by path, so the texture's own path is passed for both the normal
    // and the pressed state.
    if (auto* button = dynamic_cast<Button*>(node)) {
        button->loadTextures(texture->getPath(), texture->getPath(), "");
    } else if (auto* view = dynamic_cast<ImageView*>(node)) {
        view->setTexture(texture);
    } else if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        sprite->setTexture(texture);
        // The rect is reset to the full texture, so a 200 x 100 picture is shown whole and not cut
        // to the previous picture's rect.
        Size s = texture->getContentSize();
        sprite->setTextureRect({0, 0, s.width, s.height});
    }
}

void StudioLayer::changeNode(const std::string& name, SpriteFrame* frame) {
    Node* node = getNodeByName(name);
    if (!node || !frame) return;
    if (auto* button = dynamic_cast<Button*>(node)) {
        Texture2D* texture = frame->getTexture();
        if (texture) button->loadTextures(texture->getPath(), texture->getPath(), "");
    } else if (auto* view = dynamic_cast<ImageView*>(node)) {
        view->setSpriteFrame(frame);
    } else if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        sprite->setSpriteFrame(frame);
    }
}

void StudioLayer::changeNode(const std::string& name, Sprite* sprite) {
    if (sprite) changeNode(name, sprite->getSpriteFrame());
}

void StudioLayer::changeNode(const std::string& name, const std::string& path) {
    auto& files = FileUtils::getInstance();
    std::string full = files.fullPathForFilename(path);
    // A missing file leaves the node with the picture it had.
    if (!files.isFileExist(full)) return;
    if (Sprite* sprite = Sprite::create(full)) changeNode(name, sprite->getSpriteFrame());
}

// Hooks the given node and everything below it, plain widgets as well as buttons. Widgets added to
// the tree after this walk get no listener until it is called on them.
void StudioLayer::registLisnter(Node* node) {
    if (!node) return;
    if (auto* widget = dynamic_cast<Widget*>(node)) {
        widget->addTouchEventListener(
            [this](Ref* sender, Widget::TouchEventType kind) { touchBtn(sender, kind); });
    }
    for (Node* child : node->getChildren()) registLisnter(child);
}

void StudioLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // Hooking waits until now so that widgets a screen added under rootNode before entering are
    // included. An override must call this version, or isChange stays true and taps do nothing.
    registLisnter(rootNode);
    isChange = false;
}

void StudioLayer::onExitTransitionDidStart() {
    isChange = true;
    Layer::onExitTransitionDidStart();
}

Action* StudioLayer::pressJelly() {
    // The scales swing less each time and end at 1 after 0.696 s. The first step takes no time and
    // resets the scale to 1, since a squash stopped halfway leaves the widget deformed.
    auto* jelly = Sequence::create(
        ScaleTo::create(0, 1.0f), ScaleTo::create(0.156f, 1.0f, 0.8f),
        ScaleTo::create(0.132f, 0.82f, 1.0f), ScaleTo::create(0.12f, 1.0f, 0.86f),
        ScaleTo::create(0.108f, 0.88f, 1.0f), ScaleTo::create(0.096f, 1.0f, 0.89f),
        ScaleTo::create(0.084f, 1.0f, 1.0f));
    jelly->setTag(pressJellyTag);
    return jelly;
}

static AudioComponent* findAudio(Node* node) {
    if (!node) return nullptr;
    // Unlike playNodeSound this looks at any depth, and goes on searching when a node called
    // "Audio" has no such component.
    if (node->getName() == "Audio")
        if (auto* c = dynamic_cast<AudioComponent*>(node->getComponent("Audio"))) return c;
    for (Node* child : node->getChildren())
        if (auto* c = findAudio(child)) return c;
    return nullptr;
}

// A press only starts the squash; the click happens on release. Widgets that are neither button
// nor check box skip the squash but still reach clickBtn, which lets a plain shade act as a close
// area.
void StudioLayer::touchBtn(Ref* sender, Widget::TouchEventType kind) {
    if (isChange) return;
    auto* widget = dynamic_cast<Widget*>(sender);
    if (!widget) return;
    bool pressable = dynamic_cast<Button*>(widget) || dynamic_cast<CheckBox*>(widget);
    if (kind == Widget::TouchEventType::BEGAN) {
        if (!pressable) return;
        // A quick second press replaces the running squash, so two never scale the widget at once.
        widget->stopActionByTag(pressJellyTag);
        widget->runAction(pressJelly());
        return;
    }
    if (kind != Widget::TouchEventType::ENDED) return;
    // The click may replace the scene; keep both alive until the callbacks are done.
    RefPtr<StudioLayer> keepSelf(this);
    RefPtr<Widget> keepWidget(widget);
    // The order is clickBtn, sound, clickCallback. isChange is not read again, so the callback
    // still runs when clickBtn has just set it.
    clickBtn(widget);
    if (dynamic_cast<Button*>(widget)) {
        // A button's own sound replaces the general one; check boxes get neither here.
        if (AudioComponent* own = findAudio(widget)) own->play();
        else AudioEngine::playEffect(generalBtnSound, false, 1.0f, 0.0f, 1.0f);
    }
    if (clickCallback) clickCallback(widget);
}
