#pragma once

#include "player/FovKick.h"
#include "player/HeadBob.h"
#include "player/LandingDip.h"
#include "player/MouseLook.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/List.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/physics/CharacterMover.h"
#include "platform/render/Camera.h"

#include <glm/glm.hpp>

/// The player's first-person character: walks the character mover in physics steps, looks with
/// the stick each frame, plays footsteps, bobs the camera and holds the level's fixed height.
class FirstPersonController : public eh::Component
{
public:
    bool UseLookAt = false;
    bool m_IsWalking = true;
    float m_WalkSpeed = 1.5f;
    float m_RunSpeed = 3.0f;
    float m_RunstepLenghten = 0.7f;
    float m_JumpSpeed = 4.0f;
    float m_StickToGroundForce = 10.0f;
    float m_GravityMultiplier = 2.0f;
    MouseLook m_MouseLook;
    bool m_UseFovKick = false;
    FovKick m_FovKick;
    bool m_UseHeadBob = true;
    HeadBob m_HeadBob;
    LandingDip m_JumpBob;
    float m_StepInterval = 1.5f;
    eh::List<eh::AudioClip> m_FootstepSounds;
    eh::AudioClip m_JumpSound;
    eh::AudioClip m_LandSound;
    eh::Ref<eh::Camera> m_Camera;
    bool m_Jump = false;
    glm::vec2 m_Input{0.0f};
    glm::vec3 m_MoveDir{0.0f};
    eh::Ref<eh::CharacterMover> m_CharacterController;
    int m_CollisionFlags = eh::CollidedNone;
    bool m_PreviouslyGrounded = false;
    glm::vec3 m_OriginalCameraPosition{0.0f};
    float m_StepCycle = 0.0f;
    float m_NextStep = 0.0f;
    bool m_Jumping = false;
    eh::Ref<eh::AudioSource> m_AudioSource;
    float horizontaljoystick = 0.0f;
    float verticaljoystick = 0.0f;

    void Start() override;
    void Update() override;
    void PhysicsStep() override;
    void OnMoverTouch(const eh::MoverHit& hit) override;

    using Self = FirstPersonController;
    static void Describe(eh::TypeBuilder<Self>& t);

private:
    /// Set once the mover first stands on the floor: that first touch is the player being
    /// placed, not a landing, and makes no sound.
    bool placed_ = false;

    void RotateView();
    void HoldLevelHeight();
    /// Returns the speed of this step and updates `m_IsWalking` and `m_Input`.
    float Input();
    glm::vec3 DesiredMove() const;
    void ProgressStepCycle(float speed);
    void UpdateCameraPosition(float speed);
    void PlayFootStepAudio();
    void PlayJumpSound();
    void PlayLandingSound();
    /// The step-cycle speed: the mover's speed plus the input speed, shortened while running.
    float StepSpeed(float speed) const;
    void StopAllSequences();
};
