#include "player/FirstPersonController.h"

#include "platform/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneManager.h"

#include <optional>
#include <utility>

namespace
{
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
// The share of the mover's velocity given to a touched body as an impulse.
constexpr float kPushFactor = 0.1f;
// Measured in step-cycle units, like m_StepInterval, not in seconds.
constexpr float kLandingStepPause = 0.5f;

/// The fixed height the level keeps the player at, if it has one.
std::optional<float> LevelHeight(int sceneIndex)
{
    // Scenes without a case return no height, which leaves the player free to rise and fall.
    switch (sceneIndex)
    {
    case 1:
        return -1.08f;
    case 3:
        return -1.0f;
    case 2:
    case 4:
        return 1.0f;
    default:
        return std::nullopt;
    }
}
} // namespace

void FirstPersonController::Describe(eh::TypeBuilder<Self>& t)
{
    t.EH_FIELD(UseLookAt).EH_FIELD(m_IsWalking).EH_FIELD(m_WalkSpeed).EH_FIELD(m_RunSpeed);
    t.EH_FIELD(m_RunstepLenghten).EH_FIELD(m_JumpSpeed).EH_FIELD(m_StickToGroundForce);
    t.EH_FIELD(m_GravityMultiplier)
        .EH_FIELD(m_MouseLook)
        .EH_FIELD(m_UseFovKick)
        .EH_FIELD(m_FovKick);
    t.EH_FIELD(m_UseHeadBob).EH_FIELD(m_HeadBob).EH_FIELD(m_JumpBob).EH_FIELD(m_StepInterval);
    t.EH_FIELD(m_FootstepSounds).MinCount(2).EH_FIELD(m_JumpSound).EH_FIELD(m_LandSound);
    t.EH_FIELD(m_Camera)
        .Optional()
        .EH_FIELD(m_Jump)
        .EH_FIELD(m_Input)
        .EH_FIELD(m_MoveDir)
        .EH_FIELD(m_CharacterController)
        .Optional();
    t.EH_FIELD(m_CollisionFlags).EH_FIELD(m_PreviouslyGrounded).EH_FIELD(m_OriginalCameraPosition);
    t.EH_FIELD(m_StepCycle)
        .EH_FIELD(m_NextStep)
        .EH_FIELD(m_Jumping)
        .EH_FIELD(m_AudioSource)
        .Optional();
    t.EH_FIELD(horizontaljoystick).EH_FIELD(verticaljoystick);
    t.Check(
        [](const FirstPersonController& controller, eh::CheckReport& report)
        {
            if (controller.m_FovKick.IncreaseCurve.Empty())
            {
                report.Problem("m_FovKick", "IncreaseCurve needs at least one key");
            }
        });
}

void FirstPersonController::Start()
{
    m_CharacterController = GetComponent<eh::CharacterMover>();
    // The camera must be found before the lines below, which store its resting position and hand
    // it to the kick, the bob and the look.
    m_Camera = eh::Engine::Get().Scenes().MainCamera();
    m_OriginalCameraPosition = m_Camera->GetTransform().LocalPosition();
    m_FovKick.Setup(*m_Camera);
    m_HeadBob.Setup(*m_Camera, m_StepInterval);
    m_StepCycle = 0.0f;
    // Both values are zero here, so the first movement already crosses the threshold unless a
    // landing moves it first.
    m_NextStep = m_StepCycle / 2.0f;
    m_Jumping = false;
    m_AudioSource = GetComponent<eh::AudioSource>();
    m_MouseLook.Init(GetTransform(), m_Camera->GetTransform());
}

