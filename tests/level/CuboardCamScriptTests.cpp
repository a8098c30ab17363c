#include "level/CuboardCamScript.h"

#include "LevelFixture.h"
#include "support/CaseNames.h"

#include <glm/glm.hpp>

namespace
{

using level_test::ExpectNear;

struct GlideCase
{
    float movSpeed;
    float frameSeconds;
    // The product of the two values above, capped at 1: 25 * 0.02 gives 0.5, while 500 * 0.02
    // gives 10 and counts as 1.
    float expectedFraction;
};

class CuboardCamGlide : public level_test::LevelRigFixture,
                        public ::testing::WithParamInterface<GlideCase>
{
protected:
    CuboardCamGlide()
    {
        endPoint = &Spawn("EndPoint");
        endPoint->GetTransform().SetPosition(kEnd);
        cupboard = &Spawn("Cupboard");
        cupboard->GetTransform().SetPosition({0.0f, 1.0f, -10.0f});
        // The level must hold both references before SpawnCamera, because the script already has
        // its end point when AddComponent returns.
        level->CuboardCamEndPoint = *endPoint;
        level->CuboardGameObj = *cupboard;
        Step(1);
    }

    CuboardCamScript& SpawnCamera(float movSpeed)
    {
        eh::SceneObject& camera = Spawn("CupboardCam");
        camera.GetTransform().SetPosition(kStart);
        CuboardCamScript& script = camera.AddComponent<CuboardCamScript>();
        script.MovSpeed = movSpeed;
        return script;
    }

    static constexpr glm::vec3 kStart{0.0f, 1.6f, 0.0f};
    static constexpr glm::vec3 kEnd{0.0f, 2.6f, -4.0f};
    eh::SceneObject* endPoint = nullptr;
    eh::SceneObject* cupboard = nullptr;
};

TEST_P(CuboardCamGlide, CoversTheClampedFractionOfTheRemainingDistanceEachFrame)
{
    const GlideCase& c = GetParam();
    CuboardCamScript& script = SpawnCamera(c.movSpeed);
    EXPECT_EQ(script.EndPointObj.Get(), &endPoint->GetTransform());

    // Frame takes the case's own length, where Step would use the fixture's fixed one.
    GetEngine().Frame(c.frameSeconds);

    // After one frame the distance left was still the whole way, (0, 1, -4). With fraction 0.5 the
    // camera stands at (0, 2.1, -2).
    ExpectNear(script.GetTransform().Position(), kStart + (kEnd - kStart) * c.expectedFraction);
}

INSTANTIATE_TEST_SUITE_P(
    Factors, CuboardCamGlide,
    ::testing::Values(GlideCase{2.0f, 0.02f, 0.04f}, GlideCase{25.0f, 0.02f, 0.5f},
                      GlideCase{50.0f, 0.02f, 1.0f}, GlideCase{500.0f, 0.02f, 1.0f}),
    [](const auto& info) { return "Speed" + eh::test::Identifier(info.param.movSpeed); });

// This test has no parameter although it shares the parameterised fixture, so GetParam must not be
// called in it.
TEST_F(CuboardCamGlide, GlidesBackToTheCloseUpAnchorLookingAtTheCupboard)
{
    // Fast enough to arrive in a single frame, so the direction can be checked from the anchor's
    // position.
    CuboardCamScript& script = SpawnCamera(500.0f);
    script.canMove = false;

    Step(1);

    const eh::Transform& camera = script.GetTransform();
    ExpectNear(camera.Position(), closeUpAnchor->GetTransform().Position());
    ExpectNear(camera.Forward(), glm::normalize(cupboard->GetTransform().Position() -
                                                closeUpAnchor->GetTransform().Position()));
}

} // namespace
