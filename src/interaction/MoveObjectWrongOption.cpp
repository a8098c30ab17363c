/*
 * Plays out the wrong answer to an object's choice. WrongOption does the steps common to all
 * objects, then picks a table by object type, and the table starts that object's own reaction.
 * Some reactions end in Capture, at once or at the end of a sequence, while others only change the
 * scene or the inventory. The panel is hidden last, by a sequence that runs alongside whatever the
 * table started.
 */
#include "interaction/MoveObjectController.h"

#include "enemy/GenericObjects.h"
#include "inventory/InventoryManager.h"
#include "level/LevelManager.h"
#include "level/LevelRun.h"
#include "level/ScenarioManager.h"
#include "services/AudioManager.h"

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"

namespace
{
using Kind = MoveObjectController::MoveObjects;
using Scenario = ScenarioManager::Scenario;

constexpr int kMagazineStep = 3;
constexpr int kWrongSound = 1;

// Both ends are included. The test compares enumerator order, so moving or inserting a value in
// MoveObjects can change which table an object reaches.
bool InRange(Kind kind, Kind first, Kind last)
{
    return kind >= first && kind <= last;
}
} // namespace

void MoveObjectController::WrongOption()
{
    LevelRun::RecordChoice(Object().name, false);
    CloseChoiceButtons();
    isScenarioPlayed = true;
    canInteract = false;
    // Switched on before the tables run, because several of their cases set flags on this
    // animator.
    anim->SetEnabled(true);
    ScenarioManager& scenarios = Scenarios();
    // Only the first deciding choice sets the scenario: Chair gives Scenario2 and Magzine gives
    // Scenario1. A later choice finds it set and leaves it, and other objects leave it at
    // noScenario.
    if (scenarios.ScenarioType == Scenario::noScenario)
    {
        if (ObjectType == Kind::Chair)
        {
            scenarios.ScenarioType = Scenario::Scenario2;
        }
        else if (ObjectType == Kind::Magzine)
        {
            scenarios.ScenarioType = Scenario::Scenario1;
        }
    }
    if (InRange(ObjectType, Kind::Chair, Kind::Trolley) || ObjectType == Kind::Safe)
    {
        PlayWrongFirstTable();
    }
    if (InRange(ObjectType, Kind::DisplayCabinet, Kind::Candle))
    {
        PlayWrongSecondTable();
    }
    if (InRange(ObjectType, Kind::Fan, Kind::Lamp))
    {
        PlayWrongThirdTable();
    }
    // The cupboard has no table; its single reaction is called directly.
    if (ObjectType == Kind::Cuboard)
    {
        PlayWrongCupboard();
    }
    StartSequence(WrongOptionPannelHide());
}

void MoveObjectController::PlayWrongFirstTable()
{
    // Read the level state at the step that uses it, so the steps before a failure stay done.
    switch (ObjectType)
    {
    case Kind::Chair:
        Capture();
        break;
    case Kind::Aquarium:
        Level().OverlayPannel->SetActive(true);
        Capture();
        break;
    case Kind::Magzine:
        // AddItem starts a two-second timer that hides the item, so the object activated next is
        // seen briefly before it remains only as a slot picture. The hand object follows from
        // WrongOptionPannelHide after half a second.
        Inventory().AddItem(ThirdObject);
        ThirdObject->SetActive(true);
        Scenarios().ScenarioPlayed = kMagazineStep;
        for (const auto& hidden : ObjectToHide)
        {
            hidden->SetActive(false);
        }
        PlaySound(kWrongSound);
        break;
    case Kind::FirePlace:
        ThirdObject->SetActive(false);
        Capture();
        break;
    case Kind::Picture:
        // The flag is set after 0.3 seconds and Capture comes at about 0.6, from within the
        // sequence.
        StartSequence(waitAndPlayWrongAnimation(0.3f));
        break;
    case Kind::Drawer:
        Inventory().UseableItems[1]->SetActive(false);
        StartSequence(WaitAndPlayAnimation(1.0f));
        break;
    case Kind::Shelve:
        StartSequence(waitAndPlayShelveAnimation(0.5f));
        break;
    case Kind::Knife:
        // Three timers overlap here: the flag flips at 0.2 seconds, the hand object shows at 1.0
        // and the added item is hidden at 2.0. hasCutter does not wait for them and is true at
        // once.
        StartSequence(WaitAndPlayAnimation(0.2f));
        Inventory().AddItem(SecondaryObject);
        StartSequence(waitAndActiveGameObject(Inventory().UseableItems[0], 1.0f));
        Level().hasCutter = true;
        break;
    case Kind::Papers:
        anim->SetBool("isOpen_Obj_2", true);
        Capture();
        break;
    case Kind::Trolley:
        SecondaryObject->Require<eh::Animator>().Play("DrawerFallAnimation");
        Capture();
        break;
    case Kind::Safe:
        AudioManager::_instnace->playAlarmSound();
        Capture();
        break;
    default:
        break;
    }
}

void MoveObjectController::PlayWrongSecondTable()
{
    switch (ObjectType)
    {
    case Kind::DisplayCabinet:
        eh::Log::Info("Display Cabinet");
        anim->SetBool("isOpen_Obj_2", true);
        Capture();
        break;
    case Kind::Selection:
        anim->SetBool("keymouldPick", true);
        PlaySound(kWrongSound);
        StartSequence(waitAndHideOtherCams(0.5f));
        Capture();
        break;
    case Kind::Curtains:
        StartSequence(waitAndPlayWrongAnimation(0.2f));
        break;
    case Kind::Aluminiumfoil:
        Capture();
        Object().Require<eh::BoxCollider>().SetEnabled(false);
        break;
    case Kind::Candle:
        Capture();
        break;
    default:
        break;
    }
}

// Of these objects only Comic leads to Capture, about two seconds later through its sequence.
void MoveObjectController::PlayWrongThirdTable()
{
    switch (ObjectType)
    {
    case Kind::Fan:
    {
        eh::Ref<eh::SceneObject> closeUp = Level().OtherCamers[1];
        closeUp->SetActive(true);
        ThirdObject->Require<eh::Animator>().SetEnabled(true);
        // The close-up ends after the same half second that WrongOptionPannelHide waits before
        // hiding the panel.
        StartSequence(waitAndDecativeObject(closeUp, 0.5f));
        break;
    }
    case Kind::Comic:
        StartSequence(waitAndPlayWrongAnimation(1.0f));
        break;
    case Kind::Bed:
        StartSequence(WaitAndPlayAnimation(0.2f));
        break;
    case Kind::Musicbox:
        // The leading :: is needed: inside this class the plain name finds the member list, not
        // the component type.
        GenericObjects[0]->Require<::GenericObjects>().SetEnabled(true);
        break;
    case Kind::Lamp:
        Inventory().UseableItems[2]->SetActive(false);
        ThirdObject->Require<eh::Animator>().SetEnabled(true);
        break;
    default:
        break;
    }
}

void MoveObjectController::PlayWrongCupboard()
{
    isSafeCam = true;
    Level().OtherCamers[1]->SetActive(false);
    SafeCodeTxt->text = "9446";
}
