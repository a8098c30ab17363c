/*
 * Plays the outcome of a right answer. RightOption closes the choice and stops the focus loop,
 * settles which scenario is running, and then hands over to one of three tables by the object's
 * kind. A table case starts the timed animations, swaps inventory and usable items, and moves the
 * shared scenario step on where another step follows. The wait times are passed to sequences, so
 * the calls after a StartSequence do not wait for its delay.
 */
#include "interaction/MoveObjectController.h"

#include "enemy/GenericObjects.h"
#include "interaction/MoveableObject.h"
#include "inventory/InventoryManager.h"
#include "level/LevelManager.h"
#include "level/LevelRun.h"
#include "level/ScenarioManager.h"

#include "platform/physics/Collider.h"

namespace
{
using Kind = MoveObjectController::MoveObjects;
using Scenario = ScenarioManager::Scenario;

constexpr float kFanSpeed = 50.0f;
constexpr int kBookSound = 2;
constexpr int kItemSound = 5;

// Compares the enum's numbers, both ends included, so the callers depend on the order of the
// kinds: Door to Trolley is 0 to 11. Safe is 22 and has to be tested on its own.
bool InRange(Kind kind, Kind first, Kind last)
{
    return kind >= first && kind <= last;
}
} // namespace

// Reached from a tap, by name as a registered operation, and straight from the door rule, so it
// cannot count on a visible panel or on a part having been aimed at.
void MoveObjectController::RightOption()
{
    LevelRun::RecordChoice(Object().name, true);
    NameOwnFlagIfUnaimed();
    CloseChoiceButtons();
    // Ends the focus passes for this object. The display cabinet's case clears it again, so it
    // must be set before the tables run.
    isScenarioPlayed = true;
    anim->SetEnabled(true);
    canInteract = false;
    SetDotRest();
    // Has to precede the tables, which read the scenario. A fan answered as the opening choice
    // first sets Scenario1; without that its case would find no scenario and do nothing.
    PickScenarioForRight();
    if (InRange(ObjectType, Kind::Door, Kind::Trolley) || ObjectType == Kind::Safe)
    {
        PlayRightFirstTable();
    }
    // The cabinet turns into Selection (13) while this table runs. That is harmless here, because
    // the third range starts at Fan (17) and so no second table plays for the same answer.
    if (InRange(ObjectType, Kind::DisplayCabinet, Kind::Candle))
    {
        PlayRightSecondTable();
    }
    if (InRange(ObjectType, Kind::Fan, Kind::Lamp))
    {
        PlayRightThirdTable();
    }
    StartSequence(RightOptionPannelHide());
}

void MoveObjectController::NameOwnFlagIfUnaimed()
{
    // The held-item rule binds the answer buttons to an object the player may never have aimed
    // at; its outcome must still play its own animation (the candle's key and door), or the
    // level cannot be finished.
    const auto* own = GetComponent<MoveableObject>();
    if (animBoolNameNum.empty() && own)
    {
        animBoolNameNum = animBoolName + std::to_string(own->objectNumber);
    }
}

void MoveObjectController::PickScenarioForRight()
{
    ScenarioManager& scenarios = Scenarios();
    // A scenario once chosen is kept; later right answers only move along its steps.
    if (scenarios.ScenarioType != Scenario::noScenario)
    {
        return;
    }
    switch (ObjectType)
    {
    case Kind::Magzine:
    case Kind::Shelve:
    case Kind::DisplayCabinet:
    case Kind::Fan:
        scenarios.ScenarioType = Scenario::Scenario1;
        break;
    case Kind::Chair:
    case Kind::Knife:
    case Kind::Curtains:
    case Kind::Bed:
        scenarios.ScenarioType = Scenario::Scenario2;
        break;
    default:
        break;
    }
}

// The new step is what the rows in the kind tables are matched against, so this call is what lets
// the next object respond.
void MoveObjectController::AdvanceScenarioStep()
{
    ++Scenarios().ScenarioPlayed;
}

