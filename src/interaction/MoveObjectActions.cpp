/*
 * Carries out the outcomes of an interaction: flipping the object's open flag in its animator,
 * hiding panels, switching cameras, playing sounds, and ending in a win or a capture.
 * PerformFunction and DoNothing are opposite outcomes that both mark the scenario as played. Most
 * other methods are single steps passed on to the level, inventory, panel or audio objects, which
 * must exist by then.
 */
#include "interaction/MoveObjectController.h"

#include "inventory/InventoryManager.h"
#include "level/LevelManager.h"
#include "level/ScenarioManager.h"
#include "level/UIController.h"
#include "player/FirstPersonController.h"
#include "services/AudioManager.h"

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"

namespace
{
// Index of the scene to which the held item rule is limited, compared with the scene manager's
// active index.
constexpr int kHeldItemScene = 3;
}

// Runs GenericFunc the first time this is called with CurrentItem set in that scene.
// isGenericPlayed then blocks repeats, so the controller is not frozen again by later calls.
void MoveObjectController::ApplyHeldItemRule()
{
    if (Level().CurrentItem && eh::Engine::Get().Scenes().ActiveIndex() == kHeldItemScene &&
        !isGenericPlayed)
    {
        GenericFunc();
        isGenericPlayed = true;
    }
}

void MoveObjectController::ToggleOpenFlag()
{
    // The present value is read first and written back inverted: false becomes true, and the next
    // call turns it to false again.
    const bool open = anim->GetBool(animBoolNameNum);
    anim->SetEnabled(true);
    anim->SetBool(animBoolNameNum, !open);
}

void MoveObjectController::SetPlayerControllerEnabled(bool enabled)
{
    // Only the component is switched; the player object itself stays active.
    Level().FpsPlayer->Require<FirstPersonController>().SetEnabled(enabled);
}

void MoveObjectController::Capture()
{
    Level().WrongOptionSelected();
}

// The open flag is inverted only for a door or a cupboard, and only these hide the panel. Any
// other kind just gets its animator enabled. A door also shows the win panel, so opening it wins
// the level.
void MoveObjectController::PerformFunction()
{
    isScenarioPlayed = true;
    eh::Log::Info("performed");
    const bool open = anim->GetBool(animBoolNameNum);
    anim->SetEnabled(true);
    if (ObjectType == MoveObjects::Door)
    {
        anim->SetBool(animBoolNameNum, !open);
        panel->SetActive(false);
        UIController::Instance->LevelWinPannel->SetActive(true);
    }
    if (ObjectType == MoveObjects::Cuboard)
    {
        anim->SetBool(animBoolNameNum, !open);
        panel->SetActive(false);
    }
}

// The capture is raised within this call, and the losing sequence is started after it.
void MoveObjectController::DoNothing()
{
    isScenarioPlayed = true;
    eh::Log::Info("nothing");
    panel->SetActive(false);
    Capture();
    StartSequence(waitAndShowloosePannel());
}

// Unlike PerformFunction, this flips the flag for every kind, leaves isScenarioPlayed alone and
// hides OpenPannel instead of panel.
void MoveObjectController::OpenObjectFunc()
{
    eh::Log::Info("performed");
    ToggleOpenFlag();
    OpenPannel->SetActive(false);
}

void MoveObjectController::GenericFunc()
{
    ApplyLayout(false);
    Level().isFreezeController = true;
}

void MoveObjectController::ShowWinPannel()
{
    UIController::Instance->LevelWinPannel->SetActive(true);
}

void MoveObjectController::MoveCamBack()
{
    Level().MoveCuboardCamBack();
}

void MoveObjectController::ShowVentCam()
{
    LevelManager& level = Level();
    // Swaps camera entry 0 for entry 1, so the level needs at least two entries in OtherCamers.
    level.OtherCamers[0]->SetActive(false);
    level.OtherCamers[1]->SetActive(true);
    UIController::Instance->LevelWinPannel->SetActive(true);
}

void MoveObjectController::ActiveMould()
{
    // Scenario1 takes entry 0 and any other scenario takes entry 1, so the list needs two entries
    // to serve them all.
    const bool firstScenario = Scenarios().ScenarioType == ScenarioManager::Scenario::Scenario1;
    ObjectsToEnable[firstScenario ? 0 : 1]->SetActive(true);
}

void MoveObjectController::PlayerCapture()
{
    Capture();
}

void MoveObjectController::ShowWonkyCode()
{
    SecondaryObject->SetActive(true);
}

void MoveObjectController::EnablePlayerController()
{
    SetPlayerControllerEnabled(true);
}

void MoveObjectController::EnableParentAnimator()
{
    eh::SceneObject* parent = Object().Parent();
    // A root object has no parent. The exception names this object's path, so the scene can be
    // corrected from the message.
    if (!parent)
    {
        throw eh::MissingReference("parent of " + Object().Path());
    }
    parent->Require<eh::Animator>().SetEnabled(true);
}

void MoveObjectController::playLockerSound()
{
    AudioManager::_instnace->playLockerSound();
}

void MoveObjectController::playkeyFoundSound()
{
    AudioManager::_instnace->playKeyFoundSound();
}

void MoveObjectController::playkeyInsideSound()
{
    AudioManager::_instnace->playKeyInsideSound();
}

void MoveObjectController::playDoorSound()
{
    AudioManager::_instnace->playDoorOpenSound();
}

void MoveObjectController::playBookSound()
{
    AudioManager::_instnace->playBookSound();
}

void MoveObjectController::playFireExtingusher()
{
    AudioManager::_instnace->playFireExtingusherSound();
}

void MoveObjectController::playChairSound()
{
    AudioManager::_instnace->PlayChairSound();
}

void MoveObjectController::PlayerKey()
{
    // The key is a flag on the level. GenericObjects reads it when the player enters the trigger
    // of a Door or Door2.
    Level().HasKey = true;
}

void MoveObjectController::RemoveAt(int index)
{
    Inventory().RemoveItem(index);
}

void MoveObjectController::RemoveVen()
{
    Vent->SetActive(false);
}
