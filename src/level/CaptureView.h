#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

#include <glm/gtc/quaternion.hpp>

/// On the player's camera: the capture as the player sees it. Once the level turns the player's
/// body to the enemy, the view eases from wherever it looked (the floor, the ceiling) to the
/// enemy's face; while the enemy attacks, the view narrows, shakes and goes dark under `Flash`.
/// Presentation only: the level's capture steps and the enemy's blow keep their own timing.
class CaptureView : public eh::Component
{
public:
    float TurnTime = 0.7f;          ///< seconds to turn the view to the face
    float FaceHeight = 1.9f;        ///< metres above the enemy's feet
    float Zoom = 12.0f;             ///< degrees taken off the field of view while attacked
    float ShakeAngle = 1.5f;        ///< degrees
    eh::Ref<eh::SceneObject> Flash; ///< a full-screen image, dark
    float FlashAlpha = 0.85f;
    float FlashAt = 0.45f; ///< seconds into the attack when the view is darkest, and closest

    void Start() override;
    void Update() override;

    using Self = CaptureView;
    static void Describe(eh::TypeBuilder<Self>& t);

private:
    void TurnToFace(eh::Transform& enemy);
    void Strike(eh::SceneObject& enemy);

    float baseFieldOfView_ = 60.0f;
    float turning_ = -1.0f; ///< seconds since the turn began; negative before it
    float attacked_ = -1.0f;
    glm::quat from_{1.0f, 0.0f, 0.0f, 0.0f};
};
