/*
 * Decides what an object does while the player aims at it, from its kind, the active scene, the
 * chosen scenario and the step reached. UpdateFocus calls RunKindLogic once per pass; with no
 * scenario chosen it offers the opening choices, and afterwards it looks up a row in the table of
 * the running scenario. The row's effect either offers a two-button choice or runs a special rule.
 * The scenario type and step live in the ScenarioManager and are shared by all objects, so an
 * outcome on one object changes which object responds next.
 */
#include "interaction/MoveObjectController.h"

#include "inventory/InventoryManager.h"
#include "level/LevelManager.h"
#include "level/ScenarioManager.h"

#include "platform/Engine.h"
#include "platform/scene/SceneManager.h"

#include <algorithm>
#include <array>
#include <span>

namespace
{
using Kind = MoveObjectController::MoveObjects;
using Scenario = ScenarioManager::Scenario;

// Lies outside the real steps, which start at 0 and count up, so it cannot be mistaken for one.
constexpr int kAnyStep = -1;
constexpr int kFirstLevelScene = 1;
constexpr int kLastLevelScene = 4;

/// When a numbered object offers its choice: its number at a step of a scenario.
struct NumberedRow
{
    Scenario scenario;
    int objectNumber;
    int step;
};

// Matched on all three values: in Scenario1 object 3 gets its choice at step 1 alone, while before
// a scenario is chosen objects 1 and 2 get theirs at any step.
constexpr std::array kNumberedRows{
    NumberedRow{Scenario::noScenario, 1, kAnyStep}, NumberedRow{Scenario::noScenario, 2, kAnyStep},
    NumberedRow{Scenario::Scenario1, 1, 0},         NumberedRow{Scenario::Scenario1, 3, 1},
    NumberedRow{Scenario::Scenario1, 5, 2},         NumberedRow{Scenario::Scenario2, 2, 0},
    NumberedRow{Scenario::Scenario2, 4, 1},
};

bool StepMatches(int rowStep, int step)
{
    return rowStep == kAnyStep || rowStep == step;
}

bool NumberedChoiceApplies(Scenario scenario, int objectNumber, int step)
{
    return std::ranges::any_of(kNumberedRows,
                               [&](const NumberedRow& row)
                               {
                                   return row.scenario == scenario &&
                                          row.objectNumber == objectNumber &&
                                          StepMatches(row.step, step);
                               });
}

/// What a row of a scenario table does when it matches.
enum class Effect
{
    RightFirst,
    WrongFirst,
    DoorRule,
    MagazineRule,
    SelectionRule,
    BedRule,
    OpenCuboard
};

/// One row of a scenario table: in this scene, this kind, at this step, does this.
struct ScenarioRow
{
    int scene;
    Kind kind;
    int step;
    Effect effect;
};

// Selection and Candle share step 1 in scene 3 because taking the mould does not advance the step.
// The lookup also compares the kind, so rows may share a step without hiding each other.
constexpr std::array kFirstScenarioRows{
    ScenarioRow{1, Kind::Magzine, 0, Effect::RightFirst},
    ScenarioRow{1, Kind::Aquarium, 1, Effect::WrongFirst},
    ScenarioRow{1, Kind::Safe, 2, Effect::WrongFirst},
    ScenarioRow{1, Kind::FirePlace, 3, Effect::MagazineRule},
    ScenarioRow{1, Kind::Door, kAnyStep, Effect::DoorRule},
    ScenarioRow{2, Kind::Shelve, 0, Effect::RightFirst},
    ScenarioRow{2, Kind::Drawer, 1, Effect::WrongFirst},
    ScenarioRow{3, Kind::DisplayCabinet, 0, Effect::WrongFirst},
    ScenarioRow{3, Kind::Selection, 1, Effect::SelectionRule},
    ScenarioRow{3, Kind::Candle, 1, Effect::WrongFirst},
    ScenarioRow{4, Kind::Fan, 0, Effect::WrongFirst},
    ScenarioRow{4, Kind::Comic, 1, Effect::WrongFirst},
    ScenarioRow{4, Kind::Bed, 2, Effect::BedRule},
};

// A right answer on the chair as the opening choice picks this scenario and moves the step from 0
// to 1, so in scene 1 the fireplace row is the next to match. At step 3 the cupboard opens without
// a choice while the safe offers one.
constexpr std::array kSecondScenarioRows{
    ScenarioRow{1, Kind::Chair, 0, Effect::WrongFirst},
    ScenarioRow{1, Kind::FirePlace, 1, Effect::RightFirst},
    ScenarioRow{1, Kind::Picture, 2, Effect::WrongFirst},
    ScenarioRow{1, Kind::Cuboard, 3, Effect::OpenCuboard},
    ScenarioRow{1, Kind::Safe, 3, Effect::WrongFirst},
    ScenarioRow{1, Kind::Door, kAnyStep, Effect::DoorRule},
    ScenarioRow{2, Kind::Knife, 0, Effect::RightFirst},
    ScenarioRow{2, Kind::Papers, 1, Effect::WrongFirst},
    ScenarioRow{2, Kind::Trolley, 2, Effect::RightFirst},
    ScenarioRow{3, Kind::Curtains, 0, Effect::WrongFirst},
    ScenarioRow{3, Kind::Aluminiumfoil, 1, Effect::WrongFirst},
    ScenarioRow{3, Kind::Candle, 2, Effect::WrongFirst},
    ScenarioRow{4, Kind::Bed, 0, Effect::RightFirst},
    ScenarioRow{4, Kind::Musicbox, 1, Effect::WrongFirst},
    ScenarioRow{4, Kind::Lamp, 2, Effect::WrongFirst},
};

// Returns the first match, or null when there is none. The pointer leads into the caller's rows,
// here the static tables, so it stays valid.
const ScenarioRow* FindRow(std::span<const ScenarioRow> rows, int scene, Kind kind, int step)
{
    const auto found = std::ranges::find_if(
        rows, [&](const ScenarioRow& row)
        { return row.scene == scene && row.kind == kind && StepMatches(row.step, step); });
    return found == rows.end() ? nullptr : &*found;
}

bool IsLevelScene(int scene)
{
    return scene >= kFirstLevelScene && scene <= kLastLevelScene;
}
} // namespace

