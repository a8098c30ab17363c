#include "player/FirstPersonController.h"

#include "player/PlayerFixture.h"

#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <cmath>
#include <glm/glm.hpp>
#include <optional>

using namespace eh;
using namespace eh::test;

namespace
{

class FirstPersonControllerTest : public PlayerFixture
{
};

TEST_F(FirstPersonControllerTest, UseLookAtFreezesTheViewUntilClearedThenReturnsToTheTargets)
{
    LoadLevel(0);
    fps->m_MouseLook.XSensitivity = 90.0f;
    fps->UseLookAt = true;
    // Full deflection on both axes, so that a view that was not frozen would visibly turn during
    // the steps below.
    fps->m_MouseLook.LookAxis = {1.0f, 1.0f};
    Step();
    // An object that takes over the look turns the camera itself.
    const glm::quat turnedByObject = math::Euler({20.0f, 30.0f, 0.0f});
    camera->GetTransform().SetLocalRotation(turnedByObject);
    Step(30);
    EXPECT_EQ(player->GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_NEAR(math::Angle(camera->GetTransform().LocalRotation(), turnedByObject), 0.0f, 1e-3f);

    // The stick is centred together with the release, so the next frame shows the stored targets
    // alone. Both are still at identity: the stick held during the freeze added nothing, and the
    // camera's outside rotation was not adopted.
    fps->UseLookAt = false;
    fps->m_MouseLook.LookAxis = {0.0f, 0.0f};
    Step();
    EXPECT_NEAR(math::Angle(player->GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0)), 0.0f,
                1e-3f);
    EXPECT_NEAR(math::Angle(camera->GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0)), 0.0f,
                1e-3f);

    fps->m_MouseLook.LookAxis = {1.0f, 0.0f};
    // 60 frames of 1/60 s at 90 degrees per second make a quarter turn.
    Step(60);
    EXPECT_NEAR(math::Angle(player->GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0)), 90.0f,
                0.5f);
}

TEST_F(FirstPersonControllerTest, DiagonalStickWalksAtWalkingSpeed)
{
    LoadLevel(0);
    // The player starts 0.01 above the floor, so it gets a few frames to settle before its
    // position is recorded.
    Step(10);
    const glm::vec3 before = player->GetTransform().Position();
    fps->horizontaljoystick = 1.0f;
    fps->verticaljoystick = 1.0f;
    StepSeconds(2.0f);
    // Both axes at 1 give a vector of length 1.41, which must be scaled back to 1. Otherwise the
    // diagonal walk would cover about 1.41 times the distance expected below.
    EXPECT_NEAR(glm::length(fps->m_Input), 1.0f, 1e-5f);

    const glm::vec3 moved = player->GetTransform().Position() - before;
    EXPECT_NEAR(glm::length(glm::vec2(moved.x, moved.z)), fps->m_WalkSpeed * 2.0f, 0.15f);
    EXPECT_NEAR(moved.x, -moved.z, 0.05f); // forward (-Z) and right (+X) alike
    EXPECT_NEAR(player->GetTransform().Position().y, before.y, 0.05f);
}

// One scene and the height it pins the player to; fixedY is empty where physics alone decides the
// height.
struct HeightCase
{
    const char* name;
    int scene;
    std::optional<float> fixedY;
};

class LevelHeight : public FirstPersonControllerTest,
                    public ::testing::WithParamInterface<HeightCase>
{
};

TEST_P(LevelHeight, HeldAfterEveryFrameOnlyInTheLevels)
{
    const HeightCase& c = GetParam();
    LoadLevel(c.scene, {0.0f, 3.0f, 0.0f}); // in the air above the floor
    // Jump is held while the player starts in mid-air, so both falling and jumping get the chance
    // to disturb a pinned height.
    GetEngine().Input().KeyDown(Key::Space);
    for (int frame = 0; frame < 90; ++frame)
    {
        Step();
        if (c.fixedY)
        {
            // Checked from the very first frame, when the player has only just left y = 3. Level1
            // and Level3 expect heights below the floor top at y = 0, which falling alone could
            // not reach.
            ASSERT_FLOAT_EQ(player->GetTransform().Position().y, *c.fixedY) << "frame " << frame;
        }
    }
    if (!c.fixedY)
    {
        // It fell and now stands on the floor: nothing corrected it.
        EXPECT_NEAR(player->GetTransform().Position().y, kStandingY, 0.1f);
    }
}

