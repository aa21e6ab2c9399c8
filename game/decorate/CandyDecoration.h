#pragma once
// CandyDecoration: the screen on which the child decorates one finished candy, category by
// category (stick, coating, candies, sprinkles, painted coating, sauce, as the kind has
// them). Sticks and coatings fly from the list onto the candy; the painted coating is
// uncovered by rubbing; sauces are stamped whole or poured from a bottle that follows the
// finger; candies and sprinkles are placed by tapping the candy, clipped to its outline.
// Every "next" saves the candy as the slot picture (FoodData::getSaveFileName(), e.g.
// "candy0.png") in the writable directory; after the last category the screen pops back to
// the box screen (slots "candy1.png" and "candy2.png") or goes on to it, through the kind's
// reward gift the first time.
//
// Layouts: "DecorationCandyUI.csb" (buttons, icon list panel "icon_bg", "dec_icon", "title",
// "finger") with the kind's candy layout (FoodData::getDecorationCSB()) behind it, which
// holds the panel "cotainer" with "stickChangeLayer", "stick" and the image widget "candy".
// The box screen is made by its class name "CandyBoxDecoration"; while none is registered
// the screen logs one line and stays.

#include <set>
#include <string>
#include <vector>

#include "game/decorate/BaseDecorationLayer.h"

namespace engine {
class ClippingNode;
class Node;
class Sprite;
}  // namespace engine
class ScribbleSauce;
class ScribbleWithCallBack;

class CandyDecoration : public BaseDecorationLayer {
public:
    static constexpr const char* kBoxScreen = "CandyBoxDecoration";
    static constexpr const char* kDefaultStick = "PNG/lollipop/6/stick.png";
    static constexpr const char* kParticle = "particles/decorateParticle.plist";

    static CandyDecoration* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;   // the panel drops in, then the first category
    std::vector<std::string> picturesToPreload() const override;  // the next screen's

    // Moves on to the next category (nothing when none is left).
    void showIcons();
    // Counts calls; every 10th plays one of the two praise voices.
    void playSound();

    void freeClick(Nubo::EventSprite* item, unsigned index, Nubo::MyScollView* list) override;
    void touchEnd(engine::Widget* widget) override;   // reset, taps on the candy, "next"
    void reset() override;
    std::vector<std::string> getIconPath(const std::string& category) override;
    void showEnd() override {}

    engine::Node* node(const std::string& name) const;   // layout node, or null

    int voiceCounter = 0;
    int tapIndex = -1;                               // item to place by tapping; -1 none
    // Categories where the child has placed a piece by tapping: the hint hand, which stands
    // over the candy, is not shown there again.
    std::set<std::string> placedCategories;
    ScribbleWithCallBack* coatingPainter = nullptr;  // child of "candy"; made on first need
    engine::ClippingNode* candyClip = nullptr;       // child of "candy"
    std::string candyPicture;                        // the candy's picture when built
    ScribbleSauce* sauceCanvas = nullptr;            // child of candyClip; made on first need
    bool wholeSauce = true;

    DYN_DECLARE_CLASS(CandyDecoration)

protected:
    CandyDecoration();

private:
    void flyOnto(engine::Sprite* flying, bool stick);
    void landed(engine::Sprite* flying, bool coating);
    void chooseCoatingPaint(const std::vector<std::string>& pictures);
    void chooseSauce(Nubo::EventSprite* item, const std::vector<std::string>& pictures);
    void sauceArrived(engine::Sprite* bottle, const std::vector<std::string>& pictures);
    void placeByTap(engine::Widget* candy);
    void next();
    void goToBox();
    void burst(const engine::Vec2& world);
    static void inputOn(bool on);
};