void MoveObjectController::PlayRightFirstTable()
{
    LevelManager& level = Level();
    switch (ObjectType)
    {
    case Kind::Door:
        // The door rule tests the key before it calls RightOption, but the operation can also be
        // started by name, so the key is tested here again.
        if (level.HasKey)
        {
            Inventory().UseableItems[2]->SetActive(false);
            StartSequence(WaitAndPlayAnimation(0.5f));
        }
        break;
    case Kind::Chair:
        StartSequence(WaitAndPlayAnimation(0.15f));
        Inventory().AddItem(SecondaryObject);
        StartSequence(waitAndActiveGameObject(ThirdObject, 2.0f));
        AdvanceScenarioStep();
        break;
    case Kind::Aquarium:
        // Uses two entries of ObjectsToEnable: the first is shown at once, the second is passed to
        // a sequence with a wait of 1.7.
        ObjectsToEnable[0]->SetActive(true);
        StartSequence(WaitAndPlayAnimation(1.0f));
        StartSequence(waitAndActiveGameObject(ObjectsToEnable[1], 1.7f));
        AdvanceScenarioStep();
        break;
    case Kind::Magzine:
        StartSequence(waitAndActiveGameObject(level.NewBook, 1.0f));
        PlaySound(kBookSound);
        for (const auto& hidden : ObjectToHide)
        {
            hidden->SetActive(false);
        }
        StartSequence(waitAndDecativeObject(level.NewBook, 4.5f));
        AdvanceScenarioStep();
        break;
    case Kind::FirePlace:
        StartSequence(WaitAndPlayAnimation(0.5f));
        SecondaryObject->SetActive(false);
        ThirdObject->SetActive(false);
        Inventory().RemoveItem(0);
        AdvanceScenarioStep();
        break;
    case Kind::Picture:
        SecondaryObject->SetActive(true);
        StartSequence(WaitAndPlayAnimation(0.3f));
        AdvanceScenarioStep();
        break;
    case Kind::Drawer:
        level.OtherCamers[0]->SetActive(true);
        StartSequence(waitAndHideOtherCams(1.5f));
        // Sets a fixed flag directly instead of the name built from the aimed part, so the
        // drawer's animator must have exactly this one.
        anim->SetBool("isOpen_Obj_2", true);
        Inventory().RemoveItem(0);
        Inventory().UseableItems[1]->SetActive(false);
        AdvanceScenarioStep();
        break;
    case Kind::Shelve:
        Inventory().AddItem(SecondaryObject);
        StartSequence(WaitAndPlayAnimation(0.2f));
        StartSequence(waitAndActiveGameObject(Inventory().UseableItems[1], 2.5f));
        AdvanceScenarioStep();
        break;
    case Kind::Knife:
        SecondaryObject->SetActive(true);
        Inventory().AddItem(SecondaryObject);
        StartSequence(WaitAndPlayAnimation(0.2f));
        StartSequence(waitAndActiveGameObject(Inventory().UseableItems[0], 0.7f));
        AdvanceScenarioStep();
        break;
    case Kind::Papers:
        Inventory().UseableItems[0]->SetActive(false);
        // Removing comes before adding, so index 0 is resolved against the inventory as it was
        // before this step's new item.
        Inventory().RemoveItem(0);
        StartSequence(WaitAndPlayAnimation(0.7f));
        Inventory().AddItem(SecondaryObject);
        StartSequence(waitAndActiveGameObject(Inventory().UseableItems[2], 1.5f));
        AdvanceScenarioStep();
        break;
    case Kind::Trolley:
        // The trolley does not advance the step. Knife and papers have brought it from 0 to 2, and
        // scene 2 has no row after that.
        Inventory().UseableItems[2]->SetActive(false);
        Inventory().RemoveItem(0);
        StartSequence(WaitAndPlayAnimation(0.2f));
        break;
    case Kind::Safe:
        StartSequence(WaitAndPlayAnimation(0.15f));
        Inventory().AddItem(SecondaryObject);
        StartSequence(waitAndActiveGameObject(ThirdObject, 2.0f));
        // This is the flag the door rule reads, so from now on aiming at the door opens it instead
        // of showing the locked panel.
        level.HasKey = true;
        break;
    default:
        break;
    }
}

