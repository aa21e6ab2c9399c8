#pragma once
// The home screen's little show, built from single pictures: a conveyor belt slides in
// carrying a glass and a jelly gum drop, a lollipop cup rides in and its four lollipops fly
// into it, the title sign drops from the sky and the buttons fly in. The buttons answer
// only once the show is over (then Play pulses and the sign rocks).

#include <string>
#include <vector>

#include "engine/scene/layer.h"

namespace engine {
class Sprite;
}
class MySpriteButton;

class Welk_HomeScene : public engine::Layer {
public:
    static Welk_HomeScene* create();
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    void showTable();
    void showLoll();
    void showGlass();
    void showLogo();
    void showBtn();
    void startGame();
    void btnClick(MySpriteButton* button);

    static const std::string rootPath;  // "PNG/home/"
    // Every picture the home show names, for loading them while the loading screen plays.
    static std::vector<std::string> pictureFiles();
    static constexpr int playTag = 1000, moreTag = 1001, rateTag = 1003;
    static constexpr int lollipopTag = 2, swingTag = 100;

    engine::Sprite* conveyor = nullptr;
    float shiftDistance = 0;
    std::vector<engine::Sprite*> lollipopPieces;  // tags 0 to 3
    std::vector<engine::Sprite*> beltItems;       // glass, jelly gum drop, lollipop cup
    MySpriteButton* playBtn = nullptr;
    MySpriteButton* moreBtn = nullptr;
    MySpriteButton* rateBtn = nullptr;
    std::vector<MySpriteButton*> enableButtons;
    engine::Sprite* logo = nullptr;

protected:
    Welk_HomeScene() = default;
};
