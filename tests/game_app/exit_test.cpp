// Its own program: a yes to the exit question ends the engine for good.
#include "app_fixture.h"
#include "engine/host/view.h"
#include "game_common/gate_helper.h"

namespace {

// Runs before the test below ends the engine: in a kiosk a yes is not enough.
TEST_F(AppTest, InAKioskTheExitQuestionsYesAsksTheGateFirst) {
    readyHome();
    engine::View::get()->setKiosk(true);
    host().back();
    host().advance(1);
    answer(front<MyDialog>(), MyDialog::yesName);
    EXPECT_FALSE(director()->isEnded());
    ASSERT_NE(openGate(), nullptr);
    answerGate([] { host().advance(1); }, tapAt, /*wrong=*/true);
    EXPECT_FALSE(director()->isEnded());
    EXPECT_TRUE(bridge().calls.empty());
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
    engine::View::get()->setKiosk(false);
}

TEST_F(AppTest, ExitQuestionYesEndsThePlay) {
    readyHome();
    host().back();
    host().advance(1);
    answer(front<MyDialog>(), MyDialog::yesName);
    EXPECT_EQ(bridge().calls, std::vector<std::string>{services("notifyEndOfPlay")});
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled());
    EXPECT_TRUE(director()->isEnded());
}

}  // namespace
