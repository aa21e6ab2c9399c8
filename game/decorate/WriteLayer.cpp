/*
 * Runs a pop-up panel in which the player writes on a tag with coloured pens. showOperate grows
 * the panel from a world point, popControls brings in the buttons and opens the pen list, and
 * close shrinks the panel back and hands over the result. Picking a pen goes through freeClick to
 * changeDec, which creates the drawing canvas on first use, and the canvas then reports touches to
 * penFollow for the pen picture, its sound and the `written` flag. Touch input is off for the
 * whole game during the opening and closing moves.
 */
#include "game/decorate/WriteLayer.h"

#include "engine/action/actions.h"
#include "engine/base/ref_ptr.h"
#include "engine/director/director.h"
#include "engine/event/event.h"
#include "engine/event/event_dispatcher.h"
#include "engine/layout/checkbox.h"
#include "engine/render/sprite.h"
#include "game/audio/SoundPlayer.h"
#include "game/data/FoodData.h"
#include "game/decorate/EventSprite.h"
#include "game/decorate/MakeSignatureReader.h"
#include "game/decorate/MyScollView.h"
#include "game/decorate/ScribbleSauce.h"
#include "game/framework/ActionHelper.h"
#include "game/framework/EventLayer.h"
#include "game/framework/StudioLayer.h"

using namespace engine;

DYN_DEFINE_CLASS(WriteLayer)

const char* const WriteLayer::kLayout = "writeLayer.csb";
const char* const WriteLayer::kPenBrush = "PNG/hole_stencilsamllpen.png";
const char* const WriteLayer::kPattern = "png/pattern.png";

namespace {

const char* const kOpenSound = "sound/general/pop_up_open.mp3";
const char* const kPenSound = "sound/General/pen_drawing.mp3";
const char* const kResetSound = "sound/Sound/reset.mp3";
const char* const kMark = "ui/draw1/penci_xuanzhong.png";

// Acts on the shared dispatcher, not just this layer, so every path that switches it off must
// reach a call that switches it on again.
void touchInput(bool on) { Director::getInstance()->getEventDispatcher()->setEnabled(on); }

}  // namespace

WriteLayer* WriteLayer::create() {
    auto* layer = new WriteLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    return static_cast<WriteLayer*>(layer->autorelease());
}

// Gives null for an unknown name or before the layout is loaded; callers check the result, so a
// layout may lack optional nodes.
Node* WriteLayer::node(const std::string& name) const {
    return studioLayer ? studioLayer->getNodeByName(name) : nullptr;
}

bool WriteLayer::init() {
    if (!BaseDecorationLayer::init()) return false;
    resetButtonName = "btn_delete";
    categoryNames = {"pencil"};

    // Must precede the node() lookups below. A missing layout is the only part here that makes
    // init fail after the base succeeded.
    studioLayer = StudioLayer::create(kLayout);
    if (!studioLayer) return false;
    addChild(studioLayer);

    renderLayer = node("renderLayer");
    bgSprite = dynamic_cast<Sprite*>(node("bgSprite"));
    // A cross-fade of the tag picture adds children to it that must keep their own opacity.
    if (bgSprite) bgSprite->setCascadeOpacityEnabled(false);
    setSelectedMark(Sprite::create(kMark));
    if (renderLayer) {
        // The tag area is handed over and pasted elsewhere; the drawing keeps its own look.
        renderLayer->setCascadeOpacityEnabled(false);
        renderLayer->setCascadeColorEnabled(false);
    }

    if (Node* iconBg = node("iconBg")) {
        iconList = Nubo::MyScollView::create(550, 110);
        if (iconList) {
            iconList->setSpace(20);
            iconList->setDirection(0);
            const Size& s = iconBg->getContentSize();
            iconList->setAnchorPoint({0.5f, 0.5f});
            iconList->setPosition(s.width / 2, s.height / 2);
            iconBg->addChild(iconList);
        }
    }

    // Both callbacks capture this layer and only forward; the chooser gets its container later, in
    // onEnterTransitionDidFinish.
    chooser_.choose = [this](CheckBox* box, int index) { choose(box, index); };
    chooser_.hide = [this](CheckBox* box, int index) { hide(box, index); };

    if (renderLayer) {
        touchLayer_ = EventLayer::create();
        if (touchLayer_) {
            touchLayer_->setOpacity(0);
            // Lies above the drawing canvas (order 3 against 2), so it must let touches through
            // for the canvas to hear them.
            touchLayer_->setSwallowTouche(false);
            touchLayer_->setContentSize(renderLayer->getContentSize());
            renderLayer->addChild(touchLayer_, 3);
        }
    }
    return true;
}

void WriteLayer::onEnterTransitionDidFinish() {
    BaseDecorationLayer::onEnterTransitionDidFinish();
    chooser_.setContainer(node("chooseBg"));
}

std::vector<std::string> WriteLayer::getIconPath(const std::string& category) {
    return FoodData::getIconPath(category);
}

