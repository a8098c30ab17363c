#include "platform/store/PlayerSettings.h"
#include "support/CaseNames.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{

struct LookCase
{
    double sensitivity;
    bool invert;
    glm::vec2 stick;
    glm::vec2 look;
};

class AdjustLookTest : public ::testing::TestWithParam<LookCase>
{
protected:
    // Runs even after a failed check, so one case's sensitivity or inversion cannot leak into the
    // next test.
    ~AdjustLookTest() override { eh::PlayerSettings::Use({}, {}); }
};

TEST_P(AdjustLookTest, ScalesByTheSensitivityAndFlipsOnlyTheVerticalAxis)
{
    eh::ControlSettings controls;
    controls.lookSensitivity = GetParam().sensitivity;
    controls.invertLook = GetParam().invert;
    eh::PlayerChoices choices;
    choices.controls = controls;
    eh::PlayerSettings::Use(choices, {});
    const glm::vec2 look = eh::PlayerSettings::AdjustLook(GetParam().stick);
    EXPECT_FLOAT_EQ(look.x, GetParam().look.x);
    EXPECT_FLOAT_EQ(look.y, GetParam().look.y);
}

INSTANTIATE_TEST_SUITE_P(Cases, AdjustLookTest,
                         ::testing::Values(LookCase{1.0, false, {0.5f, -0.25f}, {0.5f, -0.25f}},
                                           LookCase{2.0, false, {0.5f, -0.25f}, {1.0f, -0.5f}},
                                           LookCase{1.0, true, {0.5f, -0.25f}, {0.5f, 0.25f}},
                                           LookCase{0.5, true, {-1.0f, 1.0f}, {-0.5f, -0.5f}}),
                         [](const auto& info)
                         {
                             return "Sensitivity" + eh::test::Identifier(info.param.sensitivity) +
                                    (info.param.invert ? "Inverted" : "");
                         });

// Out-of-range values are pulled to the nearest limit rather than refused: 40 becomes 3, -5
// becomes 0, and the volumes 1.5 and -0.5 become 1 and 0.
TEST(PlayerSettingsTest, AChangeIsClampedToItsRange)
{
    eh::PlayerChoices wild;
    wild.controls.lookSensitivity = 40.0;
    wild.controls.safeAreaMargin = -5.0;
    wild.volumes.music = 1.5;
    wild.volumes.effects = -0.5;
    eh::PlayerSettings::Use({}, {});
    eh::PlayerSettings::Change(wild);
    EXPECT_DOUBLE_EQ(eh::PlayerSettings::Controls().lookSensitivity, 3.0);
    EXPECT_DOUBLE_EQ(eh::PlayerSettings::Controls().safeAreaMargin, 0.0);
    EXPECT_DOUBLE_EQ(eh::PlayerSettings::Current().volumes.music, 1.0);
    EXPECT_DOUBLE_EQ(eh::PlayerSettings::Current().volumes.effects, 0.0);
    eh::PlayerSettings::Use({}, {});
}

class SavedChoicesTest : public ::testing::Test
{
protected:
    SavedChoicesTest()
    {
        // The folder name is fixed, so files left by an interrupted run have to go first.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    ~SavedChoicesTest() override
    {
        eh::PlayerSettings::Use({}, {});
        std::filesystem::remove_all(folder_);
    }

    // Reads the file back through LoadSettings, independently of what PlayerSettings holds in
    // memory. The empty environment keeps the machine's own variables out of the result.
    eh::PlayerChoices Saved() const
    {
        eh::SettingsSources sources;
        sources.settingsFile = file_;
        sources.dataDir = folder_;
        sources.environment = [](const std::string&) { return std::nullopt; };
        return eh::LoadSettings(sources).Choices();
    }

    const std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / "eh-saved-choices-test";
    // Built from folder_, so it must stay declared after it: members are initialised in
    // declaration order.
    const std::filesystem::path file_ = folder_ / "settings.json";
};

// Follows three sets of choices: those of the file, those overridden for this run and those the
// player then changes.
TEST_F(SavedChoicesTest, ACommandLineOverrideIsNotSavedButThePlayersChangeIs)
{
    eh::PlayerChoices inFile;
    inFile.volumes.music = 0.8;
    inFile.graphics = eh::GraphicsTier::Medium;
    eh::PlayerSettings::Use(inFile, file_);
    eh::PlayerChoices thisRun = inFile;
    thisRun.volumes.music = 0.1;
    thisRun.graphics = eh::GraphicsTier::Low;
    thisRun.controls.invertLook = true;
    eh::PlayerSettings::UseForThisRun(thisRun);

    // Starting from the current choices carries the overrides along: music is still 0.1 here.
    // Change must therefore compare with the run's values, or it would take 0.1 for the player's
    // wish and save it over 0.8.
    eh::PlayerChoices changed = eh::PlayerSettings::Current();
    changed.volumes.effects = 0.3;
    changed.controls.invertLook = false;
    eh::PlayerSettings::Change(changed);

    EXPECT_EQ(eh::PlayerSettings::Current(), changed) << "the run uses what the player chose";
    const eh::PlayerChoices saved = Saved();
    EXPECT_DOUBLE_EQ(saved.volumes.music, 0.8) << "the override stays out of the file";
    EXPECT_EQ(saved.graphics, eh::GraphicsTier::Medium);
    EXPECT_DOUBLE_EQ(saved.volumes.effects, 0.3);
    EXPECT_FALSE(saved.controls.invertLook);

    // Changing the overridden setting itself saves the player's new value.
    changed.graphics = eh::GraphicsTier::High;
    // Only graphics differs from the previous change, so the override Low gives way to High in the
    // file too.
    eh::PlayerSettings::Change(changed);
    EXPECT_EQ(Saved().graphics, eh::GraphicsTier::High);
}

} // namespace
