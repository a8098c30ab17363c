/*
 * Runs three small camera helpers, a head bob, a field-of-view kick and a landing dip, inside the
 * test engine. The bob is called directly with a delta time set by hand, while the kick and the
 * dip are sequences started on a plain component and advanced by stepping frames. The results are
 * compared with values worked out by hand.
 */
#include "player/FovKick.h"
#include "player/HeadBob.h"
#include "player/LandingDip.h"

#include "platform/render/Camera.h"
#include "support/EngineFixture.h"

#include <glm/glm.hpp>

using namespace eh;
using namespace eh::test;

namespace
{

class CompanionTest : public EngineFixture
{
protected:
    SceneObject& holder = Spawn("Player");
    Component& owner = holder.AddComponent<Component>();
    SceneObject& cameraObject = holder.AddChild("Camera");
    Camera& camera = cameraObject.AddComponent<Camera>();
};

TEST_F(CompanionTest, HeadBobFollowsTheDefaultCurveAndWraps)
{
    cameraObject.GetTransform().SetLocalPosition({0.1f, 0.7f, 0.2f});
    HeadBob bob;
    bob.Setup(camera, 2.0f);
    GetEngine().time.deltaTime = 0.5f;
    // Speed 1 over 0.5 s with a base interval of 2 advances the cycle by half a key span.
    const float expected[] = {0.0f, 0.5f, 1.0f, 0.5f, 0.0f, -0.5f, -1.0f, -0.5f, 0.0f, 0.5f};
    // The first value is 0, so a call reads the curve before it advances the cycle. Eight calls
    // make a full period; the ninth and tenth repeat the first two and so prove the wrap.
    for (float curveValue : expected)
    {
        const glm::vec3 position = bob.DoHeadBob(1.0f);
        EXPECT_NEAR(position.x, 0.1f + curveValue * 0.33f, 1e-4f);
        EXPECT_NEAR(position.y, 0.7f + curveValue * 0.33f, 1e-4f);
        // The camera starts at z = 0.2, yet the bob returns 0 here: only x and y keep the starting
        // offset.
        EXPECT_EQ(position.z, 0.0f);
    }
}

TEST_F(CompanionTest, FovKickRisesAlongTheCurveAndFallsBackToTheBase)
{
    FovKick kick;
    kick.IncreaseCurve.keys = {{0.0f, 0.0f, 1.0f, 1.0f},
                               {1.0f, 1.0f, 1.0f, 1.0f}}; // a straight line
    kick.Setup(camera);
    owner.StartSequence(kick.FOVKickUp());
    StepSeconds(0.5f);
    // Halfway up the straight line: 60 + 0.5 * 3 = 61.5. The next step runs past the end of the
    // rise, where the value must stay at 63.
    EXPECT_NEAR(camera.fieldOfView, 61.5f, 0.1f);
    StepSeconds(1.0f);
    EXPECT_NEAR(camera.fieldOfView, 63.0f, 0.1f);

    owner.StartSequence(kick.FOVKickDown());
    StepSeconds(1.2f);
    // The comparison is exact, so the fall has to finish on the base value itself and not merely
    // close to it.
    EXPECT_EQ(camera.fieldOfView, 60.0f);
}

TEST_F(CompanionTest, FovKickCancelledStopsWhereItIs)
{
    FovKick kick;
    kick.IncreaseCurve.keys = {{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    kick.Setup(camera);
    owner.StartSequence(kick.FOVKickUp());
    StepSeconds(0.5f);
    kick.Cancel();
    // Read after the cancel. The second that follows would have completed the rise, so any further
    // write by the sequence shows up.
    const float held = camera.fieldOfView;
    StepSeconds(1.0f);
    EXPECT_EQ(camera.fieldOfView, held);
}

TEST_F(CompanionTest, FovKickWithoutACurveCannotBeSetUp)
{
    FovKick kick;
    EXPECT_THROW(kick.Setup(camera), GameError);
}

TEST_F(CompanionTest, LandingDipGoesDownAndBackToZero)
{
    LandingDip dip;
    dip.DipAmount = 0.1f;
    dip.DipDuration = 0.2f;
    owner.StartSequence(dip.DoBobCycle());
    float deepest = 0.0f;
    for (int frame = 0; frame < 30; ++frame)
    {
        Step();
        deepest = std::max(deepest, dip.Offset());
    }
    // The offset is sampled once per frame and the true peak may fall between two samples, hence
    // the wide tolerance. The end has none: it must be exactly zero.
    EXPECT_NEAR(deepest, 0.1f, 0.011f);
    EXPECT_EQ(dip.Offset(), 0.0f);
}

} // namespace