void WriteLayer::hideFinger() {
    if (Node* finger = node("finger")) finger->setVisible(false);
    if (Node* circle = node("circle")) circle->setVisible(false);
}

// --- opening and closing --------------------------------------------------------------------

void WriteLayer::showOperate(const Vec2& worldPoint) {
    SoundPlayer::getInstance()->playEffect(kOpenSound);
    // Stays off until popControls, so no button can be pressed while the panel is still moving.
    touchInput(false);
    Node* panel = node("container");
    if (!panel) {   // nothing to open: leave the input usable
        touchInput(true);
        return;
    }
    // Both points are taken before the panel moves: panelHome is where the opening ends, and
    // panelStart is kept for close(), which shrinks the panel back to it.
    panelHome = panel->getPosition();
    panelStart = panel->getParent() ? panel->getParent()->convertToNodeSpace(worldPoint) : worldPoint;
    panel->setScale(0);
    panel->setPosition(panelStart);
    // Scale and move run side by side under one easing, and popControls starts only after both
    // have finished.
    panel->runAction(Sequence::create(
        EaseBackOut::create(Spawn::create(ScaleTo::create(kOpenTime, 1.0f),
                                          MoveTo::create(kOpenTime, panelHome))),
        CallFunc::create([this] { popControls(); })));
}

// All controls grow at the same time. Only "btn_close" carries the follow-up action, so the pen
// list opens once rather than once per control.
void WriteLayer::popControls() {
    // The pen list opens by itself once the last control has grown in.
    auto openPens = CallFunc::create([this] { choose(nullptr, 0); });
    bool opened = false;
    for (const char* name : {"btn_sure", "btn_delete", "chooseBg", "iconBg", "btn_close"}) {
        Node* control = node(name);
        if (!control) continue;
        control->setScale(0);
        bool last = std::string(name) == "btn_close";
        // For the other controls the null simply ends the sequence after the growth.
        control->runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(kGrowTime, 1.0f)),
                                            last ? openPens : nullptr));
        opened = opened || last;
    }
    // Without a close button nothing carried openPens, so the layer waits the same time and opens
    // the list itself.
    if (!opened) runAction(Sequence::create(DelayTime::create(kGrowTime), openPens));
    if (Node* ui = node("wirteUI")) ui->setVisible(true);
    // Input returns while the controls are still growing.
    touchInput(true);
}

// Shared by confirm and cancel; only a confirmed close reports the drawing.
void WriteLayer::close(bool confirmed) {
    touchInput(false);
    if (Node* ui = node("wirteUI")) ui->setVisible(false);
    RefPtr<WriteLayer> self(this);   // the overlay removes itself at the end of the shrink
    // Holding `self` in the action keeps the layer alive through the callback and its own removal.
    // writeDone runs before removeFromParent, so the receiver gets renderLayer while it is still
    // in place and can move it elsewhere.
    auto done = CallFunc::create([self, confirmed] {
        if (confirmed && self->writeDone)
            self->writeDone(self->renderLayer, self->written, self->backgroundName);
        self->removeFromParent();
        touchInput(true);
    });
    Node* panel = node("container");
    // With no panel to animate, the closing steps run directly on the layer, which also restores
    // the input.
    if (!panel) {
        runAction(done);
        return;
    }
    panel->runAction(Sequence::create(
        EaseExponentialIn::create(Spawn::create(ScaleTo::create(kCloseTime, kCloseScale),
                                                MoveTo::create(kCloseTime, panelStart))),
        done));
}

// The base handler runs for every widget, including the two handled here.
void WriteLayer::touchEnd(Widget* widget) {
    if (widget) {
        const std::string& name = widget->getName();
        if (name == "btn_sure") close(true);
        else if (name == "btn_close") close(false);
    }
    BaseDecorationLayer::touchEnd(widget);   // "btn_delete" asks before reset()
}

// --- the pen category -----------------------------------------------------------------------

void WriteLayer::dropPen() {
    // The pen is a child of this layer, so removing it releases it; the pointer is cleared so that
    // freeClick builds a new one.
    if (penSprite) penSprite->removeFromParent();
    penSprite = nullptr;
}

// Opening the list ends any current pen: drawing stays off until an icon is picked. The check box
// is not used, which lets popControls pass null.
void WriteLayer::choose(CheckBox*, int index) {
    SoundPlayer::getInstance()->playEffect(kSelectSound);
    hideFinger();
    if (penCanvas) penCanvas->setDrawing(false);
    dropPen();
    creatIcon(unsigned(index));
    showCatagore();
}

// Strokes already on the canvas remain; only the pen and the ability to draw go.
void WriteLayer::hide(CheckBox*, int) {
    SoundPlayer::getInstance()->playEffect(kSelectSound);
    if (penCanvas) penCanvas->setDrawing(false);
    dropPen();
    backgroundName = "";
    hideCatagore();
}