// The order matters where two rules bind the same button: BindButton drops earlier listeners, so
// the scenario choice applied last wins over the numbered one.
void MoveObjectController::RunKindLogic()
{
    ApplyCupboardRule();
    ApplyNumberedChoice();
    switch (Scenarios().ScenarioType)
    {
    case Scenario::Scenario1:
        ApplyScenarioTable(Scenario::Scenario1);
        break;
    case Scenario::Scenario2:
        ApplyScenarioTable(Scenario::Scenario2);
        break;
    default:
        ApplyOpeningChoice();
        break;
    }
}

void MoveObjectController::ApplyCupboardRule()
{
    if (ObjectType == MoveObjects::Cuboard && Scenarios().ScenarioPlayed >= 2)
    {
        OpenObjectFunc();
    }
}

void MoveObjectController::ApplyNumberedChoice()
{
    const ScenarioManager& scenarios = Scenarios();
    if (!NumberedChoiceApplies(scenarios.ScenarioType, ObjectNumber, scenarios.ScenarioPlayed))
    {
        return;
    }
    panel->SetActive(true);
    // The child indices come from scene data. They need to be 1 and 2 in either order: equal
    // indices would leave only the right answer bound, and CloseChoiceButtons closes no other
    // children.
    BindButton(WrongOptionNum, false);
    BindButton(RightOptionNum, true);
}

// These eight kinds are the ones for which PickScenarioForRight chooses a scenario. A kind added
// here alone would leave the scenario unchosen after a right answer.
void MoveObjectController::ApplyOpeningChoice()
{
    switch (ObjectType)
    {
    case MoveObjects::Chair:
    case MoveObjects::DisplayCabinet:
    case MoveObjects::Fan:
        OfferChoice(false);
        break;
    case MoveObjects::Magzine:
    case MoveObjects::Shelve:
    case MoveObjects::Knife:
    case MoveObjects::Curtains:
    case MoveObjects::Bed:
        OfferChoice(true);
        break;
    default:
        break;
    }
}

