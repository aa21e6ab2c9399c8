#include "game/framework/MyDialog.h"

#include "engine/base/ref_ptr.h"
#include "engine/layout/text.h"
#include "engine/text/label.h"
#include "game/framework/KeyBackEvent.h"

using namespace engine;

const std::string MyDialog::oneBtnPath = "pop_ok.csb";
const std::string MyDialog::twoBtnPath = "pop_yesno.csb";
const std::string MyDialog::yesName = "btn_yes";
const std::string MyDialog::noName = "btn_no";
const std::string MyDialog::okName = "btn_ok";
const std::string MyDialog::closeName = "btn_close";
const std::string MyDialog::lableName = "pop_Text";
const std::string MyDialog::bgName = "popup_bg";

MyDialog::MyDialog() { setLocalZOrder(600); }

// A long message in the dialog's text box: smaller type rather than a cut-off last line.
void MyDialog::shrinkToFit(Label* label) {
    const Size box = label->getDimensions();
    if (box.width <= 0 || box.height <= 0) return;
    float size = label->getFontSize();
    label->setDimensions(box.width, 0);   // as tall as the wrapped text needs
    while (label->getContentSize().height > box.height && size > kSmallestFontSize) {
        size -= 1;
        if (!label->setFont(label->getFontFile(), size)) break;
    }
    label->setDimensions(box.width, box.height);
}

MyDialog* MyDialog::create(const std::string& message, const std::string& layoutFile) {
    auto* dialog = new MyDialog();
    dialog->message = message;
    dialog->fileName = layoutFile;
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    return static_cast<MyDialog*>(dialog->autorelease());
}

bool MyDialog::init() {
    if (!StudioLayer::init()) return false;
    Node* label = getNodeByName(lableName);
    if (auto* bmfont = dynamic_cast<TextBMFont*>(label)) {
        bmfont->setString(message);
        if (Label* inner = bmfont->getVirtualRenderer()) {
            inner->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
            inner->setDimensions(380, 130);
            shrinkToFit(inner);
        }
    } else if (auto* text = dynamic_cast<Text*>(label)) {
        text->setString(message);
        if (Label* inner = text->getVirtualRenderer()) shrinkToFit(inner);
    }
    bgWidget = dynamic_cast<Widget*>(getNodeByName(bgName));
    if (timeline) timeline->gotoFrameAndPause(0);
    return true;
}

void MyDialog::onEnterTransitionDidFinish() {
    StudioLayer::onEnterTransitionDidFinish();
    isChange = true;
    KeyBackEvent::getInstance()->addBackEvent([this] { return onBack(); }, this);
    show();
}

// Without a timeline (a layout that failed to load) the animations cannot end, so the
// dialog opens and closes at once instead of staying locked in front of the screen,
// eating every back key.
void MyDialog::show() {
    if (!timeline) {
        isChange = false;
        return;
    }
    playAction("in", [this] { isChange = false; }, false);
}

void MyDialog::dismiss() {
    if (!timeline) {
        isChange = false;
        actionEnd();
        return;
    }
    playAction("out", [this] {
        isChange = false;
        actionEnd();
    }, false);
}

void MyDialog::actionEnd() {
    RefPtr<MyDialog> keep(this);
    KeyBackEvent::getInstance()->removeEvent(this);
    removeFromParent();
    if (dialogCallback) dialogCallback(this, result);
}

void MyDialog::clickBtn(Widget* widget) {
    if (!widget) return;
    const std::string& name = widget->getName();
    if (name == okName || name == yesName) result = 0;
    else if (name == noName || name == closeName) result = 1;
    if (result != -1) {
        isChange = true;
        dismiss();
    }
}

// Closing locks the buttons as a button press does, so a tap during "out" cannot turn
// the back key's answer into another one.
bool MyDialog::onBack() {
    if (!isChange) {
        result = 1;
        isChange = true;
        dismiss();
    }
    return true;
}