// Scenes 0 and 5 lie just outside the pinned range 1 to 4, so an index that is off by one fails on
// either side.
INSTANTIATE_TEST_SUITE_P(
    Scenes, LevelHeight,
    ::testing::Values(HeightCase{"Menu", 0, std::nullopt}, HeightCase{"Level1", 1, -1.08f},
                      HeightCase{"Level2", 2, 1.0f}, HeightCase{"Level3", 3, -1.0f},
                      HeightCase{"Level4", 4, 1.0f}, HeightCase{"Extra", 5, std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST_F(FirstPersonControllerTest, FootstepsNeverRepeatTheClipJustPlayed)
{
    for (const List<AudioClip>& clips :
         {List<AudioClip>{"stepA", "stepB"}, List<AudioClip>{"stepA", "stepB", "stepC"}})
    {
        // Loading builds a new player and resets its footstep list to two clips, so the list under
        // test must be assigned afterwards, on each pass.
        LoadLevel(0);
        fps->m_FootstepSounds = clips;
        Step(10);
        // Drops the sounds of settling on the floor; the prefix test below also skips clips that
        // are not footsteps.
        Engine::Get().Audio().Recorder()->played.clear();
        fps->verticaljoystick = 1.0f;
        StepSeconds(6.0f);

        std::vector<std::string> steps;
        for (const std::string& clip : PlayedClips())
        {
            if (clip.rfind("step", 0) == 0)
                steps.push_back(clip);
        }
        ASSERT_GE(steps.size(), 6u);
        for (size_t i = 1; i < steps.size(); ++i)
        {
            EXPECT_NE(steps[i], steps[i - 1]) << "step " << i;
            if (clips.Count() == 2 && i >= 2)
            {
                // With two clips, never repeating the last one forces strict alternation, A B A B,
                // so each step equals the one two before it. Three clips leave a real choice, and
                // only direct repeats are ruled out.
                EXPECT_EQ(steps[i], steps[i - 2]) << "step " << i;
            }
        }
    }
}

TEST_F(FirstPersonControllerTest, JumpPlaysItsSoundAndLandingPlaysTheOther)
{
    LoadLevel(0);
    Step(20);
    // It started just above the floor: settling onto it is being placed, not a landing.
    EXPECT_EQ(PlayedClips(), std::vector<std::string>{});
    GetEngine().Input().KeyDown(Key::Space);
    Step();
    GetEngine().Input().KeyUp(Key::Space);
    Step(3);
    EXPECT_GT(player->GetTransform().Position().y, kStandingY + 0.02f);
    StepSeconds(1.5f);
    EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"jump", "land"}));
    EXPECT_NEAR(player->GetTransform().Position().y, kStandingY, 0.05f);
}

TEST_F(FirstPersonControllerTest, AirborneFallFollowsTheWorldsGravity)
{
    GetEngine().Physics().SetGravity({0.0f, -4.0f, 0.0f});
    LoadLevel(0, {0.0f, 5.0f, 0.0f});
    fps->m_GravityMultiplier = 2.0f;

    StepSeconds(0.5f);

    // The sum below holds only during the fall. At 8 units per second squared, half a second drops
    // the player about 1 unit from y = 5, which leaves it well clear of the floor.
    ASSERT_FALSE(mover->IsGrounded());
    EXPECT_NEAR(fps->m_MoveDir.y, -4.0f * 2.0f * 0.5f, 0.2f);
}

TEST_F(FirstPersonControllerTest, DisabledControllerDoesNothing)
{
    LoadLevel(3, {0.0f, 2.0f, 0.0f});
    // Disabled before the first step, so the controller never gets a frame. Scene 3 would
    // otherwise pin the height to -1, and the sticks and the jump key set below would move or turn
    // the player.
    fps->SetEnabled(false);
    fps->horizontaljoystick = 1.0f;
    fps->verticaljoystick = 1.0f;
    fps->m_MouseLook.LookAxis = {1.0f, 1.0f};
    GetEngine().Input().KeyDown(Key::Space);
    StepSeconds(1.0f);
    EXPECT_EQ(player->GetTransform().Position(), glm::vec3(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(player->GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(camera->GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(PlayedClips().empty());
}

// What the touched object has for a body, the collision flags left by the previous move, and
// whether a push is expected.
struct PushCase
{
    const char* name;
    bool hasBody;
    bool kinematic;
    int previousFlags;
    bool pushed;
};

class PushOnTouch : public FirstPersonControllerTest, public ::testing::WithParamInterface<PushCase>
{
};

TEST_P(PushOnTouch, TouchPushesOnlyADynamicBodyWhenNotJustStanding)
{
    const PushCase& c = GetParam();
    LoadLevel(0);
    SceneObject& crate = Spawn("Crate");
    // Out of reach of the short walk below, so the hand-made hit is the only contact. With gravity
    // off as well, any velocity the body gains comes from the push.
    crate.GetTransform().SetPosition({10.0f, 3.0f, 0.0f});
    BoxCollider& box = crate.AddComponent<BoxCollider>();
    RigidBody* body = nullptr;
    if (c.hasBody)
    {
        body = &crate.AddComponent<RigidBody>();
        body->useGravity = false;
        body->isKinematic = c.kinematic;
        body->Refresh();
    }
    fps->verticaljoystick = 1.0f;
    StepSeconds(0.5f);
    const glm::vec3 velocity = mover->Velocity();
    // Without real walking speed the expected push would be near zero, and the pushed and unpushed
    // cases would look alike.
    ASSERT_GT(glm::length(velocity), 1.0f);

    // Must come after the steps, since walking on the floor updates these flags itself.
    fps->m_CollisionFlags = c.previousFlags;
    MoverHit hit;
    hit.collider = &box;
    hit.object = &crate;
    hit.point = crate.GetTransform().Position();
    fps->OnMoverTouch(hit);
    if (body)
    {
        // The push is an impulse of a tenth of the mover's velocity: at speed 5, a body of mass 2
        // gains 0.5 / 2 = 0.25.
        const glm::vec3 expected = c.pushed ? velocity * 0.1f / body->mass : glm::vec3(0.0f);
        EXPECT_NEAR(glm::distance(body->Velocity(), expected), 0.0f, 1e-3f);
    }
    // For the static case this is the real check: a collider without a body must be passed over
    // without an error.
    EXPECT_TRUE(Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, PushOnTouch,
    ::testing::Values(PushCase{"Dynamic", true, false, CollidedBelow | CollidedSides, true},
                      PushCase{"DynamicWhileOnlyStanding", true, false, CollidedBelow, false},
                      PushCase{"Kinematic", true, true, CollidedSides, false},
                      PushCase{"Static", false, false, CollidedSides, false}),
    [](const auto& info) { return info.param.name; });

} // namespace
