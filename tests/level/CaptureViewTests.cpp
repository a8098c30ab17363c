#include "level/CaptureView.h"

#include "LevelFixture.h"
#include "platform/ui/Image.h"
#include "support/CaseNames.h"

#include <glm/gtc/quaternion.hpp>

namespace
{

using level_test::ExpectNear;

/// A captured player whose camera carries the capture view, with an enemy that spawns at
/// `kEnemy` and a dark flash image on the interface.
class CaptureViewTest : public level_test::LevelControlsFixture
{
protected:
    static constexpr glm::vec3 kEnemy{4.0f, 0.0f, 6.0f}; // behind, out of sight

    CaptureViewTest()
    {
        camera = &cameraRig->GetComponent<eh::Camera>()->Object();
        cameraRig->GetComponent<eh::Camera>()->fieldOfView = 60.0f;
        view = &cameraRig->AddComponent<CaptureView>();
        view->TurnTime = 0.5f;
        view->FaceHeight = 1.9f;
        view->Zoom = 10.0f;
        view->FlashAt = 0.4f;
        view->FlashAlpha = 0.8f;
        flash = &Spawn("Flash");
        flash->SetActive(false);
        flashImage = &flash->AddComponent<eh::Image>();
        flashImage->color = {0, 0, 0, 0};
        view->Flash = *flash;
        AddSpawner({kEnemy});
        // As in the scenes: set from the start, so that enabling the animator plays the death.
        animator->SetBool("isDead", true);
        level->TimeToLook = 1.0f;
        Step(1);
    }

    /// Looks `pitch` degrees up (negative: down) and is caught; the enemy is found next frame.
    void CaughtLooking(float pitch)
    {
        cameraRig->GetTransform().SetLocalRotation(
            glm::angleAxis(glm::radians(pitch), glm::vec3(1, 0, 0)));
        level->WrongOptionSelected();
        enemy = GetEngine().Scenes().FindWithTag("Enemy");
        ASSERT_NE(enemy, nullptr);
        enemyAnimator = &enemy->AddComponent<eh::Animator>();
        Step(1);
    }

    glm::vec3 ToFace() const
    {
        const glm::vec3 eye = cameraRig->GetTransform().Position();
        return glm::normalize(enemy->GetTransform().Position() + glm::vec3(0, 1.9f, 0) - eye);
    }
    float DegreesOffFace() const
    {
        const float cosine = glm::dot(cameraRig->GetTransform().Forward(), ToFace());
        return glm::degrees(std::acos(std::clamp(cosine, -1.0f, 1.0f)));
    }

    eh::SceneObject* camera = nullptr;
    CaptureView* view = nullptr;
    eh::SceneObject* flash = nullptr;
    eh::Image* flashImage = nullptr;
    eh::SceneObject* enemy = nullptr;
    eh::Animator* enemyAnimator = nullptr;
};

class CaughtLookingAt : public CaptureViewTest, public ::testing::WithParamInterface<float>
{
};

TEST_P(CaughtLookingAt, TheViewEasesToTheFaceOnceTheBodyTurns)
{
    CaughtLooking(GetParam());
    // Until the body turns, the view keeps its own pitch (the body may already lean to the enemy).
    const glm::quat before = cameraRig->GetTransform().LocalRotation();
    StepSeconds(0.9f);
    EXPECT_EQ(cameraRig->GetTransform().LocalRotation(), before);

    StepSeconds(0.2f + 0.15f); // the body has turned, and the view is part way round
    const float partWay = DegreesOffFace();
    EXPECT_GT(partWay, 1.0f);
    StepSeconds(0.5f);
    EXPECT_LT(DegreesOffFace(), 0.1f);
    EXPECT_LT(DegreesOffFace(), partWay);
}

INSTANTIATE_TEST_SUITE_P(FloorAheadCeiling, CaughtLookingAt, ::testing::Values(-75.0f, 0.0f, 70.0f),
                         [](const auto& info)
                         { return "Pitch" + eh::test::Identifier(info.param); });

TEST_F(CaptureViewTest, TheAttackNarrowsTheViewAndDarkensItOnlyJustBeforeTheBlow)
{
    CaughtLooking(-60.0f);
    StepSeconds(2.0f);
    EXPECT_FALSE(flash->ActiveSelf());
    EXPECT_FLOAT_EQ(cameraRig->GetComponent<eh::Camera>()->fieldOfView, 60.0f);

    enemyAnimator->SetBool("isAttacking", true);
    StepSeconds(0.2f);
    EXPECT_TRUE(flash->ActiveSelf());
    EXPECT_FLOAT_EQ(flashImage->color.a, 0.0f) << "the face is seen before it goes dark";
    EXPECT_LT(cameraRig->GetComponent<eh::Camera>()->fieldOfView, 60.0f);
    EXPECT_LT(DegreesOffFace(), 3.0f) << "shaking, but still on the face";

    StepSeconds(0.25f);
    EXPECT_FLOAT_EQ(flashImage->color.a, 0.8f);
    EXPECT_NEAR(cameraRig->GetComponent<eh::Camera>()->fieldOfView, 50.0f, 1e-3f);
}

TEST_F(CaptureViewTest, AfterTheBlowTheDeathFallOwnsTheView)
{
    CaughtLooking(0.0f);
    StepSeconds(2.0f);
    animator->SetEnabled(true); // what the enemy's blow does through PlayDeathAnimation
    const glm::quat local = cameraRig->GetTransform().LocalRotation();
    enemy->GetTransform().SetPosition(kEnemy + glm::vec3(3.0f, 0.0f, 0.0f));
    StepSeconds(0.5f);
    EXPECT_EQ(cameraRig->GetTransform().LocalRotation(), local);
}

TEST_F(CaptureViewTest, AFreePlayerKeepsItsView)
{
    const glm::quat before = cameraRig->GetTransform().Rotation();
    StepSeconds(3.0f);
    EXPECT_EQ(cameraRig->GetTransform().Rotation(), before);
    EXPECT_FALSE(flash->ActiveSelf());
}

} // namespace
