#include "level/OnenableScript.h"

#include "LevelFixture.h"
#include "support/CaseNames.h"

namespace
{

// Serves both as "do not write the key" in the table and as the default read back when the key is
// absent.
constexpr int kNothingStored = -1;

struct WinCase
{
    int stored;
    int scene;
    int storedAfter;
};

class WinPanel : public level_test::LevelFixture, public ::testing::WithParamInterface<WinCase>
{
protected:
    int StoredLevel() { return GetEngine().Store().GetInt("Level", kNothingStored); }
};

TEST_P(WinPanel, StoresOnlyGrowingProgressAndReportsEachShowing)
{
    const WinCase& c = GetParam();
    if (c.stored != kNothingStored)
        GetEngine().Store().SetInt("Level", c.stored);
    OpenThroughMenu(c.scene);
    eh::SceneObject& win = Find("UI/Win");
    const std::string event = "Level Win" + std::to_string(c.scene);

    win.SetActive(true);
    // Activating a panel that is already active is no new showing, so the count stays at 1 until
    // it has been hidden.
    win.SetActive(true);
    EXPECT_EQ(EventCount(event), 1);
    EXPECT_EQ(StoredLevel(), c.storedAfter);

    win.SetActive(false);
    win.SetActive(true);
    EXPECT_EQ(EventCount(event), 2);
    EXPECT_EQ(StoredLevel(), c.storedAfter);
}

INSTANTIATE_TEST_SUITE_P(Progress, WinPanel,
                         ::testing::Values(WinCase{kNothingStored, 1, 1}, WinCase{1, 1, 1},
                                           WinCase{3, 1, 3}, WinCase{2, 3, 3},
                                           WinCase{kNothingStored, 4, kNothingStored},
                                           WinCase{3, 4, 3}),
                         [](const auto& info)
                         {
                             const WinCase& c = info.param;
                             const std::string stored =
                                 c.stored == kNothingStored ? "Nothing" : std::to_string(c.stored);
                             return "Stored" + stored + "Scene" + std::to_string(c.scene);
                         });

class LosePanel : public level_test::LevelFixture
{
};

TEST_F(LosePanel, ReportsTheLossAndLeavesProgressAlone)
{
    OpenThroughMenu(2);
    EXPECT_EQ(EventCount("Level2started"), 1);

    Find("UI/Lose").SetActive(true);

    EXPECT_EQ(EventCount("Level Lose2"), 1);
    EXPECT_EQ(EventCount("Level Win2"), 0);
    EXPECT_FALSE(GetEngine().Store().HasKey("Level"));
}

} // namespace
