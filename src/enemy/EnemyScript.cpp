#include "enemy/EnemyScript.h"

#include "level/LevelManager.h"
#include "level/UIController.h"
#include "services/AudioManager.h"

#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/SceneManager.h"

#include <glm/glm.hpp>

namespace
{
constexpr float kWaitBeforeChase = 2.0f;
} // namespace

void EnemyScript::Describe(eh::TypeBuilder<Self>& t)
{
    t.EH_FIELD(MovSpeed)
        .EH_FIELD(_stoppingDistance)
        .EH_FIELD(_animator)
        .Optional()
        .EH_FIELD(Target)
        .Optional()
        .EH_FIELD(_navMeshAgent)
        .Optional();
    t.EH_OP(PlayerHit).EH_OP(startMoving);
}

void EnemyScript::Wake()
{
    _animator = GetComponent<eh::Animator>();
    _navMeshAgent = GetComponent<eh::NavAgent>();
    Target = eh::Engine::Get().Scenes().FindWithTag("Player");
    _navMeshAgent->speed = MovSpeed;
    _navMeshAgent->stoppingDistance = _stoppingDistance;
}

void EnemyScript::Start()
{
    Invoke("startMoving", kWaitBeforeChase);
}

void EnemyScript::startMoving()
{
    _animator->SetBool("isWalking", true);
    isWalking = true;
}

void EnemyScript::Update()
{
    if (!isWalking)
    {
        return;
    }
    const glm::vec3 target = Target->GetTransform().Position();
    _navMeshAgent->SetDestination(target);
    // The agent stops on the path left to the mesh point nearest the player, which can lie a
    // little further than the stopping distance from the player's feet (beside furniture, or the
    // mesh's height above the floor): an enemy that has stopped strikes from where it stands.
    if (glm::distance(GetTransform().Position(), target) > _stoppingDistance &&
        !_navMeshAgent->Arrived())
    {
        return;
    }
    // Repeats every frame in range; the attack animation's event ends the level.
    _animator->SetBool("isAttacking", true);
    Object().Require<eh::AudioSource>().SetEnabled(false);
    AudioManager::_instnace->AlarmSound->Stop();
}

void EnemyScript::PlayerHit()
{
    LevelManager::_instnace->PlayDeathAnimation();
    UIController::Instance->LevelLoosePannel->SetActive(true);
    AudioManager::_instnace->playScreamSound();
}
