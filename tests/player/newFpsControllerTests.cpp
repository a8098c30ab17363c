/*
 * Plays touches against a finger-driven camera rig and checks which finger turns the view, how far
 * it turns and when its tracking ends. The fixture fills the controller's fields the way scene
 * data does, before the first step. The tests then queue touch events, step frames, and judge the
 * outcome by the rotation of the rig and camera or by counting the lines the controller logs.
 */
#include "player/newFpsController.h"

#include "player/SceneValue.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <glm/glm.hpp>

using namespace eh;
using namespace eh::test;

namespace
{

float PitchOf(const Transform& transform)
{
    const glm::vec3 forward = transform.Forward();
    return glm::degrees(std::atan2(forward.y, std::hypot(forward.x, forward.z)));
}

/// A rig on a 1080 x 1920 portrait screen: the split line sits at x = 360.
class NewFpsControllerTest : public EngineFixture
{
protected:
    NewFpsControllerTest()
    {
        GetEngine().Input().SetScreenSize({1080.0f, 1920.0f});
        SetSceneField(controller, "cameraTransform", &camera.GetTransform());
        SetSceneField(controller, "MovementJoystick", &stick);
        // The sensitivity is scaled by the frame time: 60 * 1/60 s = 1.
        SetSceneField(controller, "cameraSensitivity", 60.0f); // one pixel of drag = one degree
        Step();
    }

    Input& In() { return GetEngine().Input(); }

    SceneObject& rig = Spawn("Rig");
    SceneObject& camera = rig.AddChild("Camera");
    Joystick& stick = Spawn("Stick").AddComponent<Joystick>();
    newFpsController& controller = rig.AddComponent<newFpsController>();
};

struct SplitCase
{
    const char* name;
    float x;
    bool rotates;
    const char* endLine; ///< "" when the finger is not tracked
};

class NewFpsSplit : public NewFpsControllerTest, public ::testing::WithParamInterface<SplitCase>
{
};

TEST_P(NewFpsSplit, TouchIsTrackedByTheThirdOfTheWidth)
{
    const SplitCase& c = GetParam();
    // The finger's id is 4 although it is the only touch, so an id mistaken for a position in the
    // touch list would not work.
    In().TouchBegin(4, {c.x, 900.0f});
    Step();
    EXPECT_EQ(CountLines("Rotating"), c.rotates ? 1 : 0);
    In().TouchEnd(4, {c.x, 900.0f});
    Step(3);
    const bool tracked = std::string(c.endLine).size() > 0;
    EXPECT_EQ(CountLines("Stopped tracking"), tracked ? 1 : 0);
    if (tracked)
    {
        EXPECT_EQ(CountLines(c.endLine), 1);
    }
}

// The line itself belongs to neither part: a touch at exactly x = 360 neither drags nor moves, and
// its end is not reported.
INSTANTIATE_TEST_SUITE_P(
    Split, NewFpsSplit,
    ::testing::Values(SplitCase{"RightPartDrags", 500.0f, true, "Stopped tracking right finger"},
                      SplitCase{"LeftPartMoves", 300.0f, false, "Stopped tracking left finger"},
                      SplitCase{"OnTheLineIgnored", 360.0f, false, ""}),
    [](const auto& info) { return info.param.name; });

TEST_F(NewFpsControllerTest, DragUpLooksUpAndPitchStopsAtNinety)
{
    In().TouchBegin(1, {600.0f, 500.0f});
    Step();
    In().TouchMove(1, {600.0f, 530.0f});
    Step();
    EXPECT_NEAR(PitchOf(camera.GetTransform()), 30.0f, 0.01f);

    // Another 170 pixels would bring the pitch to 200 degrees, so it stops at 90. The 300 pixels
    // back down overshoot the other limit in the same way.
    In().TouchMove(1, {600.0f, 700.0f});
    Step();
    EXPECT_NEAR(PitchOf(camera.GetTransform()), 90.0f, 0.01f);

    In().TouchMove(1, {600.0f, 400.0f});
    Step();
    EXPECT_NEAR(PitchOf(camera.GetTransform()), -90.0f, 0.01f);
}

TEST_F(NewFpsControllerTest, HoldingStillStopsTheTurnButKeepsRotating)
{
    In().TouchBegin(1, {800.0f, 500.0f});
    Step();
    In().TouchMove(1, {820.0f, 500.0f});
    Step();
    const glm::vec3 turned = rig.GetTransform().Forward();
    // 20 pixels are 20 degrees, so the forward vector's x is sin(20) = 0.342.
    EXPECT_NEAR(turned.x, std::sin(glm::radians(20.0f)), 1e-4f); // dragged right, turned right

    // Clears the lines of the drag so that the count covers only the five still frames. The finger
    // still counts as rotating in each of them, but its last movement must not be applied again;
    // that would add 20 degrees per frame.
    ClearLog();
    Step(5);
    EXPECT_EQ(CountLines("Rotating"), 5);
    const glm::vec3 held = rig.GetTransform().Forward();
    EXPECT_NEAR(glm::distance(held, turned), 0.0f, 1e-5f);
}

TEST_F(NewFpsControllerTest, SecondFingerOnATrackedPartIsIgnored)
{
    // Both touches are left of x = 360 and the first one claims that part. It stays down to the
    // end, so any stop line could only come from the second finger.
    In().TouchBegin(1, {100.0f, 500.0f});
    In().TouchBegin(2, {200.0f, 500.0f});
    Step();
    In().TouchEnd(2, {200.0f, 500.0f});
    Step(2);
    EXPECT_EQ(CountLines("Stopped tracking"), 0);
}

TEST_F(NewFpsControllerTest, EachFingerEndsOnceInItsOwnTurn)
{
    In().TouchBegin(1, {100.0f, 500.0f});
    In().TouchBegin(2, {900.0f, 500.0f});
    Step();
    In().TouchEnd(1, {100.0f, 500.0f});
    In().TouchEnd(2, {900.0f, 500.0f});
    // Both fingers lift before the same step; the spare frames leave room for their ends to be
    // handled one after the other.
    Step(4);
    EXPECT_EQ(CountLines("Stopped tracking left finger"), 1);
    EXPECT_EQ(CountLines("Stopped tracking right finger"), 1);
    // Guards the iterator arithmetic below, which needs at least two lines. The last two must be
    // the stop messages, left before right.
    ASSERT_GE(Lines().size(), 2u);
    const auto end = Lines().end();
    EXPECT_EQ((end - 2)->text, "Stopped tracking left finger");
    EXPECT_EQ((end - 1)->text, "Stopped tracking right finger");
}

} // namespace
