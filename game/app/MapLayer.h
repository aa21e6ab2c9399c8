#pragma once
// The map where the player picks a candy: a candy-land landscape with three candy houses
// (jelly gum drop, chocolate drop, lollipop) and a more-games house, each a ToolSprite with
// the map as its delegate. On the first visit after home the houses drop from the sky one
// after another and answer no touch until the lollipop has landed; later visits show them
// in place at once. A tap on a candy house records the kind in FoodData, zooms the map into
// the house and fades into the first making step ("AddIngredients").

#include <functional>
#include <map>

#include "engine/base/math_types.h"
#include "engine/base/ref_ptr.h"
#include "game/framework/BaseStepLayer.h"
#include "game/tools/ToolSprite.h"

namespace engine {
class ActionInterval;
class Scene;
class Sprite;
class TransitionScene;
}  // namespace engine

class MapLayer : public BaseStepLayer, public ToolSpriteDelegate {
public:
    // Every candy kind starts by adding ingredients: that screen's layout pictures.
    std::vector<std::string> picturesToPreload() const override;
    // House tags; tags above kTagLollipop are not houses.
    enum HouseTag { kTagJelly = 1, kTagMoreGames = 2, kTagChocolate = 3, kTagLollipop = 4 };

    // True at program start; home sets it just before opening the map, every map clears it
    // in onEnter. Read while building, so only the map opened from home drops its houses.
    static bool isFirst;

    static engine::Scene* scene();  // a new scene holding a new map
    static MapLayer* create();
    bool init() override;
    bool initUI();  // background, houses, background props; true
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    // The landing and tap squashes; a given node first stops its actions and gets scale 1.
    engine::ActionInterval* entryAnimation(engine::Node* node = nullptr);
    engine::ActionInterval* clickAnimation(engine::Node* node = nullptr);

    void onTouchDown(ToolSprite* tool, engine::Touch* touch) override;
    void onTouchUp(ToolSprite* tool, engine::Touch* touch) override;

    // The background sprite ("map/bg1136.jpg"); its 2048-pixel twin is its child at z -1.
    engine::Sprite* getBackground() const { return bg_; }
    ToolSprite* getHouse(int tag) const;  // null for an unknown tag
    // The three bobbing sprites of the jelly gum drop (1) or chocolate drop (3) house.
    engine::Sprite* getBobbingSprite(int houseTag, int index) const;

protected:
    MapLayer();
    ~MapLayer() override;

    void addBackground();
    void addJellyHouse();
    void addMoreGamesHouse();
    void addChocolateHouse();
    void addLollipopHouse();
    void addAnimationSprite();
    // Waits, falls, squashes and then starts `idle` on the first visit; otherwise puts the
    // house at rest and starts `idle` at once.
    void dropHouse(ToolSprite* house, float delay, float fall, float duration, bool lollipop,
                   std::function<void()> idle);
    void restartBobbing(int houseTag);  // the 50-point, 7-times bobbing
    void enableHouses();                // every house answers touches
    void chooseHouse(ToolSprite* house, int kind);

    engine::Sprite* bg_ = nullptr;
    ToolSprite* houses_[5] = {};
    engine::Sprite* jellySugar_[3] = {};
    engine::Sprite* chocolateSugar_[3] = {};
    // Where each bobbing sprite was built, so a tap can put it back.
    std::map<engine::Node*, engine::Vec2> jellyPositions_;
    std::map<engine::Node*, engine::Vec2> chocolatePositions_;
    // The fade into the first making step, kept from the release until the zoom ends.
    engine::RefPtr<engine::TransitionScene> nextScene_;

    DYN_DECLARE_CLASS(MapLayer)
};
