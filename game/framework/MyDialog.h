#pragma once
// The yes/no and OK dialog. Added to the running scene over the screen, it plays "in",
// waits for a button or the back key (both give a result: 0 yes/OK, 1 no/close/back),
// plays "out", removes itself and then calls `dialogCallback` once with that result.
// While an animation plays (`isChange` true) buttons and the back key do nothing.

#include <functional>
#include <string>

#include "game/framework/StudioLayer.h"

namespace engine { class Label; }

class MyDialog : public StudioLayer {
public:
    static MyDialog* create(const std::string& message, const std::string& layoutFile);
    bool init() override;
    void onEnterTransitionDidFinish() override;

    void show();
    void dismiss();
    void actionEnd();
    void clickBtn(engine::Widget* widget) override;
    virtual bool onBack();

    std::string message;
    int result = -1;
    std::function<void(MyDialog*, int)> dialogCallback;
    engine::Widget* bgWidget = nullptr;

    static const std::string oneBtnPath;   // "pop_ok.csb"
    static const std::string twoBtnPath;   // "pop_yesno.csb"
    static const std::string yesName;      // "btn_yes": result 0
    static const std::string noName;       // "btn_no": result 1
    static const std::string okName;       // "btn_ok": result 0
    static const std::string closeName;    // "btn_close": result 1
    static const std::string lableName;    // "pop_Text"
    static const std::string bgName;       // "popup_bg"

    // Shrinks the label's font (down to kSmallestFontSize) until its text fits its text box.
    static void shrinkToFit(engine::Label* label);
    static constexpr float kSmallestFontSize = 14;

protected:
    MyDialog();
};