void FirstPersonController::Update()
{
    RotateView();
    // A press lasts one frame, which may have no physics step, so it is kept until a grounded
    // PhysicsStep uses it.
    if (!m_Jump)
    {
        m_Jump = eh::Engine::Get().Input().GetButtonDown("Jump");
    }

    const bool grounded = m_CharacterController->IsGrounded();
    // In the air last frame and on the ground now: a landing.
    if (!m_PreviouslyGrounded && grounded)
    {
        StartSequence(m_JumpBob.DoBobCycle());
        PlayLandingSound();
        m_MoveDir.y = 0.0f;
        m_Jumping = false;
    }
    // Walking off an edge without a jump. Clearing the downward stick force makes the fall start
    // from rest instead of at full sticking speed.
    if (!grounded && !m_Jumping && m_PreviouslyGrounded)
    {
        m_MoveDir.y = 0.0f;
    }
    // Stored after both tests, which compare it with the current state.
    m_PreviouslyGrounded = grounded;

    HoldLevelHeight();
}

void FirstPersonController::RotateView()
{
    if (UseLookAt)
    {
        return;
    }
    m_MouseLook.LookRotation(GetTransform(), m_Camera->GetTransform());
}

void FirstPersonController::HoldLevelHeight()
{
    // Runs after the physics steps of the frame, so jumps and falls never change the height.
    const std::optional<float> height = LevelHeight(eh::Engine::Get().Scenes().ActiveIndex());
    if (!height)
    {
        return;
    }
    eh::Transform& transform = GetTransform();
    const glm::vec3 position = transform.Position();
    transform.SetPosition({position.x, *height, position.z});
}

void FirstPersonController::PhysicsStep()
{
    const float dt = eh::GameTime().deltaTime;
    // Must run before DesiredMove(), which reads the m_Input set here.
    const float speed = Input();
    eh::CharacterMover& mover = *m_CharacterController;
    eh::PhysicsWorld& physics = eh::Engine::Get().Physics();

    eh::RaycastHit hit;
    // Finds the ground below so that its normal can tilt the walking direction along a slope.
    physics.SphereCast(GetTransform().Position(), mover.radius, {0.0f, -1.0f, 0.0f},
                       mover.height / 2.0f, kAllLayers, hit);
    // Normalizing drops the stick's tilt, so a slight push walks as fast as a full one. Only x and
    // z are used below; the vertical speed comes from sticking, jumping or gravity.
    const glm::vec3 desired =
        eh::math::Normalized(eh::math::ProjectOnPlane(DesiredMove(), hit.normal));

    m_MoveDir.x = desired.x * speed;
    m_MoveDir.z = desired.z * speed;

    if (mover.IsGrounded())
    {
        // A steady downward speed holds the mover on the ground over bumps and slopes; a jump
        // replaces it in the same step.
        m_MoveDir.y = -m_StickToGroundForce;
        if (m_Jump)
        {
            m_MoveDir.y = m_JumpSpeed;
            PlayJumpSound();
            m_Jump = false;
            m_Jumping = true;
        }
    }
    else
    {
        // Gravity builds up as velocity from step to step, and Move multiplies by the step time
        // again to get a distance.
        m_MoveDir += physics.Gravity() * m_GravityMultiplier * dt;
    }
    m_CollisionFlags = mover.Move(m_MoveDir * dt);

    // Both calls read the mover's velocity, so they follow Move.
    ProgressStepCycle(speed);
    UpdateCameraPosition(speed);
    m_MouseLook.UpdateCursorLock();
}

float FirstPersonController::Input()
{
    const bool wasWalking = m_IsWalking;
    m_IsWalking = !eh::Engine::Get().Input().GetKey(eh::Key::LeftShift);
    const float speed = m_IsWalking ? m_WalkSpeed : m_RunSpeed;

    m_Input = {horizontaljoystick, verticaljoystick};
    // Limits diagonals: (1, 1) becomes about (0.71, 0.71), while shorter inputs stay as they are.
    if (glm::dot(m_Input, m_Input) > 1.0f)
    {
        m_Input = glm::normalize(m_Input);
    }

    const glm::vec3 velocity = m_CharacterController->Velocity();
    // The kick starts only on a change between walking and running, and only while the player is
    // moving.
    if (m_IsWalking != wasWalking && m_UseFovKick && glm::dot(velocity, velocity) > 0.0f)
    {
        // Cancelling comes before the new kick, which notes the current run count when it begins;
        // the other order could end it too.
        StopAllSequences();
        StartSequence(m_IsWalking ? m_FovKick.FOVKickDown() : m_FovKick.FOVKickUp());
    }
    return speed;
}

