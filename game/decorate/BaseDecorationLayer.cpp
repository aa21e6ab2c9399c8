/*
 * Runs the shared parts of a decoration screen: the sliding icon list, the selection mark, the
 * reset question and saving the finished picture. creatIcon() fills the list for a category and
 * shifts it aside, and showCatagore() slides it back in. A click on an icon moves the mark and
 * goes on to freeClick(), while the ends of the show and hide animations are reported through
 * showEnd() and hideEnd(). saveImage() draws a node into a texture, hands it to the background
 * saver and caches a copy for the screens that follow.
 */
#include "game/decorate/BaseDecorationLayer.h"

#include "engine/render/gl_program.h"
#include "engine/render/texture2d.h"
#include "engine//action/actions.h"
#include "engine/base/frame_trace.h"
#include "engine/base/log.h"
#include "engine/base/ref_ptr.h"
#include "engine/director/director.h"
#include "engine/platform/file_utils.h"
#include "engine/render/render_texture.h"
#include "engine/render/picture_saver.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/scene/scene.h"
#include "game/audio/SoundPlayer.h"
#include "game/components/TouchScaleRoteComponent.h"
#include "game/decorate/EventSprite.h"
#include "game/decorate/MyBaseAdapter.h"
#include "game/decorate/MyScollView.h"
#include "game/framework/ActionHelper.h"
#include "game/framework/MyDialog.h"
#include "game/framework/NodeHelper.h"
#include "game/framework/SaveProblem.h"
#include "game/framework/StudioLayer.h"

using namespace engine;

const std::string BaseDecorationLayer::kSelectSound = "sound/other/category_selection_1.mp3";

BaseDecorationLayer::~BaseDecorationLayer() {
    // Balances the retain() in setSelectedMark(); this layer holds its own reference because the
    // mark is repeatedly taken out of the scene.
    if (selectedMark) selectedMark->release();
}

void BaseDecorationLayer::setSelectedMark(Sprite* mark) {
    // The new mark is retained before the old one is released, so passing the current mark again
    // cannot destroy it in between.
    if (mark) mark->retain();
    if (selectedMark) selectedMark->release();
    selectedMark = mark;
}

void BaseDecorationLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    // Decoration screens keep their "next" button still.
    if (studioLayer)
        if (Node* next = studioLayer->getNodeByName("btn_next")) next->stopAllActions();
}

void BaseDecorationLayer::creatIcon(unsigned index) {
    // The mark may be a child of an icon in the old list, so it is taken off before the adapter is
    // replaced.
    if (selectedMark) selectedMark->removeFromParent();
    if (index >= categoryNames.size()) {
        logWarn("decoration: no category %u of %zu", index, categoryNames.size());
        return;
    }
    currentCategory = categoryNames[index];
    if (!iconList) return;
    iconList->changeAdapter(Nubo::MyBaseAdapter::create(getIconPath(currentCategory)));
    Node* container = iconList->getContainer();
    // Shifts the fresh list by kIconOffset: up for a vertical list, left for a horizontal one.
    // showCatagore() moves it by the exact opposite, so each creatIcon() needs one showCatagore()
    // to bring the icons back into place.
    Vec2 p = container->getPosition();
    if (iconList->isVertical()) p.y += kIconOffset;
    else p.x -= kIconOffset;
    container->setPosition(p);
    // The click handler belongs to the adapter, which was just replaced, so it has to be set again
    // for every category.
    iconList->getAdapter()->itemClick = [this](Nubo::EventSprite* item, unsigned i,
                                               Nubo::MyScollView* list) {
        catagoreClick(item, i, list);
    };
}

void BaseDecorationLayer::showCatagore() {
    if (!studioLayer) return;
    studioLayer->playAction(showIconAction, [this] {
        if (iconList) {
            Vec2 by = iconList->isVertical() ? Vec2{0, -kIconOffset} : Vec2{kIconOffset, 0};
            Nubo::MyScollView* list = iconList;
            iconList->getContainer()->runAction(Sequence::create(
                MoveBy::create(kIconSlideTime, by), CallFunc::create([list] {
                    for (auto& item : list->items) item->runAction(ActionHelper::getJellyAction());
                })));
        }
        // runAction() only starts the slide, so showEnd() does not wait for the icons to arrive or
        // for their jelly effect.
        showEnd();
    });
}

