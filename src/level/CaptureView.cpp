#include "level/CaptureView.h"

#include "level/LevelManager.h"
#include "level/ViewShake.h"
#include "platform/Engine.h"
#include "platform/anim/Animator.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kFlashRise = 0.12f; ///< seconds the dark flash takes to come down

/// Slow out, fast through the middle, slow in: the head whips round and settles.
float EaseInOut(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}
} // namespace

void CaptureView::Start()
{
    baseFieldOfView_ = Object().Require<eh::Camera>().fieldOfView;
}

void CaptureView::Update()
{
    LevelManager& level = *LevelManager::_instnace;
    if (!level.isPlayerCaptured || !level.EnemyPlayer || level.TimeToLook > 0.0f)
        return;
    // Once the blow lands the death fall (the player's animator, enabled by it) owns the view; it
    // falls from where the face was.
    if (level.FpsPlayer->Require<eh::Animator>().IsEnabled())
        return;
    TurnToFace(*level.EnemyPlayer);
    Strike(level.EnemyPlayer->Owner());
}

void CaptureView::TurnToFace(eh::Transform& enemy)
{
    eh::Transform& view = GetTransform();
    if (turning_ < 0.0f)
    {
        turning_ = 0.0f;
        from_ = view.Rotation();
    }
    turning_ += eh::GameTime().deltaTime;
    const glm::vec3 face = enemy.Position() + glm::vec3(0.0f, FaceHeight, 0.0f);
    const glm::vec3 toFace = face - view.Position();
    if (glm::length(toFace) < 1e-3f)
        return;
    const glm::quat facing = eh::math::LookRotation(toFace);
    view.SetRotation(glm::slerp(from_, facing, EaseInOut(turning_ / std::max(TurnTime, 1e-3f))));
}

void CaptureView::Strike(eh::SceneObject& enemy)
{
    const eh::Animator* animator = enemy.GetComponent<eh::Animator>();
    if (!animator || !animator->GetBool("isAttacking"))
        return;
    attacked_ = std::max(attacked_, 0.0f) + eh::GameTime().deltaTime;
    const float closing = EaseInOut(attacked_ / std::max(FlashAt, 1e-3f));
    Object().Require<eh::Camera>().fieldOfView = baseFieldOfView_ - Zoom * closing;
    // A shake that grows as it closes in, from fixed frequencies so runs repeat exactly.
    eh::Transform& view = GetTransform();
    view.SetRotation(view.Rotation() * ViewShake::Wobble(attacked_, ShakeAngle * closing));
    if (Flash)
    {
        Flash->SetActive(true);
        // Dark in the last moment before the blow, not before: the face must be seen first.
        const float flash = std::clamp((attacked_ - FlashAt) / kFlashRise + 1.0f, 0.0f, 1.0f);
        Flash->Require<eh::Image>().color.a = FlashAlpha * flash;
    }
}

void CaptureView::Describe(eh::TypeBuilder<Self>& t)
{
    t.EH_FIELD(TurnTime)
        .EH_FIELD(FaceHeight)
        .EH_FIELD(Zoom)
        .EH_FIELD(ShakeAngle)
        .EH_FIELD(Flash)
        .Required();
    t.EH_FIELD(FlashAlpha).EH_FIELD(FlashAt);
}
