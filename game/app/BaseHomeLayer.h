#pragma once
// The home screen's behaviour shared by its layouts: the layout buttons "btn_play" (opens
// the screen named by `nextScreenName` through the class registry), "btn_more", "btn_rate",
// "btn_privacy" (the privacy statement) and "btn_parents" (the sound switches), all but Play
// and "btn_sound" behind the parental gate, "btn_sound" (all sound off or on, its picture
// showing which), and the back key, which asks before the program ends.

#include <string>

#include "game/framework/BaseStepLayer.h"

class MyDialog;

class BaseHomeLayer : public BaseStepLayer {
public:
    void touchEnd(engine::Widget* widget) override;
    bool onBack() override;
    virtual void playClick();

    // The exit question over the running scene ("Are you sure you want to exit this
    // game?"); yes ends the program, in a kiosk only after the parental gate. Null when
    // there is no scene. Also what closing the window asks.
    static MyDialog* askToExit();
    static bool isAskingToExit();  // that question is showing on the running scene

    // Shows on `button` whether sound is on (layouts call it once they are loaded).
    static void showSoundState(engine::Widget* button);
    static constexpr const char* soundOnPicture = "ui/public/btn_sound_on.png";
    static constexpr const char* soundOffPicture = "ui/public/btn_sound_off.png";

    std::string nextScreenName;
    std::string startSound = "sound/start.mp3";

protected:
    BaseHomeLayer() = default;
};
