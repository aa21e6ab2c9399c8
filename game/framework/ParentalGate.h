#pragma once
// The parental gate: shown before anything that leaves the game (a web page, the store,
// rating, more games, mail or share) and before the parents' pages. It writes three digits
// as words ("Grown-ups: tap seven, two, five"), new ones each time, over nine number keys.
// Reading is the test, so a pre-reader cannot pass by tapping around: a wrong key, a tap
// beside the panel, the close button and the back key all cancel, and nothing happens.
// The three right keys in order pass: the gate closes and then runs `onPass` once.
// Layout "parentalGate.csb": "pop_Text", keys "btn_key1" .. "btn_key9", "btn_close", the
// shade "shade"; animations "in" and "out" as for MyDialog.

#include <functional>
#include <string>
#include <vector>

#include "game/framework/MyDialog.h"

class ParentalGate : public MyDialog {
public:
    // Opens a gate over the running scene; `onPass` runs after a right answer, never
    // otherwise. Returns the gate (owned by the scene), or null when there is no scene.
    static ParentalGate* guard(std::function<void()> onPass);
    static ParentalGate* create();

    void clickBtn(engine::Widget* widget) override;

    std::vector<int> answer;    // the three digits asked for, 1..9
    size_t entered = 0;         // right keys pressed so far
    std::function<void()> onPass;

    static const std::string layoutFile;   // "parentalGate.csb"
    static const std::string keyPrefix;    // "btn_key": "btn_key1" .. "btn_key9"
    static constexpr int zOrder = 900;     // over every dialog and page of the game

    // "Grown-ups: tap seven, two, five" for {7, 2, 5}.
    static std::string instruction(const std::vector<int>& digits);

protected:
    ParentalGate() = default;
};
