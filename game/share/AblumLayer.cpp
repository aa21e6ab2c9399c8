#include "game/share/AblumLayer.h"

DYN_DEFINE_CLASS(AblumLayer)

std::string AblumLayer::mailTitle;
std::string AblumLayer::mailcontent;

AblumLayer* AblumLayer::create() {
    auto* layer = new AblumLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    return static_cast<AblumLayer*>(layer->autorelease());
}
