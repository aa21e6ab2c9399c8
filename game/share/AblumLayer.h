#pragma once
// The album pop-up that saves or shares the picture just made. For now it holds the share
// texts the start-up fills in: `mailTitle` (also the album folder's name) and
// `mailcontent`. Registered by class name "AblumLayer".

#include <string>

#include "game/framework/BaseStepLayer.h"

class AblumLayer : public BaseStepLayer {
public:
    static AblumLayer* create();

    static std::string mailTitle;
    static std::string mailcontent;

    DYN_DECLARE_CLASS(AblumLayer)

protected:
    AblumLayer() = default;
};
