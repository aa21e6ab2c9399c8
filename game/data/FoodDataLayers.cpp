// The bowl layouts of the making steps, prepared per step.

#include "engine/scene/node.h"
#include "game/data/FoodData.h"
#include "game/framework/NodeHelper.h"
#include "game/framework/StudioLayer.h"

using engine::Node;

StudioLayer* FoodData::getAddIngredientsMixLayer() {
    return StudioLayer::createNoLayout(mixLayerPath());
}

StudioLayer* FoodData::getChooseFlavorMixLayer() {
    StudioLayer* layer = StudioLayer::createNoLayout(mixLayerPath());
    NodeHelper::visitAllNode(layer, [](Node* n) {
        n->setOpacity(255);
        n->setScale(1.0f);
    });
    return layer;
}

StudioLayer* FoodData::getMixMixLayer() {
    StudioLayer* layer = StudioLayer::createNoLayout(mixLayerPath());
    // The chocolate drop skips the flavour screen: its bowl arrives as the ingredient screen
    // left it, water, sugar and chocolate pieces on the melted chocolate.
    const bool poured = foodIndex == 2;   // the chocolate drop
    NodeHelper::visitAllNode(layer, [poured](Node* n) {
        if (poured) n->setVisible(true);
        else if (n->getName() != "flavorInbowl") return;
        n->setOpacity(255);
        n->setScale(1.0f);
    });
    return layer;
}
