#include "level/UIController.h"

#include "LevelFixture.h"
#include "support/CaseNames.h"

namespace
{

// Seconds between asking to leave a level and the scene change.
constexpr float kLeaveDelay = 1.5f;

class UIControllerTest : public level_test::LevelFixture
{
};

class NextSceneTest : public level_test::LevelFixture,
                      public ::testing::WithParamInterface<std::pair<int, int>>
{
};

TEST_P(NextSceneTest, AsksForAnAdAndLoadsTheNextSceneOneAndAHalfSecondsLater)
{
    const auto [from, to] = GetParam();
    OpenThroughMenu(from);

    Ui().NextScene();
    EXPECT_EQ(EventCount("iAd:Show"), 1);
    StepJustBefore(kLeaveDelay);
    EXPECT_EQ(ActiveIndex(), from);
    Step(2);

    EXPECT_EQ(ActiveIndex(), to);
}

INSTANTIATE_TEST_SUITE_P(Wrap, NextSceneTest, ::testing::Values(std::pair{1, 2}, std::pair{4, 0}),
                         eh::test::FromToName{});

TEST_F(UIControllerTest, MenuSceneWhilePausedRestoresTimeAndLoadsTheMenu)
{
    OpenThroughMenu(2);
    Ui().PauseGame();
    EXPECT_EQ(eh::GameTime().timeScale, 0.0f);

    Ui().MenuScene();
    // The scale must be back at 1 as soon as MenuScene returns, not only once the menu has loaded.
    EXPECT_EQ(eh::GameTime().timeScale, 1.0f);
    EXPECT_EQ(EventCount("iAd:Show"), 1);
    StepJustBefore(kLeaveDelay);
    EXPECT_EQ(ActiveIndex(), 2);
    Step(2);

    EXPECT_EQ(ActiveIndex(), 0);
}

// The flag is taken by reference and written after the wait, so the caller's variable must outlive
// the sequence.
eh::Sequence MarkAfter(float seconds, bool& done)
{
    co_await eh::Wait(seconds);
    done = true;
}

TEST_F(UIControllerTest, PauseHoldsARunningTimedSequenceUntilResumed)
{
    Open(1);
    bool done = false;
    Ui().StartSequence(MarkAfter(1.0f, done));

    Ui().PauseGame();
    EXPECT_TRUE(Find("UI/Pause").ActiveSelf());
    EXPECT_FALSE(Find("UI/Gameplay").ActiveSelf());
    // These three seconds would finish the one-second wait three times over if the pause did not
    // hold it. After resuming, the full second is still to come: not done at 0.9, done at 1.1.
    StepSeconds(3.0f);
    EXPECT_FALSE(done);

    Ui().ResumeGame();
    EXPECT_FALSE(Find("UI/Pause").ActiveSelf());
    EXPECT_TRUE(Find("UI/Gameplay").ActiveSelf());
    StepSeconds(0.9f);
    EXPECT_FALSE(done);
    StepSeconds(0.2f);
    EXPECT_TRUE(done);
}

TEST_F(UIControllerTest, RestartRecordsTheLevelAndReloadsItAfterTheAd)
{
    OpenThroughMenu(3);
    // Keeps hold of the controller from before the reload. It must survive until the delay is over
    // and then be gone, with a new one in Instance.
    eh::Ref<UIController> before = UIController::Instance;

    Ui().ReloadScene();
    EXPECT_EQ(UIController::SceneName, "Level3");
    EXPECT_EQ(EventCount("iAd:Show"), 1);
    StepJustBefore(kLeaveDelay);
    EXPECT_TRUE(before);
    Step(2);

    EXPECT_EQ(ActiveIndex(), 3);
    EXPECT_FALSE(before);
    EXPECT_TRUE(UIController::Instance);
    // The first event comes from opening the level, the second from the reload.
    EXPECT_EQ(EventCount("Level3started"), 2);
}

TEST_F(UIControllerTest, LevelWithoutTheMenusServicesSaysSoOnceAndStillPlays)
{
    Open(2);
    Step(30);
    Find("UI/Win").SetActive(true);
    Ui().NextScene();
    StepSeconds(kLeaveDelay + 0.1f);

    // Scenes 2 and 3 are both opened without the services and log one line each. The thirty frames
    // and the button press must not add more.
    ASSERT_EQ(Errors().size(), 2u) << "one line for each level opened";
    EXPECT_NE(Errors()[0].find("AdsManager and GAManager not registered"), std::string::npos);
    EXPECT_EQ(GetEngine().Store().GetInt("Level", 0), 2);
    EXPECT_EQ(ActiveIndex(), 3);
}

TEST_F(UIControllerTest, FocusLossPausesARunningLevelAndItStaysPausedOnReturn)
{
    Open(1);
    bool done = false;
    Ui().StartSequence(MarkAfter(0.5f, done));

    UIController::AppBackgrounded(true);
    EXPECT_EQ(eh::GameTime().timeScale, 0.0f);
    EXPECT_TRUE(Find("UI/Pause").ActiveSelf());
    EXPECT_FALSE(Find("UI/Gameplay").ActiveSelf());

    UIController::AppBackgrounded(false);
    // A full second passes on a sequence that needs only half of one, so it would have finished if
    // regaining focus had restarted time.
    StepSeconds(1.0f);
    EXPECT_FALSE(done) << "coming back must not resume by itself";
    EXPECT_TRUE(Find("UI/Pause").ActiveSelf());

    Ui().ResumeGame();
    StepSeconds(0.6f);
    EXPECT_TRUE(done);
}

/// A level that is not running is left as it is: the pause panel would cover the end panels.
class FocusLossLeavesAloneTest : public level_test::LevelFixture,
                                 public ::testing::WithParamInterface<const char*>
{
};

TEST_P(FocusLossLeavesAloneTest, ALevelThatHasEnded)
{
    Open(1);
    Find(GetParam()).SetActive(true);
    UIController::AppBackgrounded(true);
    EXPECT_EQ(eh::GameTime().timeScale, 1.0f);
    EXPECT_FALSE(Find("UI/Pause").ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Panels, FocusLossLeavesAloneTest, ::testing::Values("UI/Win", "UI/Lose"),
                         [](const auto& info) { return eh::test::Identifier(info.param); });

TEST_F(UIControllerTest, FocusLossInTheMenuChangesNothing)
{
    Open(0);
    UIController::AppBackgrounded(true);
    EXPECT_EQ(eh::GameTime().timeScale, 1.0f);
}

} // namespace
