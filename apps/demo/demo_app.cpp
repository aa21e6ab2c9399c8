/*
 * Builds two small screens and handles the launch, pause and resume of the program that shows
 * them. Launch sets the design size before it builds the home scene, because both init methods
 * place their nodes from the director's visible origin and size. Each screen replaces the other
 * through a timed transition and builds the destination anew on the way, so a moved block or the
 * back count does not survive a round trip. Touch and key listeners are tied to nodes of the
 * screen they serve, and the buttons share one tap rule.
 */
#include "demo/demo_app.h"

#include "engine/audio/audio_engine.h"
#include "engine/director/director.h"
#include "engine/director/transition.h"
#include "engine/event/event_dispatcher.h"
#include "engine/host/screen_name.h"
#include "engine/host/view.h"
#include "engine/render/layer_color.h"
#include "engine/scene/scene.h"
#include "engine/text/label.h"

using namespace engine;

namespace {

// Creation in two steps, since a constructor cannot return failure but init() can. A good object
// goes to the autorelease pool, so a caller that needs it for longer must retain it or add it to a
// parent; a failed one is deleted here and the caller gets null.
template <typename T>
T* make() {
    T* t = new T();
    if (t->init()) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

// A layer that fails to build is left out, so the caller gets an empty scene and not null.
template <typename T>
Scene* sceneWith() {
    Scene* s = Scene::create();
    if (Node* layer = T::create()) s->addChild(layer);
    return s;
}

// Tests in the node's own space, so the node's position and scale are accounted for. The box is
// half open: on a width of 240, x = 0 hits and x = 240 misses.
bool hits(Node* node, Touch* touch) {
    Vec2 p = node->convertToNodeSpace(touch->getLocation());
    const Size& s = node->getContentSize();
    return p.x >= 0 && p.y >= 0 && p.x < s.width && p.y < s.height;
}

// A coloured box that acts on a tap: pressed when a touch begins on it (it darkens),
// fires when that touch ends still on it.
LayerColor* addButton(Node* parent, const std::string& name, Color4B colour, Vec2 centre,
                      std::function<void()> onTap) {
    LayerColor* button = LayerColor::create(colour, 240, 96);
    button->setName(name);
    // The anchor has to count for placement so that `centre` means the middle of the box.
    button->setIgnoreAnchorPointForPosition(false);
    button->setAnchorPoint({0.5f, 0.5f});
    button->setPosition(centre);
    Label* text = Label::createWithTTF(name, "", 28);
    if (text) {
        // Half of 240 by 96, in the button's own coordinates.
        text->setPosition({120, 48});
        button->addChild(text);
    }
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [button](Touch* t, Event*) {
        if (!hits(button, t)) return false;
        button->setScale(0.95f);
        return true;
    };
    // The callback keeps its own copy of onTap, because the parameter is gone by the time a touch
    // ends.
    listener->onTouchEnded = [button, onTap](Touch* t, Event*) {
        // Restored before the test, so the release is judged against the full 240 by 96 box and
        // not the pressed one of 228 by 91.2.
        button->setScale(1.0f);
        if (hits(button, t)) onTap();
    };
    listener->onTouchCancelled = [button](Touch*, Event*) { button->setScale(1.0f); };
    button->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, button);
    parent->addChild(button, 1);
    return button;
}

}  // namespace

DemoHomeLayer* DemoHomeLayer::create() {
    return make<DemoHomeLayer>();
}
Scene* DemoHomeLayer::scene() {
    return sceneWith<DemoHomeLayer>();
}

