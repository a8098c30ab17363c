#include "level/ObjectTrigger.h"

#include "level/LevelManager.h"
#include "platform/physics/Collider.h"

void ObjectTrigger::OnTriggerEnter(eh::Collider& other)
{
    // The tag decides, not the player's identity: any collider tagged "Player" counts.
    if (other.Object().tag == "Player" && LevelManager::_instnace->SequnceToPlay == 2)
        LevelManager::_instnace->CuboardCamFun();
}

void ObjectTrigger::Describe(eh::TypeBuilder<Self>&) {}
