// Its own program: a yes to the exit question ends the engine for good.
#include "app_fixture.h"

namespace {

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
