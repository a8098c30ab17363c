#include "level/LevelRun.h"
#include "level/WinSummary.h"

#include "LevelFixture.h"
#include "support/CaseNames.h"

namespace
{

class WinSummaryTest : public level_test::LevelFixture
{
protected:
    std::string Shown(const std::string& label)
    {
        return Find("UI/Win/" + label).GetComponent<eh::Text>()->text;
    }
    void Win()
    {
        Find("UI/Win").SetActive(true);
        Step(1);
    }
    int Best(int scene) { return GetEngine().Store().GetInt(WinSummary::BestTimeKey(scene), 0); }
};

TEST_F(WinSummaryTest, AFirstWinShowsItsTimeAndKeepsItAsTheBest)
{
    OpenThroughMenu(2);
    StepSeconds(65.0f);
    Win();

    EXPECT_EQ(Shown("Time"), "Time 1:05");
    EXPECT_EQ(Shown("Best"), "New best time!");
    // 65 s is stored as 65000; the margin of 100 ms leaves room for a few frames of about 17 ms.
    EXPECT_NEAR(Best(2), 65000, 100);
    EXPECT_EQ(GetEngine().Store().GetInt("Level", 0), 2) << "progress keeps its own key";
}

TEST_F(WinSummaryTest, ASlowerWinShowsTheBestTimeAndKeepsIt)
{
    GetEngine().Store().SetInt(WinSummary::BestTimeKey(1), 42000);
    OpenThroughMenu(1);
    StepSeconds(50.0f);
    Win();

    EXPECT_EQ(Shown("Best"), "Best 0:42");
    EXPECT_EQ(Best(1), 42000);
}

TEST_F(WinSummaryTest, AFasterWinReplacesTheBestTime)
{
    GetEngine().Store().SetInt(WinSummary::BestTimeKey(3), 42000);
    OpenThroughMenu(3);
    StepSeconds(20.0f);
    Win();

    EXPECT_EQ(Shown("Best"), "New best time!");
    EXPECT_NEAR(Best(3), 20000, 100);
}

TEST_F(WinSummaryTest, TimeSpentPausedDoesNotCount)
{
    OpenThroughMenu(1);
    StepSeconds(10.0f);
    Ui().PauseGame();
    StepSeconds(30.0f);
    Ui().ResumeGame();
    StepSeconds(5.0f);
    Win();

    // 10 s + 5 s; counting the pause would show 0:45.
    EXPECT_EQ(Shown("Time"), "Time 0:15");
}

TEST_F(WinSummaryTest, ListsTheAnswersOfThisRunOnly)
{
    OpenThroughMenu(1);
    LevelRun::RecordChoice("Drawer", false);
    // Opening the level again starts a new run, which has to drop the Drawer answer.
    OpenThroughMenu(1);
    LevelRun::RecordChoice("CoffeeTable", true);
    LevelRun::RecordChoice("fish_tank", false);
    Win();

    EXPECT_EQ(Shown("Choices"), "1 right, 1 wrong\nCoffee table: right\nFish tank: wrong");
}

struct TimeCase
{
    double seconds;
    const char* shown;
};

class FormatTimeTest : public ::testing::TestWithParam<TimeCase>
{
};

TEST_P(FormatTimeTest, MinutesAndSeconds)
{
    EXPECT_EQ(LevelRun::FormatTime(GetParam().seconds), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Times, FormatTimeTest,
                         ::testing::Values(TimeCase{0.0, "0:00"}, TimeCase{9.6, "0:10"},
                                           TimeCase{65.4, "1:05"}, TimeCase{3725.0, "62:05"},
                                           TimeCase{-3.0, "0:00"}),
                         [](const auto& info)
                         { return "Seconds" + eh::test::Identifier(info.param.seconds); });

} // namespace

namespace
{

TEST(WinSummaryMergeTest, TheBetterOfTwoStoredValuesIsTheShorterTimeOrTheLargerProgress)
{
    struct Case
    {
        const char* key;
        int stored;
        int kept;
        int better;
    };
    const Case cases[] = {
        {"BestTime1", 31000, 25000, 25000},
        {"BestTime1", 25000, 31000, 25000},
        {"BestTime2", 0, 31000, 31000},
        {"BestTime2", 31000, -5, 31000},
        {"Level", 1, 3, 3},
        {"Level", 3, 1, 3},
        {"Tutorial", 0, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WinSummary::BetterStoredValue(c.key, c.stored, c.kept), c.better)
            << c.key << " " << c.stored << " " << c.kept;
}

} // namespace
