#include "player/MouseLook.h"

#include "platform/input/Input.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

using namespace eh;
using namespace eh::test;

namespace
{

/// Degrees above the horizon that a rotation's forward points.
float PitchOf(glm::quat rotation)
{
    const glm::vec3 forward = rotation * glm::vec3(0, 0, -1);
    return glm::degrees(std::atan2(forward.y, std::hypot(forward.x, forward.z)));
}

class MouseLookTest : public EngineFixture
{
protected:
    MouseLookTest()
    {
        look.XSensitivity = 90.0f;
        look.YSensitivity = 50.0f;
        look.Init(character.GetTransform(), camera.GetTransform());
        // With a delta time of 1, each call counts as a whole second: 90 degrees of yaw or 50 of
        // pitch at full stick.
        GetEngine().time.deltaTime = 1.0f;
    }

    void Look(glm::vec2 axis, int times)
    {
        look.LookAxis = axis;
        for (int i = 0; i < times; ++i)
        {
            look.LookRotation(character.GetTransform(), camera.GetTransform());
        }
    }

    SceneObject& character = Spawn("Player");
    SceneObject& camera = character.AddChild("Camera");
    MouseLook look;
};

struct PitchCase
{
    const char* name;
    float stickY;
    int seconds;
    float expectedPitch;
    float minimumX = -90.0f; ///< limits in the look's own sense: positive angles look down
    float maximumX = 90.0f;
};

class MouseLookPitch : public MouseLookTest, public ::testing::WithParamInterface<PitchCase>
{
};

TEST_P(MouseLookPitch, StickUpLooksUpAndStopsAtTheLimit)
{
    const PitchCase& c = GetParam();
    look.MinimumX = c.minimumX;
    look.MaximumX = c.maximumX;
    Look({0.0f, c.stickY}, c.seconds);
    EXPECT_NEAR(PitchOf(camera.GetTransform().LocalRotation()), c.expectedPitch, 0.05f);
    // Pitch belongs to the camera alone; the character must stay level.
    EXPECT_NEAR(PitchOf(character.GetTransform().LocalRotation()), 0.0f, 1e-4f);
}

// Three seconds ask for 150 degrees, far past each limit. With limits of -20 and 60, looking up
// stops at 20 and looking down at 60 below the horizon, because the minimum is the upward end.
INSTANTIATE_TEST_SUITE_P(
    Pitch, MouseLookPitch,
    ::testing::Values(PitchCase{"OneSecondUp", 1.0f, 1, 50.0f}, PitchCase{"HeldUp", 1.0f, 3, 90.0f},
                      PitchCase{"HeldDown", -1.0f, 3, -90.0f},
                      PitchCase{"UnevenUpStopsAtMinusMinimum", 1.0f, 3, 20.0f, -20.0f, 60.0f},
                      PitchCase{"UnevenDownStopsAtMaximum", -1.0f, 3, -60.0f, -20.0f, 60.0f}),
    [](const auto& info) { return info.param.name; });

TEST_F(MouseLookTest, PitchHeldAtTheLimitDoesNotWindUp)
{
    Look({0.0f, 1.0f}, 4);
    // Four seconds up ask for 200 degrees but the stored pitch stops at 90, so one second down
    // gives 90 - 50 = 40. Had the excess been kept, the view would still be stuck at 90.
    Look({0.0f, -1.0f}, 1);
    EXPECT_NEAR(PitchOf(camera.GetTransform().LocalRotation()), 40.0f, 0.05f);
}

struct RestCase
{
    const char* name;
    glm::vec2 screen;
    float stickY;
    float expectedPitch;
};

class MouseLookRest : public MouseLookTest, public ::testing::WithParamInterface<RestCase>
{
};

TEST_P(MouseLookRest, PortraitRestsTiltedDownWithinTheLimits)
{
    const RestCase& c = GetParam();
    GetEngine().Input().SetScreenSize(c.screen);
    Look({0.0f, c.stickY}, 3);
    EXPECT_NEAR(PitchOf(camera.GetTransform().LocalRotation()), c.expectedPitch, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Rest, MouseLookRest,
                         ::testing::Values(RestCase{"LandscapeLevel", {1280, 720}, 0.0f, 0.0f},
                                           RestCase{"PortraitTilted", {1080, 2400}, 0.0f, -15.0f},
                                           RestCase{"PortraitHeldUp", {1080, 2400}, 1.0f, 90.0f},
                                           RestCase{
                                               "PortraitHeldDown", {1080, 2400}, -1.0f, -90.0f}),
                         [](const auto& info) { return info.param.name; });

TEST_F(MouseLookTest, AViewAimedFromOutsideKeepsItsAimInPortrait)
{
    // A scripted look-at sets the camera and re-reads it: the tilt must not come on twice.
    GetEngine().Input().SetScreenSize({1080, 2400});
    camera.GetTransform().SetLocalRotation(eh::math::AngleAxis(-30.0f, {1.0f, 0.0f, 0.0f}));
    look.KeepView(character.GetTransform(), camera.GetTransform());
    Look({0.0f, 0.0f}, 1);
    EXPECT_NEAR(PitchOf(camera.GetTransform().LocalRotation()), -30.0f, 0.05f);
}

TEST_F(MouseLookTest, YawTurnsRightWithoutLimit)
{
    // Five quarter turns to the right: 450 degrees, facing +X.
    Look({1.0f, 0.0f}, 5);
    const glm::vec3 forward = character.GetTransform().Forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-4f);
    EXPECT_NEAR(PitchOf(camera.GetTransform().LocalRotation()), 0.0f, 1e-4f);
}

TEST_F(MouseLookTest, SmoothingApproachesTheTargetGradually)
{
    look.smooth = true;
    look.smoothTime = 5.0f;
    GetEngine().time.deltaTime = 0.1f;
    Look({0.0f, 1.0f}, 1); // target 5 degrees, half of the way there
    // The target is 50 * 0.1 = 5 degrees and the blend per call is 5 * 0.1 = 0.5, which gives 2.5.
    // Thirty calls with a centred stick keep the target and halve the remaining gap each time.
    EXPECT_NEAR(PitchOf(camera.GetTransform().LocalRotation()), 2.5f, 0.01f);
    Look({0.0f, 0.0f}, 30);
    EXPECT_NEAR(PitchOf(camera.GetTransform().LocalRotation()), 5.0f, 0.01f);
}

TEST_F(MouseLookTest, EscapeUnlocksThePointerAndAClickLocksIt)
{
    Input& input = GetEngine().Input();
    Look({0.0f, 0.0f}, 1);
    EXPECT_EQ(input.cursorLock, CursorLock::Locked);
    EXPECT_FALSE(input.cursorVisible);

    input.KeyDown(Key::Escape);
    input.KeyUp(Key::Escape);
    // No engine step runs in this test, so the input frame is advanced by hand between the events
    // and the look that reads them.
    input.BeginFrame();
    Look({0.0f, 0.0f}, 1);
    EXPECT_EQ(input.cursorLock, CursorLock::None);
    EXPECT_TRUE(input.cursorVisible);

    input.MouseDown(0, {10, 10});
    input.MouseUp(0, {10, 10});
    input.BeginFrame();
    Look({0.0f, 0.0f}, 1);
    EXPECT_EQ(input.cursorLock, CursorLock::Locked);

    // Turning the lock off takes effect at once, without waiting for another LookRotation call.
    look.SetCursorLock(false);
    EXPECT_EQ(input.cursorLock, CursorLock::None);
    EXPECT_TRUE(input.cursorVisible);
}

} // namespace