glm::vec3 FirstPersonController::DesiredMove() const
{
    const eh::Transform& transform = GetTransform();
    return transform.Forward() * m_Input.y + transform.Right() * m_Input.x;
}

float FirstPersonController::StepSpeed(float speed) const
{
    const float velocity = glm::length(m_CharacterController->Velocity());
    return velocity + speed * (m_IsWalking ? 1.0f : m_RunstepLenghten);
}

void FirstPersonController::ProgressStepCycle(float speed)
{
    const glm::vec3 velocity = m_CharacterController->Velocity();
    if (glm::dot(velocity, velocity) > 0.0f && m_Input != glm::vec2(0.0f))
    {
        m_StepCycle += StepSpeed(speed) * eh::GameTime().deltaTime;
    }
    if (!(m_StepCycle > m_NextStep))
    {
        return;
    }
    // Counted from the current cycle, so any overshoot is dropped. The threshold moves on even
    // when the player is airborne and no sound plays.
    m_NextStep = m_StepCycle + m_StepInterval;
    PlayFootStepAudio();
}

void FirstPersonController::PlayFootStepAudio()
{
    if (!m_CharacterController->IsGrounded())
    {
        return;
    }
    // Entry 0 holds the clip played last, so it is never picked twice in a row.
    const int n = eh::Engine::Get().random.Range(1, m_FootstepSounds.Count());
    m_AudioSource->clip = m_FootstepSounds[n];
    m_AudioSource->PlayOneShot(m_AudioSource->clip);
    // With clips A, B, C and n = 2, C plays and the list becomes C, B, A, which makes A available
    // again.
    std::swap(m_FootstepSounds[n], m_FootstepSounds[0]);
}

void FirstPersonController::PlayJumpSound()
{
    m_AudioSource->clip = m_JumpSound;
    m_AudioSource->Play();
}

void FirstPersonController::PlayLandingSound()
{
    m_AudioSource->clip = m_LandSound;
    m_AudioSource->Play();
    // Delays the next footstep so that it does not follow right on the landing sound.
    m_NextStep = m_StepCycle + kLandingStepPause;
}

void FirstPersonController::UpdateCameraPosition(float speed)
{
    if (!m_UseHeadBob)
    {
        return;
    }
    eh::Transform& camera = m_Camera->GetTransform();
    const eh::CharacterMover& mover = *m_CharacterController;
    glm::vec3 position;
    // Walking on the ground takes the whole position from the bob. Standing or airborne keeps the
    // current x and z and sets the height back to its resting value; the landing dip is subtracted
    // in both cases.
    if (glm::length(mover.Velocity()) > 0.0f && mover.IsGrounded())
    {
        position = m_HeadBob.DoHeadBob(StepSpeed(speed));
        position.y -= m_JumpBob.Offset();
    }
    else
    {
        position = camera.LocalPosition();
        position.y = m_OriginalCameraPosition.y - m_JumpBob.Offset();
    }
    camera.SetLocalPosition(position);
}

void FirstPersonController::OnMoverTouch(const eh::MoverHit& hit)
{
    // Standing on something pushes nothing.
    if (m_CollisionFlags == eh::CollidedBelow)
    {
        return;
    }
    eh::RigidBody* body = hit.collider ? hit.collider->AttachedBody() : nullptr;
    // Scenery without a body and kinematic bodies are not pushed.
    if (!body || body->isKinematic)
    {
        return;
    }
    body->AddForceAtPosition(m_CharacterController->Velocity() * kPushFactor, hit.point,
                             eh::ForceMode::Impulse);
}

// Cancels the landing dip along with the kick, so a change of pace affects both.
void FirstPersonController::StopAllSequences()
{
    m_FovKick.Cancel();
    m_JumpBob.Cancel();
}
