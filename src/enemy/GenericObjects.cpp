#include "enemy/GenericObjects.h"

#include "inventory/InventoryManager.h"
#include "level/LevelManager.h"
#include "level/UIController.h"
#include "services/AudioManager.h"
#include "services/EffectManager.h"

#include "platform/Engine.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/SceneManager.h"

#include <glm/gtc/quaternion.hpp>

namespace
{
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};
} // namespace

void GenericObjects::Describe(eh::TypeBuilder<Self>& t)
{
    t.EH_FIELD(Speed)
        .EH_FIELD(ObjToenable)
        .Optional()
        .EH_FIELD(musicBoxSpeed)
        .EH_FIELD(MusicBoxWindTime);
    t.EH_FIELD(objectToMove)
        .Optional()
        .EH_FIELD(FeedingEffect)
        .Optional()
        .EH_FIELD(DestroyTime)
        .EH_FIELD(ObjectType);
    t.EH_OP(PlayerWin).EH_OP(PlayCuboardSound).EH_OP(playerCapture).EH_OP(TurnOnFeedingEffect);
    t.EH_OP(TurnOffFeedingEffect).EH_OP(ShowLoosePannel).EH_OP(EnableObject);
    t.Check(
        [](const GenericObjects& object, eh::CheckReport& report)
        {
            if (object.ObjectType == GenericObjectTypes::MusicBox && !object.objectToMove)
            {
                report.Problem("objectToMove", "a music box needs the part that turns");
            }
        });
}

void GenericObjects::Update()
{
    switch (ObjectType)
    {
    case GenericObjectTypes::MusicBox:
        RunMusicBox();
        break;
    case GenericObjectTypes::fan:
        TurnFan();
        break;
    default:
        break;
    }
}

void GenericObjects::RunMusicBox()
{
    const float dt = eh::GameTime().deltaTime;
    // The field is its own countdown: from the default 10 it reaches zero once the frame times add
    // up to 10, and it goes on falling after that.
    MusicBoxWindTime -= dt;
    if (MusicBoxWindTime <= 0.0f)
    {
        // Run down: it releases the enemy once and turns no more.
        if (!notCapture)
        {
            playerCapture();
            // Despite its name, the flag turns true once the capture has been made, which keeps
            // later frames from repeating it.
            notCapture = true;
        }
        return;
    }
    objectToMove->GetTransform().Rotate(kUp, musicBoxSpeed * dt);
}

void GenericObjects::TurnFan()
{
    GetTransform().Rotate(kUp, Speed * eh::GameTime().deltaTime);
}

void GenericObjects::OnCollisionEnter(const eh::Collision& collision)
{
    // The object is tested before its tag is read, because a collision can come without one.
    if (ObjectType != GenericObjectTypes::bulb || !collision.object ||
        collision.object->tag != "Floor")
    {
        return;
    }
    eh::SceneManager& scenes = eh::Engine::Get().Scenes();
    // Uses the first entry of EffectList, which must therefore exist. The effect is a separate
    // copy placed where the bulb is, so it does not go with the bulb destroyed next.
    scenes.Copy(*EffectManager::_instance->EffectList[0], GetTransform().Position(),
                glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    scenes.Destroy(Object());
}

void GenericObjects::OnTriggerEnter(eh::Collider& other)
{
    if (other.Object().tag != "Player")
    {
        return;
    }
    OpenOnEntry();
}

void GenericObjects::OpenOnEntry()
{
    // A cupboard opens unconditionally, Door and Door2 need the key, and DoorL2 needs the cutter.
    // Without the item nothing changes, and the next entry tests again.
    switch (ObjectType)
    {
    case GenericObjectTypes::Cuboard:
        EnableOwnAnimator();
        break;
    case GenericObjectTypes::Door:
        if (LevelManager::_instnace->HasKey)
        {
            EnableOwnAnimator();
            // The entry to hide differs by kind: 1 for Door, 0 for Door2 and DoorL2. Both key
            // doors also switch on camera entry 2, so OtherCamers must hold at least three
            // entries.
            InventoryManager::_instance->UseableItems[1]->SetActive(false);
            LevelManager::_instnace->OtherCamers[2]->SetActive(true);
        }
        break;
    case GenericObjectTypes::Door2:
        if (LevelManager::_instnace->HasKey)
        {
            LevelManager::_instnace->OtherCamers[2]->SetActive(true);
            EnableOwnAnimator();
            InventoryManager::_instance->UseableItems[0]->SetActive(false);
        }
        break;
    case GenericObjectTypes::DoorL2:
        if (LevelManager::_instnace->hasCutter)
        {
            InventoryManager::_instance->UseableItems[0]->SetActive(false);
            EnableOwnAnimator();
        }
        break;
    default:
        break;
    }
}

void GenericObjects::EnableOwnAnimator()
{
    // No animator parameter is set: whatever the animator plays once it is enabled is the opening
    // movement.
    Object().Require<eh::Animator>().SetEnabled(true);
}

void GenericObjects::PlayerWin()
{
    UIController::Instance->LevelWinPannel->SetActive(true);
}

void GenericObjects::PlayCuboardSound()
{
    AudioManager::_instnace->playCuboardOpenSound();
}

void GenericObjects::playerCapture()
{
    eh::Log::Error("working");
    // A capture takes the same route through the level as a wrong choice in MoveObjectController.
    LevelManager::_instnace->WrongOptionSelected();
}

void GenericObjects::TurnOnFeedingEffect()
{
    FeedingEffect->SetActive(true);
    FeedingEffect->Require<eh::ParticleEffect>().Play();
}

void GenericObjects::TurnOffFeedingEffect()
{
    FeedingEffect->SetActive(false);
    FeedingEffect->Require<eh::ParticleEffect>().Stop();
}

void GenericObjects::ShowLoosePannel()
{
    UIController::Instance->LevelLoosePannel->SetActive(true);
}

void GenericObjects::EnableObject()
{
    ObjToenable->SetActive(true);
}