void MoveObjectController::ApplyScenarioTable(int scenario)
{
    const std::span<const ScenarioRow> rows =
        scenario == Scenario::Scenario1 ? std::span<const ScenarioRow>(kFirstScenarioRows)
                                        : std::span<const ScenarioRow>(kSecondScenarioRows);
    const int scene = eh::Engine::Get().Scenes().ActiveIndex();
    const ScenarioRow* row = FindRow(rows, scene, ObjectType, Scenarios().ScenarioPlayed);
    if (!row)
    {
        if (IsLevelScene(scene))
        {
            // UpdateFocus reads the flag before the kind logic runs, so the dot stops being
            // highlighted from the next pass on. In scenes outside 1 to 4 the flag keeps its
            // value.
            canInteract = false;
        }
        return;
    }
    switch (row->effect)
    {
    case Effect::RightFirst:
    case Effect::WrongFirst:
        canInteract = true;
        OfferChoice(row->effect == Effect::RightFirst);
        break;
    case Effect::DoorRule:
        ApplyDoorRule();
        break;
    case Effect::MagazineRule:
        ApplyMagazineRule();
        break;
    case Effect::SelectionRule:
        ApplySelectionRule();
        break;
    case Effect::BedRule:
        ApplyBedRule();
        break;
    case Effect::OpenCuboard:
        OpenObjectFunc();
        break;
    }
}

void MoveObjectController::ApplyDoorRule()
{
    LevelManager& level = Level();
    if (!level.HasKey)
    {
        DoorLockPannel->SetActive(true);
        return;
    }
    canInteract = true;
    // With the key no tap is needed: aiming at the door runs the outcome directly. It sets
    // isScenarioPlayed, which keeps Update from running it again in the next frame.
    RightOption();
    // Leaving the zone clears isScenarioPlayed, so a second visit comes through here again; this
    // flag keeps it from removing another item.
    if (!ItemRemove)
    {
        Inventory().RemoveItem(level.inventoryItemNum);
        ItemRemove = true;
    }
}

void MoveObjectController::ApplyMagazineRule()
{
    canInteract = true;
    // The rule matches in every frame of aiming, but the throw and the removal may happen only
    // once.
    if (isThrowMagzine)
    {
        return;
    }
    InventoryManager& inventory = Inventory();
    inventory.ThrowMagzine(eh::Ref<eh::SceneObject>(Object()));
    inventory.RemoveItem(0);
    isThrowMagzine = true;
}

void MoveObjectController::ApplySelectionRule()
{
    canInteract = true;
    Level().OtherCamers[1]->SetActive(true);
    panel->SetActive(true);
    // Replaces the captions that UpdateFocus has just written from the part. They survive the pass
    // because ApplyLayout binds the buttons; its true layout makes "Take Key Mould" the right
    // answer.
    SetPanelTexts({"Select", "Take Key Mould", "Take Cup"});
    ApplyLayout(true);
}

void MoveObjectController::WithdrawSelection()
{
    if (ObjectType != MoveObjects::Selection || isScenarioPlayed)
    {
        return;
    }
    eh::Ref<eh::SceneObject> closeUp = Level().OtherCamers[1];
    // This is also called on every frame without a hit. Without the test, a glance away before the
    // close-up opened would hand back the controls that the cabinet's outcome had just taken.
    if (!closeUp->ActiveSelf())
    {
        return;
    }
    closeUp->SetActive(false);
    SetPlayerControllerEnabled(true);
}

void MoveObjectController::ApplyBedRule()
{
    canInteract = true;
    ScenarioManager& scenarios = Scenarios();
    // The switch in RunKindLogic has already chosen the first table, so the change shows in the
    // next pass: the bed then matches the second table at step 0 and offers its choice.
    scenarios.ScenarioType = Scenario::Scenario2;
    scenarios.ScenarioPlayed = 0;
}
