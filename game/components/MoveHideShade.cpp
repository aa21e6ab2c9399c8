/*
 * Adds two listeners to the drag it inherits, one for movement and one for the return; they work
 * from the component passed in, so they capture nothing.
 */
#include "game/components/MoveHideShade.h"

#include "engine/action/actions.h"
#include "engine/scene/node.h"

using namespace engine;

MoveHideShade* MoveHideShade::create() { return qorvCreate(new MoveHideShade()); }

void MoveHideShade::addOwnListeners() {
    addListners(ComponentTouchMove, [](QorvComponent* c, OperateListner*) {
        Node* owner = c->getOwner();
        Node* moving = owner->getChildByName("moving");
        if (!moving && !owner->getChildByName("noshade")) return;
        // Cascading has to be off, or the owner's zero opacity would hide its children as well.
        owner->setCascadeOpacityEnabled(false);
        owner->setOpacity(0);
        if (moving) moving->setOpacity(255);
    });
    addListners(ComponentTouchCancle, [](QorvComponent* c, OperateListner*) {
        Node* owner = c->getOwner();
        if (owner->getChildByName("noshade")) owner->runAction(FadeTo::create(0.15f, 255));
        if (Node* moving = owner->getChildByName("moving")) {
            moving->setOpacity(0);
            owner->setOpacity(255);
        }
    });
}
