/*
 * Keeps a node at its edge distances, centre offset or percentages when its parent changes size.
 * Creation completes the description from the node's original box, and apply later compares the
 * node's current box with the parent's current size and moves it by the difference. Apply parents
 * before their children, because each step reads the parent's size.
 */
#include "engine/layout/placement.h"

#include "engine/scene/node.h"

namespace engine {

Placement* Placement::create(const PlacementDesc& desc, const Rect& box, const Size& parentSize) {
    auto* p = new Placement();
    p->setName(kName);
    p->desc_ = desc;
    PlacementDesc& d = p->desc_;
    if (!d.hasLeft) d.left = box.getMinX();
    // A box from 50 to 150 in a 400-wide parent gets left 50 and right 250.
    if (!d.hasRight) d.right = parentSize.width - box.getMaxX();
    if (!d.hasBottom) d.bottom = box.getMinY();
    if (!d.hasTop) d.top = parentSize.height - box.getMaxY();
    p->centreOffset_ = {box.getMidX() - parentSize.width / 2, box.getMidY() - parentSize.height / 2};
    p->autorelease();
    return p;
}

Placement* Placement::of(const Node* node) {
    return node ? dynamic_cast<Placement*>(node->getComponent(kName)) : nullptr;
}

void Placement::apply() {
    Node* n = getOwner();
    Node* parent = n ? n->getParent() : nullptr;
    if (!parent) return;
    const Size& s = parent->getContentSize();
    // The size is set first because the bounding box measured below depends on it.
    if (desc_.hasPercentSize) {
        n->setContentSize({s.width * desc_.percentSize.x, s.height * desc_.percentSize.y});
    }
    if (desc_.hasPercentPosition) {
        n->setPosition({s.width * desc_.percentPosition.x, s.height * desc_.percentPosition.y});
        // A percent position settles both axes, so the edge rules are skipped.
        return;
    }
    Rect box = n->getBoundingBox();
    Vec2 shift;
    switch (desc_.horizontal) {
        case EdgeH::None: break;
        case EdgeH::Left: shift.x = desc_.left - box.getMinX(); break;
        case EdgeH::Center: shift.x = s.width / 2 + centreOffset_.x - box.getMidX(); break;
        // With right 250 and a parent grown to 600, a box ending at 150 shifts by 200 and ends at
        // 350. Shifting by box edges makes the anchor point irrelevant.
        case EdgeH::Right: shift.x = s.width - desc_.right - box.getMaxX(); break;
    }
    switch (desc_.vertical) {
        case EdgeV::None: break;
        case EdgeV::Bottom: shift.y = desc_.bottom - box.getMinY(); break;
        case EdgeV::Center: shift.y = s.height / 2 + centreOffset_.y - box.getMidY(); break;
        case EdgeV::Top: shift.y = s.height - desc_.top - box.getMaxY(); break;
    }
    if (shift != Vec2::ZERO) n->setPosition(n->getPosition() + shift);
}

}  // namespace engine
