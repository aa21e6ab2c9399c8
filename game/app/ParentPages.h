#pragma once
// The pages for grown-ups, each opened from the home screen behind the parental gate and
// shown over the running scene like a dialog (the close button and the back key close it).
//   PrivacyLayer  the privacy statement of the game ("privacy/privacy.txt" of the content)
//                 in a scrolling page; with a web address built in (GLIMMER_PRIVACY_URL,
//                 http or https only) a button opens that page too. Layout "privacyLayer.csb".
//   ParentsLayer  the sound switches: music, effects and voices (AudioHelp's switches, each
//                 stored in the settings at once). Layout "parentsLayer.csb".

#include <string>

#include "game/framework/MyDialog.h"

class PrivacyLayer : public MyDialog {
public:
    static PrivacyLayer* create();
    bool init() override;
    void clickBtn(engine::Widget* widget) override;

    // The web address the build names for the statement; "" when none or not http(s).
    static std::string webAddress();
    static constexpr const char* textFile = "privacy/privacy.txt";

protected:
    PrivacyLayer() = default;
};

class ParentsLayer : public MyDialog {
public:
    static ParentsLayer* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;

    // The switches show AudioHelp's state; a tap sets that switch.
    void refresh();

protected:
    ParentsLayer() = default;
};

// Opens a page over the running scene; false when there is no scene or the page failed.
bool showParentPage(MyDialog* page);
