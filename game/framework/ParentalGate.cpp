/*
 * Builds a dialog that asks for three digits in order and runs a stored action only if they are
 * tapped correctly. guard creates the gate, stores onPass and adds the gate to the running scene.
 * clickBtn then compares each key with answer[entered] and settles result before dismiss closes
 * the dialog. The dialog callback reads that result and runs onPass for 0 alone.
 */
#include "game/framework/ParentalGate.h"

#include <algorithm>

#include "engine/base/random.h"
#include "engine/director/director.h"
#include "engine/scene/scene.h"
#include "game/audio/SoundPlayer.h"

using namespace engine;

const std::string ParentalGate::layoutFile = "parentalGate.csb";
const std::string ParentalGate::keyPrefix = "btn_key";

namespace {
const char* const kDigitWords[] = {"zero", "one", "two",   "three", "four",
                                   "five", "six", "seven", "eight", "nine"};
const char* const kOpenSound = "sound/general/pop_up_open.mp3";
const char* const kWrongSound = "sound/General/reset.mp3";
constexpr size_t kDigits = 3;
}  // namespace

std::string ParentalGate::instruction(const std::vector<int>& digits) {
    std::string text = "Grown-ups: tap ";
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0) text += ", ";
        text += kDigitWords[digits[i] % 10];
    }
    return text;
}

ParentalGate* ParentalGate::create() {
    auto* gate = new ParentalGate();
    // Three different digits, so no answer is one key tapped three times.
    while (gate->answer.size() < kDigits) {
        int d = Random::instance().nextInt(1, 9);
        if (std::find(gate->answer.begin(), gate->answer.end(), d) == gate->answer.end())
            gate->answer.push_back(d);
    }
    // The message and file name are set before init because StudioLayer::init loads the layout
    // named by fileName.
    gate->message = instruction(gate->answer);
    gate->fileName = layoutFile;
    if (!gate->init()) {
        delete gate;
        return nullptr;
    }
    gate->setLocalZOrder(zOrder);
    return static_cast<ParentalGate*>(gate->autorelease());
}

ParentalGate* ParentalGate::guard(std::function<void()> onPass) {
    Scene* scene = Director::getInstance()->getRunningScene();
    ParentalGate* gate = scene ? create() : nullptr;
    if (!gate) return nullptr;
    gate->onPass = std::move(onPass);
    gate->dialogCallback = [](MyDialog* dialog, int result) {
        auto* self = static_cast<ParentalGate*>(dialog);
        if (result != 0 || !self->onPass) return;
        // The action is moved to a local first, so it can run only once and does not depend on the
        // gate's member while it runs.
        auto pass = std::move(self->onPass);
        self->onPass = nullptr;
        pass();
    };
    scene->addChild(gate);
    SoundPlayer::getInstance()->playEffect(kOpenSound);
    return gate;
}

void ParentalGate::clickBtn(Widget* widget) {
    // Once result is set the answer is final, and later taps are ignored.
    if (!widget || result != -1) return;
    const std::string& name = widget->getName();
    // The name must be the prefix plus exactly one character, so "btn_key7" gives '7' - '0' = 7.
    if (name.rfind(keyPrefix, 0) == 0 && name.size() == keyPrefix.size() + 1) {
        int digit = name.back() - '0';
        // For {7, 2, 5}, keys 7 and 2 raise entered to 1 and 2 and return; key 5 makes it 3 and
        // passes. A wrong key ends the gate at once.
        if (entered < answer.size() && digit == answer[entered]) {
            if (++entered < answer.size()) return;
            result = 0;
        } else {
            SoundPlayer::getInstance()->playEffect(kWrongSound);
            result = 1;
        }
    } else if (name == closeName || name == "shade") {
        result = 1;
    } else {
        return;
    }
    // Blocks further taps from here on, before the closing starts.
    isChange = true;
    dismiss();
}
