/*
 * Turns check boxes that toggle on their own into a single choice held in selected_. setContainer
 * must come first: it hooks the boxes to onTap and sets the container that indexOf and chooseIndex
 * search. A tap and chooseIndex both move selected_, but only a tap animates, tints and calls
 * back. A box has already toggled itself when onTap runs, so the code there sets or restores its
 * state.
 */
#include "game/decorate/CheckBoxListView.h"

#include "engine/action/actions.h"
#include "engine/layout/checkbox.h"
#include "game/framework/NodeHelper.h"
#include "game/framework/StudioLayer.h"

using namespace engine;

namespace {

constexpr Color3B kGrey{166, 166, 166};

// The squash of a tapped box, a little quicker than a pressed button's.
ActionInterval* squash() {
    return Sequence::create(ScaleTo::create(0.13f, 1.0f, 0.8f), ScaleTo::create(0.11f, 0.82f, 1.0f),
                            ScaleTo::create(0.1f, 1.0f, 0.86f), ScaleTo::create(0.09f, 0.88f, 1.0f),
                            ScaleTo::create(0.08f, 1.0f, 0.89f), ScaleTo::create(0.07f, 1.0f, 1.0f));
}

}  // namespace

void CheckBoxListView::setContainer(Node* node) {
    container_ = node;
    if (!node) return;
    NodeHelper::visitAllNode(node, [this](Node* n) {
        if (auto* box = dynamic_cast<CheckBox*>(n))
            box->addEventListener([this](Ref* sender, CheckBox::EventType) {
                onTap(static_cast<CheckBox*>(sender));
            });
    });
    const auto& children = node->getChildren();
    // Boxes at x 40 and 150 give 110; a container set later keeps that value, since only -1 means
    // not measured.
    if (spacing_ == -1 && children.size() >= 2)
        spacing_ = int(children[1]->getPositionX() - children[0]->getPositionX());
}

// Only direct children are searched, while setContainer hooks the whole subtree, so a box nested
// deeper reaches the callbacks with index -1.
int CheckBoxListView::indexOf(Node* box) const {
    if (!container_) return -1;
    const auto& children = container_->getChildren();
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i] == box) return int(i);
    return -1;
}

void CheckBoxListView::onTap(CheckBox* box) {
    if (!box) return;
    if (!enabled_) {
        box->setSelected(!box->isSelected());
        return;
    }
    box->setColor(Color3B::WHITE);
    // The layout's own press squash would fight this one over the scale.
    box->stopActionByTag(StudioLayer::pressJellyTag);
    box->stopActionByTag(kSquashTag);
    Action* s = squash();
    s->setTag(kSquashTag);
    box->runAction(s);

    int index = indexOf(box);
    if (box != selected_) {
        if (selected_) {
            selected_->setSelected(false);
            selected_->setColor(Color3B::WHITE);
        }
        // The new state is complete before choose runs, so the callback can already read the box
        // through getSelected.
        selected_ = box;
        box->setSelected(true);
        if (greySelected_) box->setColor(kGrey);
        if (choose) choose(box, index);
    } else if (hide) {
        // Cleared before hide runs, so the callback finds nothing selected.
        selected_ = nullptr;
        box->setSelected(false);
        box->setColor(Color3B::WHITE);
        hide(box, index);
    } else {
        box->setSelected(true);   // undo the toggle: the box stays chosen
        if (greySelected_) box->setColor(kGrey);
    }
}

void CheckBoxListView::chooseIndex(int index) {
    if (!container_ || index < 0 || size_t(index) >= container_->getChildren().size()) return;
    auto* box = dynamic_cast<CheckBox*>(container_->getChildren()[size_t(index)]);
    if (!box || box == selected_) return;
    if (selected_) selected_->setSelected(false);
    selected_ = box;
    box->setSelected(true);
}

void CheckBoxListView::resetState() {
    if (selected_) selected_->setSelected(false);
    selected_ = nullptr;
}