bool DemoHomeLayer::init() {
    if (!Layer::init()) return false;
    Director* director = Director::getInstance();
    Vec2 o = director->getVisibleOrigin();
    Size size = director->getVisibleSize();
    // The visible area may start away from zero, so the origin is added: origin (0, 0) and size
    // 1136 by 640 give (568, 320).
    Vec2 centre{o.x + size.width / 2, o.y + size.height / 2};

    LayerColor* sky = LayerColor::create({120, 200, 255, 255});
    sky->setName("background");
    addChild(sky, -1);

    if (Label* title = Label::createWithTTF("Glimmerpop demo", "", 48)) {
        title->setName("title");
        title->setPosition({centre.x, o.y + size.height - 80});
        addChild(title);
    }

    LayerColor* block = LayerColor::create({255, 90, 140, 255}, 120, 120);
    block->setName("block");
    block->setPosition({o.x + 100, o.y + 100});
    auto* drag = EventListenerTouchOneByOne::create();
    drag->setSwallowTouches(true);
    drag->onTouchBegan = [block](Touch* t, Event*) { return hits(block, t); };
    drag->onTouchMoved = [block](Touch* t, Event*) {
        // Moving by the delta keeps the point that was grabbed under the finger; setting the touch
        // location would make the block jump.
        block->setPosition(block->getPosition() + t->getDelta());
    };
    drag->onTouchEnded = [](Touch*, Event*) { AudioEngine::playEffect("bounce.mp3"); };
    block->getEventDispatcher()->addEventListenerWithSceneGraphPriority(drag, block);
    addChild(block, 2);

    // The next scene is built when the tap fires. Building it during init would recurse, as each
    // screen's init would create the other.
    addButton(this, "btn_play", {255, 160, 40, 255}, centre, [] {
        AudioEngine::playEffect("all button_sound.mp3");
        Director::getInstance()->replaceScene(
            TransitionFade::create(0.5f, DemoSecondLayer::scene(), Color3B::WHITE));
    });

    Label* note = Label::createWithTTF("back pressed", "", 32);
    if (note) {
        note->setName("back_note");
        note->setVisible(false);
        note->setPosition({centre.x, o.y + 60});
        addChild(note);
    }
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this, note](KeyCode key, Event*) {
        if (key != KeyCode::BACK) return;
        // Counts even when the label could not be made; only the show and hide step needs it.
        ++backPresses_;
        if (note) note->setVisible(!note->isVisible());
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

DemoSecondLayer* DemoSecondLayer::create() {
    return make<DemoSecondLayer>();
}
Scene* DemoSecondLayer::scene() {
    return sceneWith<DemoSecondLayer>();
}

bool DemoSecondLayer::init() {
    if (!Layer::init()) return false;
    Director* director = Director::getInstance();
    Vec2 o = director->getVisibleOrigin();
    Size size = director->getVisibleSize();
    LayerColor* grass = LayerColor::create({110, 210, 120, 255});
    grass->setName("background");
    addChild(grass, -1);
    // Captures nothing, so the button and the back key can each hold a copy.
    auto goHome = [] {
        Director::getInstance()->replaceScene(
            TransitionSlideInR::create(0.5f, DemoHomeLayer::scene()));
    };
    addButton(this, "btn_back", {90, 90, 230, 255}, {o.x + size.width / 2, o.y + size.height / 2},
              goHome);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [goHome](KeyCode key, Event*) {
        if (key == KeyCode::BACK) goHome();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

bool DemoApplication::applicationDidFinishLaunching() {
    if (View* view = View::ensure("glimmerpop")) {
        view->setDisplayStats(false);
        view->setClearColor({0, 0, 0, 1});
    }
    Director* director = Director::getInstance();
    director->setAnimationInterval(1.0f / 60.0f);
    // The world keeps 640 points of height and follows the window's width.
    director->setDesignResolutionSize(960, 640, ResolutionPolicy::FIXED_HEIGHT);
    setScreenNameResolver(frontLayerClassName);
    // The argument builds the home layer right here, so the design resolution must already be set.
    director->runWithScene(DemoHomeLayer::scene());
    AudioEngine::playMusic("sound/Kids Fun.mp3", true);
    return true;
}

// Stops both the frames and the music; applicationWillEnterForeground restarts the same two, so
// keep the pair in step.
void DemoApplication::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    AudioEngine::pauseMusic();
}

void DemoApplication::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    AudioEngine::resumeMusic();
}
