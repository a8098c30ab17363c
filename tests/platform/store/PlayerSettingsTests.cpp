#include "platform/store/PlayerSettings.h"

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
    ~AdjustLookTest() override { eh::PlayerSettings::Use({}, {}); }
};

TEST_P(AdjustLookTest, ScalesByTheSensitivityAndFlipsOnlyTheVerticalAxis)
{
    eh::ControlSettings controls;
    controls.lookSensitivity = GetParam().sensitivity;
    controls.invertLook = GetParam().invert;
    eh::PlayerSettings::Use(controls, {});
    const glm::vec2 look = eh::PlayerSettings::AdjustLook(GetParam().stick);
    EXPECT_FLOAT_EQ(look.x, GetParam().look.x);
    EXPECT_FLOAT_EQ(look.y, GetParam().look.y);
}

INSTANTIATE_TEST_SUITE_P(Cases, AdjustLookTest,
                         ::testing::Values(LookCase{1.0, false, {0.5f, -0.25f}, {0.5f, -0.25f}},
                                           LookCase{2.0, false, {0.5f, -0.25f}, {1.0f, -0.5f}},
                                           LookCase{1.0, true, {0.5f, -0.25f}, {0.5f, 0.25f}},
                                           LookCase{0.5, true, {-1.0f, 1.0f}, {-0.5f, -0.5f}}));

TEST(PlayerSettingsTest, AChangeIsClampedToItsRange)
{
    eh::ControlSettings wild;
    wild.lookSensitivity = 40.0;
    wild.safeAreaMargin = -5.0;
    eh::PlayerSettings::Use({}, {});
    eh::PlayerSettings::Change(wild);
    EXPECT_DOUBLE_EQ(eh::PlayerSettings::Controls().lookSensitivity, 3.0);
    EXPECT_DOUBLE_EQ(eh::PlayerSettings::Controls().safeAreaMargin, 0.0);
    eh::PlayerSettings::Use({}, {});
}

} // namespace