void BaseDecorationLayer::hideCatagore() {
    if (!studioLayer) return;
    studioLayer->playAction(hideIconAction, [this] { hideEnd(); });
}

void BaseDecorationLayer::catagoreClick(Nubo::EventSprite* item, unsigned index,
                                        Nubo::MyScollView* list) {
    if (selectedMark && item) {
        // A node can have only one parent, so the mark must leave its old icon before it joins the
        // new one.
        selectedMark->removeFromParent();
        const Size& s = item->getContentSize();
        selectedMark->setPosition(s.width / 2, s.height / 2);
        item->addChild(selectedMark, -1);   // behind the icon
    }
    SoundPlayer::getInstance()->playEffect(kSelectSound);
    // Called even when item is null; only the mark is skipped in that case.
    freeClick(item, index, list);
}

void BaseDecorationLayer::touchEnd(Widget* widget) {
    if (!widget || widget->getName() != resetButtonName) return;
    MyDialog* dialog = MyDialog::create(resetPrompt, MyDialog::twoBtnPath);
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!dialog || !scene) return;
    RefPtr<BaseDecorationLayer> self(this);   // the answer may come after the screen left
    dialog->dialogCallback = [self](MyDialog*, int result) {
        // Answer 0 confirms the reset; any other answer leaves the decoration as it is.
        if (result == 0) self->reset();
    };
    scene->addChild(dialog);
}

void BaseDecorationLayer::hideUi(Node* node) {
    // The cast gives null for nodes without an editing frame, and those are passed over.
    NodeHelper::visitAllNode(node, [](Node* n) {
        if (auto* frame = dynamic_cast<TouchScaleRoteComponent*>(
                n->getComponent("TouchScaleRoteComponent")))
            frame->hideUI();
    });
}

void BaseDecorationLayer::prepareSave(const Size& size) {
    // Cuts the size to whole pixels exactly as saveImage() does, so both ask for the same
    // dimensions.
    RenderTexture::prepare(int(size.width), int(size.height));
}

bool BaseDecorationLayer::saveImage(Node* node, const Size& size, const std::string& name) {
    if (!node) return false;
    auto& files = FileUtils::getInstance();
    std::string fullPath = files.fullPathForFilename(files.getWritablePath() + name);
    // Editing frames are children of the decorations and would otherwise be drawn into the
    // picture.
    hideUi(node);

    Vec2 position = node->getPosition();
    Vec2 anchor = node->getAnchorPoint();
    // With position and anchor at zero, the node's lower-left corner falls on the target's origin.
    // Both are put back below whether or not anything was drawn, so a failed save does not move
    // the node on screen.
    node->setPosition(Vec2::ZERO);
    node->setAnchorPoint(Vec2::ZERO);
    RefPtr<RenderTexture> target(RenderTexture::create(int(size.width), int(size.height)));
    Renderer* renderer = Renderer::current();
    if (target && renderer) {
        FrameTrace::Zone zone("drawn into a render target", name);
        target->begin();
        node->visit(*renderer, AffineTransform::IDENTITY);
        target->end();
        renderer->flush();
    }
    node->setPosition(position);
    node->setAnchorPoint(anchor);
    // The new picture replaces the old one only once it is wholly written; a failed save
    // keeps the old picture (and its cached texture) and tells the player why. The pixels are
    // read back on the next frame and the file written in the background; the screens that
    // show the picture next take a copy the GPU makes now, which shows what the file will (a
    // premultiplied pixel comes back unchanged from the file's straight alpha).
    RefPtr<Texture2D> shown;
    if (target && renderer) shown = RefPtr<Texture2D>(target->newUprightTexture());
    // A null copy, from a missing target or renderer, counts as a failed save without calling the
    // saver.
    const bool saved =
        shown && PictureSaver::getInstance().save(target.get(), fullPath, false, shown.get());
    if (!saved) {
        logWarn("decoration: \"%s\" not saved; the previous picture stays", name.c_str());
        showSaveProblem(files.lastWriteError());
        return false;
    }
    // Cached under the file's full path, so a screen that loads this path gets the new picture
    // even while the file is still being written.
    TextureCache::getInstance().addTexture(shown.get(), fullPath);
    return true;
}
