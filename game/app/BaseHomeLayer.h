#pragma once
// The home screen's behaviour shared by its layouts: the layout buttons "btn_play" (opens
// the screen named by `nextScreenName` through the class registry), "btn_more", "btn_rate"
// and "btn_privacy" (the privacy-policy page in the browser), "btn_sound" (all sound off or
// on, its picture showing which), and the back key, which asks before the program ends.

#include <functional>
#include <string>

#include "game/framework/BaseStepLayer.h"

class BaseHomeLayer : public BaseStepLayer {
public:
    void touchEnd(engine::Widget* widget) override;
    bool onBack() override;
    virtual void playClick();

    // The privacy-policy address: the setting "privacy_policy_url", else the default.
    static std::string privacyPolicyUrl();
    static constexpr const char* privacyUrlKey = "privacy_policy_url";
    static constexpr const char* defaultPrivacyUrl = "https://glimmerpop.example/privacy";
    // How an address is opened; the engine's browser call unless replaced.
    static std::function<bool(const std::string&)> urlOpener;

    // Shows on `button` whether sound is on (layouts call it once they are loaded).
    static void showSoundState(engine::Widget* button);
    static constexpr const char* soundOnPicture = "ui/public/btn_sound_on.png";
    static constexpr const char* soundOffPicture = "ui/public/btn_sound_off.png";

    std::string nextScreenName;
    std::string startSound = "sound/start.mp3";

protected:
    BaseHomeLayer() = default;
};