void MoveObjectController::PlayRightSecondTable()
{
    switch (ObjectType)
    {
    case Kind::DisplayCabinet:
        StartSequence(WaitAndPlayAnimation(0.5f));
        // The same object offers the key-mould selection next.
        ObjectType = Kind::Selection;
        // Undoes what RightOption set a moment ago, so the next pass can offer the selection
        // without the player leaving the zone and coming back.
        isScenarioPlayed = false;
        // The controls stay off until the selection is answered or WithdrawSelection gives them
        // back; each path that ends the selection has to restore them.
        SetPlayerControllerEnabled(false);
        AdvanceScenarioStep();
        break;
    case Kind::Selection:
        // No step is advanced here: the candle's row in the first scenario waits at step 1, which
        // the cabinet has already reached.
        Inventory().AddItem(SecondaryObject);
        SecondaryObject->SetActive(false);
        Inventory().UseableItems[1]->SetActive(true);
        StartSequence(waitAndHideOtherCams(0.5f));
        SetPlayerControllerEnabled(true);
        PlaySound(kItemSound);
        break;
    case Kind::Curtains:
        SecondaryObject->SetActive(true);
        StartSequence(WaitAndPlayAnimation(0.1f));
        StartSequence(waitAndActiveGameObject(ObjectsToEnable[0], 2.5f));
        AdvanceScenarioStep();
        break;
    case Kind::Aluminiumfoil:
        for (const auto& item : InventoryAddObjects)
        {
            Inventory().AddItem(item);
        }
        StartSequence(WaitAndPlayAnimation(0.2f));
        StartSequence(waitAndActiveGameObject(Inventory().UseableItems[2], 2.5f));
        PlaySound(kItemSound);
        AdvanceScenarioStep();
        break;
    case Kind::Candle:
    {
        const bool firstScenario = Scenarios().ScenarioType == Scenario::Scenario1;
        // Hides the item the previous object brought out: the selection activates entry 1 in the
        // first scenario, the foil uses entry 2 in the second.
        Inventory().UseableItems[firstScenario ? 1 : 2]->SetActive(false);
        Inventory().RemoveItem(0);
        StartSequence(WaitAndPlayAnimation(0.1f));
        Inventory().AddItem(SecondaryObject);
        StartSequence(waitAndActiveGameObject(Inventory().UseableItems[0], 4.25f));
        AdvanceScenarioStep();
        break;
    }
    default:
        break;
    }
}

void MoveObjectController::PlayRightThirdTable()
{
    LevelManager& level = Level();
    ScenarioManager& scenarios = Scenarios();
    // Read once before the switch, so the comic's change of scenario below does not affect the
    // test that led to it. For the bed, music box and lamp, false means any state other than
    // Scenario1.
    const bool firstScenario = scenarios.ScenarioType == Scenario::Scenario1;
    switch (ObjectType)
    {
    case Kind::Fan:
        if (firstScenario)
        {
            level.OtherCamers[1]->SetActive(true);
            ThirdObject->Require<::GenericObjects>().Speed = kFanSpeed;
            StartSequence(waitActiveAndDeactiveObjects());
            AdvanceScenarioStep();
        }
        break;
    case Kind::Comic:
        if (firstScenario)
        {
            // The switch and the step reset go together, so a short list cannot leave the
            // second scenario at the first one's step.
            scenarios.ScenarioType = Scenario::Scenario2;
            scenarios.ScenarioPlayed = 0;
            // The comic needs two entries in ObjectsToDisable and one in ObjectsToEnable. With the
            // step back at 0, the bed's row in the second table is the next to match in scene 4.
            StartSequence(waitAndDecativeObject(ObjectsToDisable[0], 0.2f));
            StartSequence(waitAndActiveGameObject(ObjectsToEnable[0], 0.5f));
            StartSequence(waitAndDecativeObject(ObjectsToDisable[1], 2.0f));
        }
        break;
    case Kind::Bed:
        if (!firstScenario)
        {
            level.OtherCamers[0]->SetActive(true);
            StartSequence(waitAndHideOtherCams(1.5f));
            Object().Require<eh::BoxCollider>().SetEnabled(false);
            StartSequence(waitAndActiveGameObject(ObjectsToEnable[0], 1.5f));
            // Moves the second scenario from step 0 to 1, where the music box responds; its own
            // case then leads to the lamp at step 2.
            AdvanceScenarioStep();
        }
        break;
    case Kind::Musicbox:
        if (!firstScenario)
        {
            StartSequence(WaitAndPlayAnimation(0.2f));
            Inventory().RemoveItem(0);
            Inventory().AddItem(level.Bulb);
            Inventory().UseableItems[0]->SetActive(false);
            StartSequence(waitAndActiveGameObject(Inventory().UseableItems[2], 3.0f));
            AdvanceScenarioStep();
        }
        break;
    case Kind::Lamp:
        if (!firstScenario)
        {
            StartSequence(WaitAndPlayAnimation(0.1f));
            Inventory().RemoveItem(0);
            Inventory().UseableItems[2]->SetActive(false);
            Inventory().AddItem(SecondaryObject);
            // Gives the key instead of advancing, since step 2 is the last one scene 4 has in the
            // second scenario.
            level.HasKey = true;
            StartSequence(waitAndActiveGameObject(Inventory().UseableItems[1], 1.0f));
        }
        break;
    default:
        break;
    }
}
