/*
 * Checks that the input controller copies a movement stick and a camera stick into the
 * first-person controller on a step, and leaves the old values alone while the level marks the
 * player as captured. The same two-step sequence runs once free and once captured.
 */
#include "player/InputController.h"

#include "level/LevelManager.h"
#include "player/FirstPersonController.h"

#include "platform/ui/Widgets.h"
#include "support/EngineFixture.h"

#include <glm/glm.hpp>

using namespace eh;
using namespace eh::test;

namespace
{

class InputControllerTest : public EngineFixture, public ::testing::WithParamInterface<bool>
{
protected:
    // The members declared below are all constructed before this body runs, so it can already use
    // them.
    InputControllerTest()
    {
        player.tag = "Player";
        player.AddChild("CameraRig");
        fps.SetEnabled(false); // only its stick fields matter here
        input.joyStick = moveStick;
        input.CameraJoystick = cameraStick;
    }

    SceneObject& player = Spawn("Player");
    FirstPersonController& fps = player.AddComponent<FirstPersonController>();
    InputController& input = player.AddComponent<InputController>();
    Joystick& moveStick = Spawn("MoveStick").AddComponent<Joystick>();
    Joystick& cameraStick = Spawn("CameraStick").AddComponent<Joystick>();
    LevelManager& level = Spawn("Level").AddComponent<LevelManager>();
};

TEST_P(InputControllerTest, CopiesBothSticksUnlessCaptured)
{
    const bool captured = GetParam();
    moveStick.SetInput({0.25f, -0.5f});
    cameraStick.SetInput({0.3f, 0.4f});
    // A free step first stores known non-zero values. Captured must then mean that these stay, not
    // that they are cleared to zero. All the numbers differ, so swapped sticks or axes would show.
    Step();
    level.isPlayerCaptured = captured;
    moveStick.SetInput({-0.6f, 0.8f});
    cameraStick.SetInput({-0.5f, -0.25f});
    Step();
    const glm::vec2 move{fps.horizontaljoystick, fps.verticaljoystick};
    EXPECT_EQ(move, captured ? glm::vec2(0.25f, -0.5f) : glm::vec2(-0.6f, 0.8f));
    EXPECT_EQ(fps.m_MouseLook.LookAxis,
              captured ? glm::vec2(0.3f, 0.4f) : glm::vec2(-0.5f, -0.25f));
}

INSTANTIATE_TEST_SUITE_P(Capture, InputControllerTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Captured" : "Free"; });

} // namespace