void WriteLayer::freeClick(Nubo::EventSprite* item, unsigned index, Nubo::MyScollView*) {
    if (!item) return;
    // A pen already on screen just changes its picture and stays where it is.
    if (penSprite) {
        penSprite->setTexture(item->getTexture());
    } else if ((penSprite = Sprite::createWithTexture(item->getTexture()))) {
        // With the anchor in the bottom-left corner, that corner is what movePen puts under the
        // finger, and the rotation turns the pen around it.
        penSprite->setAnchorPoint({0, 0});
        penSprite->setRotation(104);
        addChild(penSprite, 20);
        auto* director = Director::getInstance();
        // The visible origin is added because the visible area need not start at (0, 0). With
        // origin (0, 20) and size 960 x 640 the centre is (480, 340).
        Vec2 centre = director->getVisibleOrigin() + Vec2{director->getVisibleSize().width / 2,
                                                          director->getVisibleSize().height / 2};
        ActionHelper::show(penSprite, convertToNodeSpace(centre) + Vec2{0, 50},
                           ActionHelper::kRight, nullptr, 1.0f, 0.8f);
    }
    changeDec(item, "pencil", int(index));
}

// One canvas serves all pens, so changing colour keeps the earlier strokes. It is made on the
// first pick, and again on the first pick after reset().
void WriteLayer::changeDec(Nubo::EventSprite*, const std::string&, int index) {
    if (!penCanvas && renderLayer) {
        penCanvas = ScribbleSauce::create(renderLayer->getContentSize());
        if (!penCanvas) return;
        // Lets a plain tap leave a dot, since a touch without movement gives no stroke.
        penCanvas->setTouchBeginEnable(true);
        penCanvas->setBrush(Sprite::create(kPenBrush));
        penCanvas->callback = [this](Touch* touch, int type) { penFollow(touch, type); };
        renderLayer->addChild(penCanvas, 2);
    }
    if (!penCanvas) return;
    // Needed on every pick, because choose() and hide() switch drawing off on the existing canvas.
    penCanvas->setDrawing(true);
    penCanvas->setDrawColor(MakeSignatureReader::getInstance()->getPenColor(index));
}

// --- drawing --------------------------------------------------------------------------------

void WriteLayer::movePen(const Vec2& worldPoint) {
    if (!penSprite) return;
    // Stops the entrance animation, which could otherwise go on moving the pen away from the
    // finger.
    penSprite->stopAllActions();
    Node* parent = penSprite->getParent();
    penSprite->setPosition(parent ? parent->convertToNodeSpace(worldPoint) : worldPoint);
}

// The id -1 means no loop is playing, so repeated calls do nothing.
void WriteLayer::stopPenSound() {
    if (loopSoundId != -1) SoundPlayer::getInstance()->stopEffectLoop(loopSoundId);
    loopSoundId = -1;
}

void WriteLayer::penFollow(Touch* touch, int type) {
    // Touch-down is ignored here; a tap is counted when it ends.
    if (!touch || !renderLayer || type == ScribbleSauce::kBegan) return;
    Vec2 where = touch->getLocation();
    const Size& size = renderLayer->getContentSize();
    // The point is compared in renderLayer's own space, where its rectangle starts at (0, 0), so
    // the panel's position and scale are accounted for.
    bool inside = Rect{0, 0, size.width, size.height}.containsPoint(renderLayer->convertToNodeSpace(where));
    if (type == ScribbleSauce::kMoved) {
        if (!inside) {
            stopPenSound();
            return;
        }
        // Moves arrive many times per stroke, and the id check keeps one loop running. Leaving the
        // area stops it and coming back starts a new one.
        if (loopSoundId == -1) loopSoundId = SoundPlayer::getInstance()->playEffectLoop(kPenSound);
        written = true;
        movePen(where);
        return;
    }
    if (inside) {   // ended or cancelled
        written = true;
        movePen(where);
    }
    // Reached for an end or a cancel, inside or outside the area, so the loop does not outlast the
    // touch.
    stopPenSound();
}

// --- reset ----------------------------------------------------------------------------------

void WriteLayer::reset() {
    hideFinger();
    written = false;
    penCanvas = nullptr;   // goes with the other drawing below
    ActionHelper::changeFade(bgSprite, Sprite::create(kPattern));
    backgroundName = "";
    if (renderLayer) {
        // The children are collected first because removing them changes the list being walked.
        // The background and the touch layer stay, as they are made once and used again.
        std::vector<Node*> drawn;
        for (Node* child : renderLayer->getChildren())
            if (child != bgSprite && child != touchLayer_) drawn.push_back(child);
        for (Node* child : drawn) child->removeFromParent();
    }
    // Separate from the loop above because the pen hangs on this layer, not on renderLayer.
    dropPen();
    if (selectedMark) selectedMark->removeFromParent();
    SoundPlayer::getInstance()->playEffect(kResetSound);
}
