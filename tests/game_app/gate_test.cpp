// The parental gate and the grown-ups' pages on the built content, in the headless host.
#include <random>
#include <set>

#include "app_fixture.h"
#include "engine/layout/checkbox.h"
#include "engine/layout/scroll_view.h"
#include "engine/layout/text.h"
#include "engine/platform/user_default.h"
#include "game/app/ParentPages.h"
#include "game/audio/AudioHelp.h"
#include "game_common/gate_helper.h"

using namespace engine;

namespace {

class GateTest : public AppTest {
protected:
    // A gate over a fresh home screen whose show is over; `passes` counts its passes.
    ParentalGate* openOnHome() {
        // The home screen is kept between calls, so several gates open over the same one. Setting
        // home_ to null makes the next call build a new one, which also clears the bridge's
        // records.
        if (!home_) home_ = readyHome();
        ParentalGate* gate = ParentalGate::guard([this] { ++passes; });
        host().advance(1);
        return gate;
    }
    static void step() { host().advance(1); }
    HomeLayer* home_ = nullptr;
    int passes = 0;
};

TEST_F(GateTest, AsksForThreeDifferentDigitsInWordsAndNewOnesEachTime) {
    std::set<std::vector<int>> asked;
    for (int i = 0; i < 8; ++i) {
        ParentalGate* gate = openOnHome();
        ASSERT_NE(gate, nullptr);
        ASSERT_EQ(gate->answer.size(), 3u);
        // A set drops duplicates, so a size of three means three different digits.
        EXPECT_EQ(std::set<int>(gate->answer.begin(), gate->answer.end()).size(), 3u);
        for (int d : gate->answer) EXPECT_TRUE(d >= 1 && d <= 9) << d;
        auto* text = dynamic_cast<Text*>(gate->getNodeByName(MyDialog::lableName));
        ASSERT_NE(text, nullptr);
        // Ties the words on screen to the digits that are checked: a label and an answer drawn
        // apart would fail here.
        EXPECT_EQ(text->getString(), ParentalGate::instruction(gate->answer));
        asked.insert(gate->answer);
        // A wrong answer closes the gate without a pass, so the next round gets a gate with a new
        // question.
        answerGate(step, tapAt, /*wrong=*/true);
    }
    EXPECT_EQ(ParentalGate::instruction({7, 2, 5}), "Grown-ups: tap seven, two, five");
    // 9 x 8 x 7 ordered choices make 504. Asking for six different ones out of eight leaves room
    // for a chance repeat.
    EXPECT_GE(asked.size(), 6u);  // 504 possible questions
    EXPECT_EQ(passes, 0);
}

TEST_F(GateTest, EveryOtherAnswerCancelsAndChangesNothing) {
    struct Case {
        const char* what;
        std::function<void(ParentalGate*)> act;
    };
    // The wrong key is the digit after the first one asked for, wrapping at nine: 4 gives 5 and 9
    // gives 1. It is thus a real key and never the right one.
    const Case cases[] = {
        {"wrong key", [](ParentalGate* g) { tapAt(gateKeyCentre(g, g->answer[0] % 9 + 1)); }},
        {"right keys in the wrong order",
         [](ParentalGate* g) {
             // The digits differ, so this first tap is already wrong; the tap after it must not
             // revive or pass a gate that is closing.
             tapAt(gateKeyCentre(g, g->answer[1]));
             tapAt(gateKeyCentre(g, g->answer[0]));
         }},
        {"close button", [](ParentalGate* g) { tapAt(centreOf(g->getNodeByName("btn_close"))); }},
        {"tap beside the panel", [](ParentalGate*) { tapAt(director()->getVisibleOrigin() + Vec2{4, 4}); }},
        {"back key", [](ParentalGate*) { host().back(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParentalGate* gate = openOnHome();
        ASSERT_NE(gate, nullptr);
        seconds(0.6f);
        c.act(gate);
        seconds(0.6f);
        EXPECT_EQ(openGate(), nullptr);
        // Compares with the same home object, so a screen that was rebuilt on cancel would fail
        // too.
        EXPECT_EQ(front<HomeLayer>(), home_);
        EXPECT_EQ(front<PrivacyLayer>(), nullptr);
    }
    EXPECT_EQ(passes, 0);
    // The records were last cleared when the home screen was built, so this covers all five ways
    // of cancelling.
    EXPECT_TRUE(bridge().calls.empty());
    // Between the keys the panel takes the tap: a grown-up who misses is not sent back.
    ParentalGate* gate = openOnHome();
    seconds(0.6f);
    Vec2 a = gateKeyCentre(gate, 1), b = gateKeyCentre(gate, 2);
    // The point midway between keys 1 and 2, raised by 60, has to lie on the panel but on no key.
    // A new key layout needs a new offset.
    tapAt((a + b) * 0.5f + Vec2{0, 60});
    // Uses the gate from before the miss: had the stray tap closed it, these keys would not bring
    // a pass.
    for (int d : gate->answer) tapAt(gateKeyCentre(gate, d));
    seconds(0.6f);
    EXPECT_EQ(passes, 1);
}

// Random taps and drags of a child, for as long as a long play, on a gate opened again
// each time it closes: none may ever get through.
TEST_F(GateTest, RandomTouchesNeverGetThrough) {
    // The fixed seed repeats the same numbers on every run, though the standard leaves the
    // distributions' arithmetic to the library, so points may differ between platforms.
    std::mt19937 gen(17);
    Vec2 o = director()->getVisibleOrigin();
    Size s = director()->getVisibleSize();
    // Covers the visible area only. The braces fix the order of the two draws, x before y.
    auto point = [&] {
        return Vec2{std::uniform_real_distribution<float>(o.x, o.x + s.width)(gen),
                    std::uniform_real_distribution<float>(o.y, o.y + s.height)(gen)};
    };
    int opened = 0;
    for (int i = 0; i < 3000; ++i) {
        // A stray touch may have closed the gate, so it is looked up anew before each touch and
        // never kept in a pointer.
        if (!openGate()) {
            openOnHome();
            seconds(0.5f);
            ++opened;
        }
        // About one touch in four is a drag, with frames between its steps so that the move is
        // seen apart from the press and the release.
        if (gen() % 4 == 0) {
            host().touchDown(point());
            host().advance(2);
            host().touchMove(point());
            host().advance(2);
            host().touchUp();
            host().advance(1);
        } else {
            tapAt(point());
        }
    }
    // Guards the test itself: if the touches closed no gates, the zero passes below would prove
    // little.
    EXPECT_GT(opened, 50);
    EXPECT_EQ(passes, 0);
    EXPECT_TRUE(bridge().calls.empty());
}

TEST_F(GateTest, TheGateFitsEveryFrameShape) {
    // From 4:3 at 1024x768 to 20:9 at 2400x1080, so both the narrowest and the widest layouts are
    // measured.
    const std::pair<int, int> frames[] = {{1024, 768}, {2048, 1536}, {960, 640},
                                          {1136, 640}, {2436, 1125}, {2400, 1080}};
    for (auto [w, h] : frames) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        host().host().setFrameSize(w, h);
        // The old home screen was laid out for the previous frame size, so a new one is forced.
        home_ = nullptr;
        ParentalGate* gate = openOnHome();
        ASSERT_NE(gate, nullptr);
        seconds(0.6f);
        Rect visible{director()->getVisibleOrigin(), director()->getVisibleSize()};
        std::vector<std::string> names{"btn_close", MyDialog::lableName};
        for (int d = 1; d <= 9; ++d) names.push_back(ParentalGate::keyPrefix + std::to_string(d));
        for (const std::string& name : names) {
            Node* n = gate->getNodeByName(name);
            ASSERT_NE(n, nullptr) << name;
            // The lower left and upper right corners in world space; with both inside the visible
            // rectangle, an upright node is inside as a whole.
            Vec2 lo = n->convertToWorldSpace({0, 0});
            Vec2 hi = n->convertToWorldSpace({n->getContentSize().width, n->getContentSize().height});
            EXPECT_TRUE(visible.containsPoint(lo) && visible.containsPoint(hi)) << name;
        }
        answerGate(step, tapAt);
        EXPECT_EQ(passes, 1);
        // Reset so that each shape must bring exactly one pass of its own.
        passes = 0;
    }
    // The host is shared by the whole test program, so the tests that follow would otherwise run
    // in the last shape of the list.
    host().host().setFrameSize(1136, 640);
}

TEST_F(GateTest, ThePrivacyPageShowsTheWholeStatementScrolling) {
    readyHome();
    // Opens the page directly: the gate in front of it is not the subject here.
    ASSERT_TRUE(showParentPage(PrivacyLayer::create()));
    seconds(0.6f);
    auto* page = front<PrivacyLayer>();
    ASSERT_NE(page, nullptr);
    auto* scroll = dynamic_cast<ScrollView*>(page->getNodeByName("privacy_scroll"));
    auto* text = dynamic_cast<Text*>(page->getNodeByName("privacy_Text"));
    ASSERT_TRUE(scroll && text);
    EXPECT_NE(text->getString().find("Nothing is collected."), std::string::npos);
    EXPECT_NE(text->getString().find("Pictures stay on the device."), std::string::npos);
    // Taller than its view, so it scrolls, and the first line sits at the top.
    EXPECT_GT(scroll->getInnerContainerSize().height, scroll->getContentSize().height);
    // The scrolled area must be at least as tall as the text, or its last lines could not be
    // reached.
    EXPECT_GE(scroll->getInnerContainerSize().height, text->getContentSize().height);
    // y grows upwards, so the top edge of a node is at its full height.
    Vec2 top = text->convertToWorldSpace({0, text->getContentSize().height});
    Vec2 viewTop = scroll->convertToWorldSpace({0, scroll->getContentSize().height});
    EXPECT_NEAR(top.y, viewTop.y, 12);
    // No address is built in, so nothing offers to go online.
    EXPECT_EQ(PrivacyLayer::webAddress(), "");
    EXPECT_FALSE(page->getNodeByName("btn_online")->isVisible());
    host().back();
    seconds(0.6f);
    EXPECT_EQ(front<PrivacyLayer>(), nullptr);
}

TEST_F(GateTest, TheSoundSwitchesStoreWhatTheyShow) {
    readyHome();
    auto& settings = UserDefault::getInstance();
    ASSERT_TRUE(showParentPage(ParentsLayer::create()));
    seconds(0.6f);
    auto* page = front<ParentsLayer>();
    ASSERT_NE(page, nullptr);
    AudioHelp* help = AudioHelp::getInstance();
    // Joins the three places where one switch shows: the check box, the stored key and the getter
    // the game asks.
    struct Switch {
        const char* node;
        const char* key;
        std::function<bool()> on;
    };
    const Switch switches[] = {{"check_music", "music", [help] { return help->isMusicOn(); }},
                               {"check_effect", "effect", [help] { return help->isEffectOn(); }},
                               {"check_voice", "voice", [help] { return help->isVoiceOn(); }}};
    for (const Switch& sw : switches) {
        SCOPED_TRACE(sw.node);
        auto* box = dynamic_cast<CheckBox*>(page->getNodeByName(sw.node));
        ASSERT_NE(box, nullptr);
        bool before = sw.on();
        EXPECT_EQ(box->isSelected(), before);
        // Two taps: the first flips the switch and the second puts it back, so the stored settings
        // end as they were found.
        for (int i = 0; i < 2; ++i) {
            tapAt(centreOf(box));
            seconds(0.3f);
            bool now = sw.on();
            EXPECT_EQ(now, i == 0 ? !before : before);
            EXPECT_EQ(box->isSelected(), now);
            // The default is the opposite of the expected value. If the key was never stored, the
            // default comes back and the check fails instead of passing by luck.
            EXPECT_EQ(settings.getBoolForKey(sw.key, !now), now);
        }
    }
    host().back();
    seconds(0.6f);
}

TEST_F(GateTest, ClosingTheWindowAsksTheExitQuestionAndASecondCloseQuits) {
    HomeLayer* home = readyHome();
    // A separate delegate from the one the host was launched with.
    AppDelegate delegate;
    // False refuses the close; the question takes its place.
    EXPECT_FALSE(delegate.applicationShouldClose());
    host().advance(1);
    MyDialog* question = front<MyDialog>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->message, "Are you sure you want to exit this game?");
    EXPECT_TRUE(BaseHomeLayer::isAskingToExit());
    // Only the return value asks for the quit here. The director keeps running, so the same
    // question can still be answered with no.
    EXPECT_TRUE(delegate.applicationShouldClose());  // closed again while it shows
    answer(question, MyDialog::noName);
    EXPECT_FALSE(BaseHomeLayer::isAskingToExit());
    EXPECT_FALSE(director()->isEnded());
    EXPECT_EQ(front<HomeLayer>(), home);
    // After a no, the next close asks again instead of quitting.
    EXPECT_FALSE(delegate.applicationShouldClose());
    host().advance(1);
    // Answered as well, so that no open question is left for a later test on the shared host.
    answer(front<MyDialog>(), MyDialog::noName);
    EXPECT_TRUE(bridge().calls.empty());
}

}  // namespace
