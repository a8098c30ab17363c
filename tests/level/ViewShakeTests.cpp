/*
 * Checks how a ViewJolt reaches the ViewShake on a camera and how the resulting turn grows, fades
 * and ends. The fixture sets up two shaking cameras and one source, and the tests read the
 * rotation in the camera's shake field as an angle. Since that angle changes from frame to frame,
 * Peak steps through half a second and keeps the largest value. A still picture is compared with
 * the exact identity rotation.
 */
#include "level/ViewJolt.h"
#include "level/ViewShake.h"

#include "GameTypes.h"
#include "platform/render/Camera.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <cmath>

namespace
{

/// Degrees a rotation turns by.
float Degrees(const glm::quat& q)
{
    // A unit quaternion's w is the cosine of half the angle, so w 0.7071 gives 90 degrees. The
    // absolute value is needed because q and -q are the same rotation, and the clamp because
    // rounding can push w just above 1, where acos returns NaN.
    return glm::degrees(2.0f * std::acos(std::clamp(std::abs(q.w), 0.0f, 1.0f)));
}

/// The main camera at the origin and an inactive close-up above it, both shaking, and a pane
/// of glass that jolts them: 1.5 degrees within a metre, nothing from 8 m.
class ViewShakeTest : public eh::test::EngineFixture
{
protected:
    ViewShakeTest()
    {
        RegisterAllTypes();
        eh::SceneObject& main = Spawn("MainCamera");
        main.tag = "MainCamera";
        mainCamera = &main.AddComponent<eh::Camera>();
        mainShake = &main.AddComponent<ViewShake>();
        closeUp = &Spawn("DrawerCam");
        // Switched off before its components are added, so the close-up takes no part until a test
        // activates it.
        closeUp->SetActive(false);
        closeUpCamera = &closeUp->AddComponent<eh::Camera>();
        closeUpCamera->depth = 1;
        closeUp->AddComponent<ViewShake>();
        glass = &Spawn("Glass");
        jolt = &glass->AddComponent<ViewJolt>();
        jolt->Strength = 1.5f;
        jolt->Range = 8.0f;
        Step(1);
    }

    /// The strongest turn of `camera`'s picture over the next half second.
    float Peak(const eh::Camera& camera)
    {
        float peak = 0.0f;
        for (int frame = 0; frame < 30; ++frame)
        {
            Step(1);
            peak = std::max(peak, Degrees(camera.shake));
        }
        return peak;
    }

    // Borrowed pointers: the objects come from Spawn and AddComponent, and the fixture never
    // deletes them.
    eh::Camera* mainCamera = nullptr;
    ViewShake* mainShake = nullptr;
    eh::SceneObject* closeUp = nullptr;
    eh::Camera* closeUpCamera = nullptr;
    eh::SceneObject* glass = nullptr;
    ViewJolt* jolt = nullptr;
};

TEST_F(ViewShakeTest, AJoltShakesThePictureButNotTheAimAndDiesAway)
{
    // Aim and frustum are recorded before the jolt, to be compared while the picture is turned.
    const glm::vec3 aim = mainCamera->ViewportPointToWorld({0.5f, 0.5f, 1.0f});
    const eh::Frustum seen = mainCamera->ViewFrustum();
    glass->GetTransform().SetPosition({0.0f, 0.0f, -0.5f});
    jolt->Jolt();
    Step(2);
    EXPECT_GT(Degrees(mainCamera->shake), 0.3f);
    // The shake shows up in the view matrix alone, which no longer equals the inverse of the
    // camera's transform.
    EXPECT_NE(mainCamera->View(), glm::inverse(mainCamera->GetTransform().LocalToWorld()));
    // The focus ray, the body and what counts as visible stay where they were.
    EXPECT_EQ(mainCamera->ViewportPointToWorld({0.5f, 0.5f, 1.0f}), aim);
    EXPECT_EQ(mainCamera->GetTransform().Rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(mainCamera->ViewFrustum().planes, seen.planes);
    StepSeconds(mainShake->Duration);
    EXPECT_EQ(mainCamera->shake, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) << "still, once it is over";
}

TEST_F(ViewShakeTest, AJoltWeakensWithDistanceAndIsNotFeltOutOfRange)
{
    const struct
    {
        float metres;
        float low;
        // The middle row is halfway between 1 m and 8 m, where a straight-line fade would give
        // 0.75 of the 1.5 degrees, inside its band. The last row lies beyond the range and must
        // give exactly zero.
        float high;
    } cases[] = {{0.5f, 1.2f, 1.5f}, {4.5f, 0.55f, 0.8f}, {8.5f, 0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.metres);
        // Lets the previous case's shake run out, so that it cannot raise the next peak.
        StepSeconds(1.0f);
        glass->GetTransform().SetPosition({c.metres, 0.0f, 0.0f});
        jolt->Jolt();
        const float peak = Peak(*mainCamera);
        EXPECT_GE(peak, c.low);
        EXPECT_LE(peak, c.high);
    }
}

TEST_F(ViewShakeTest, AWeakerJoltDoesNotCutAStrongOneShortAndNoneExceedsTheLimit)
{
    mainShake->MaxAngle = 2.0f;
    // A jolt of 5 degrees is far above the limit of 2, so the peak measured below shows whether
    // the limit holds.
    mainShake->Jolt(5.0f);
    Step(6);
    const float strong = Degrees(mainCamera->shake);
    mainShake->Jolt(0.2f);
    EXPECT_LE(Peak(*mainCamera), 2.0f);
    EXPECT_GT(strong, 0.5f);
    StepSeconds(mainShake->Duration);
    EXPECT_EQ(mainCamera->shake, glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
        << "the weak jolt did not start the shake again";
}

TEST_F(ViewShakeTest, ACloseUpOnScreenShakesAndTheMainViewStaysStill)
{
    closeUp->SetActive(true);
    Step(1);
    jolt->Jolt();
    EXPECT_GT(Peak(*closeUpCamera), 1.0f);
    EXPECT_EQ(mainCamera->shake, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

TEST_F(ViewShakeTest, AShatteringCopyJoltsAsItAppears)
{
    eh::SceneObject& shards = Spawn("GlassShards");
    shards.SetActive(false);
    ViewJolt& onAppear = shards.AddComponent<ViewJolt>();
    // Set while the object is inactive, so the later activation alone sets off the jolt; Jolt is
    // not called here.
    onAppear.JoltOnEnable = true;
    Step(1);
    EXPECT_EQ(mainCamera->shake, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    shards.SetActive(true);
    EXPECT_GT(Peak(*mainCamera), 1.0f);
}

} // namespace
