#pragma once
// The surprise gift of a candy kind's first play: over a dimmed screen a wrapped box drops
// in and wiggles; a tap squashes it, throws the lid off and the reward jumps out, then the
// continue buttons grow in. The buttons (tags 10, 20, 30) run the three completion
// callbacks; the overlay saves nothing and never removes itself.

#include <functional>
#include <string>
#include <vector>

#include "engine/layout/widget.h"
#include "engine/scene/layer.h"

namespace engine { class LayerColor; }
class MoveLisenter;
class StudioLayer;

// Index into rewardType: which reward node of the layout the gift holds.
using RewardType = int;
extern const std::vector<std::string> rewardType;

class RewardLayer : public engine::Layer {
public:
    static constexpr int dropActionTag = 31;   // the gift box's drop from above the screen

    static RewardLayer* create(RewardType type);
    // The pictures of the gift and of every reward it may hold. Empty once every reward is
    // won: the screens show no gift then.
    static std::vector<std::string> picturesToPreload();
    bool init(RewardType type);
    void onEnter() override;

    void showAnumation();
    void showGiftBox();
    void showGift();
    void showBtn();
    void touchEnd(engine::Widget* widget);
    void onTouchDown(engine::Node* node, MoveLisenter* listener);

    engine::Node* giftBox = nullptr;
    engine::Node* boxBody = nullptr;
    engine::Node* boxLid = nullptr;
    engine::Node* rewards = nullptr;
    engine::Node* light1 = nullptr;
    engine::Node* light2 = nullptr;
    engine::Node* rewardNode = nullptr;
    engine::Node* bg = nullptr;
    engine::Vec2 rewardPos;
    RewardType type = 0;
    StudioLayer* layout = nullptr;
    bool opened = false;
    bool tappable = false;
    engine::LayerColor* dimmer = nullptr;
    MoveLisenter* listener = nullptr;
    std::function<void()> callback10, callback20, callback30;

protected:
    RewardLayer() = default;
    void wiggle();
};
