#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/nav/NavAgent.h"

/// The enemy: waits two seconds after it appears, then chases the player on the navigation mesh
/// and attacks within its stopping distance. Its attack animation calls `PlayerHit`.
class EnemyScript : public eh::Component
{
public:
    float MovSpeed = 1.5f;
    float _stoppingDistance = 1.2f;
    eh::Ref<eh::Animator> _animator;
    eh::Ref<eh::SceneObject> Target;
    eh::Ref<eh::NavAgent> _navMeshAgent;

    void Wake() override;
    void Start() override;
    void Update() override;

    /// Ends the level: the player's death animation, the lose panel and the scream.
    void PlayerHit();

    using Self = EnemyScript;
    static void Describe(eh::TypeBuilder<Self>& t);

private:
    /// Reached through the delayed call "startMoving".
    void startMoving();

    bool isWalking = false;
};
