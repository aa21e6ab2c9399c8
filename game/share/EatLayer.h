#pragma once
// The eating screen: the finished gift box, and the candies in it to be eaten.
//   lollipop        up to three decorated lollipops ("candy0.png".."candy2.png" of the writable
//                   directory) stand in the box as EatSprites; every tap bites a hole, and a
//                   pixel count every 2.0 s measures what is gone (CheckEatPercent)
//   gum drop        a jar comes over the box and 22 small candies run out of its mouth into
//                   the box as physics balls
//   chocolate drop  22 small candies fall into the box, then the lid comes
//                   (the last two candies of each fall too but cannot be eaten)
// More than 60 % bitten away (lollipop), or every candy 0..13 eaten, brings in "eat_again"
// (a fresh eating screen in place of this one) and "btn_next" (to the map). "btn_camer" puts a
// snapshot into the album pop-up, "btn_home" asks to start over, "btn_pre" goes back.
// Every eighth bite or tap of the screen's life cheers ("yummy" or "tasty").
// Layouts: "EatLayer.csb" over the kind's box decoration layout (its "bg" gets the eating
// background; its root is renamed "packedBox"). That layout is the box as it was packed:
// relative to the box, the lollipops with their sticks, the lid, the stickers and ribbons stand
// where they stood there, and the small candies take its size and kind of candy. Pictures of
// the box from the writable directory, drawn over the box, its contents and lid: the pen
// drawing "clipping.png" and the stickers' layer "extralayer.png"; missing ones are skipped.
// Runs in a scene with a physics world. Registered by class name "EatLayer".

#include <cstdint>

#include "engine/base/math_types.h"
#include "game/framework/BaseStepLayer.h"

class CheckEatPercent;
class EatSprite;
class StudioLayer;

class EatLayer : public BaseStepLayer {
public:
    static constexpr float kEndShare = 0.6f;   // eaten share above which the end shows
    static constexpr int kCheerEvery = 8;
    static constexpr float kPourInterval = 0.1f;   // seconds between two drops out of the jar

    static EatLayer* create();
    static engine::Scene* scene();   // a new physics scene holding a new eating screen
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void touchEnd(engine::Widget* widget) override;

    // Walls and the box outline; the chocolate drops fall from above the box at once, the gum
    // drops wait for the jar (pourJar).
    void showGumdorp();
    void checkEnd();      // brings in "eat_again" and "btn_next" once
    void playSound();     // the cheer counter; every eighth a voice
    void saveAbumle();    // the snapshot into the album pop-up

    // The node of this screen's tree named `name`: the eating layout first, then the box
    // decoration layout behind it. Null when absent.
    engine::Node* findNode(const std::string& name) const;
    CheckEatPercent* getEatChecker() const { return eatChecker_; }
    StudioLayer* getBoxLayout() const { return boxLayout_; }
    uint32_t getCheerCount() const { return cheerCount_; }
    const engine::Vec2& getAgainPosition() const { return againPosition_; }

    DYN_DECLARE_CLASS(EatLayer)

protected:
    EatLayer() = default;

private:
    void setUpCandyLooks();
    void setUpLollipops();
    void buttonsComeIn();
    void startEating();
    void makeCandiesEatable();
    void eatCandy(engine::Node* candy);
    void pourJar();
    // Every candy falls again, one after the other: out of `jar`'s mouth, or (null) from
    // above the box (chocolate) or from its place.
    void dropCandies(engine::Node* jar);
    void dropCandy(engine::Node* candy, float delay, engine::Node* jar);
    // The node of the box decoration layout behind: the box as it was packed. Null when absent.
    engine::Node* packedNode(const std::string& name) const;
    void takePackedLook(engine::Node* candy, engine::Node* model);
    engine::Vec2 contentsTravel() const;   // how far "cotainer" ends from its layout place
    void addBoxOutline();

    engine::Vec2 againPosition_;
    CheckEatPercent* eatChecker_ = nullptr;   // a component of this layer
    uint32_t cheerCount_ = 0;
    StudioLayer* boxLayout_ = nullptr;        // in the tree (under studioLayer), or null
    // From the packed box (in the layout behind) to this screen's box, on the screen.
    engine::Vec2 packedShift_;
    bool packed_ = false;                     // both boxes are there
};
