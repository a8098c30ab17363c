// The bot's steps in a level: walking into a zone, aiming at a part, pressing answers and
// slots, asking for a hint.
#include "drivers/Autoplay.h"

#include "drivers/AutoplayInternal.h"
#include "drivers/AutoplayScene.h"
#include "drivers/HeadlessRunner.h"
#include "interaction/MoveObjectController.h"
#include "inventory/InventoryManager.h"
#include "inventory/itemHolder.h"
#include "level/HintPanel.h"
#include "level/LevelManager.h"
#include "level/MenuManager.h"
#include "level/UIController.h"
#include "player/InputController.h"

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/Store.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace eh::app
{
using namespace autoplay;
namespace
{
std::string RayReport(float reach)
{
    Camera* camera = Engine::Get().Scenes().MainCamera();
    if (!camera)
    {
        return "there is no main camera";
    }
    RaycastHit hit;
    const glm::vec3 origin = camera->ViewportPointToWorld({0.5f, 0.5f, 0.0f});
    if (Engine::Get().Physics().Raycast(origin, camera->Forward(), reach, InteractMask(), hit))
    {
        return "the focus ray hits " + hit.object->Path();
    }
    return "the focus ray hits nothing";
}
} // namespace

void AutoplayBot::BeforeWalk(const WalkStep& step)
{
    SceneObject* target = state_.target.Get();
    SceneObject* player = Player();
    if (!target || !player)
    {
        Fail(target ? "the player is gone" : step.object + " is gone");
        return;
    }
    if (TimedOut(limits_.walkSeconds))
    {
        Fail("not in the zone after " + Format("%g", limits_.walkSeconds) +
             " s; the player is at " + Point(Feet(*player)) +
             (state_.waitingFor.empty() ? "" : ", waiting for " + state_.waitingFor));
        return;
    }
    Joystick* stick = MoveStick();
    if (!Usable(stick))
    {
        state_.waitingFor = "the movement stick to show";
        return;
    }
    const glm::vec3 feet = Feet(*player);
    if (!state_.planned || state_.frames >= state_.planFrame + kReplanFrames)
    {
        state_.planned = state_.follower.Plan(feet, ZoneBounds(*target).Center());
        state_.planFrame = state_.frames;
        state_.waitingFor = state_.planned ? ""
                                           : "a path on the navigation mesh from " + Point(feet) +
                                                 " to " + step.object;
    }
    SetStick(stick, state_.planned ? state_.follower.Steer(player->GetTransform(), feet)
                                   : glm::vec2(0.0f));
}

void AutoplayBot::AfterWalk()
{
    SceneObject* target = state_.target.Get();
    SceneObject* player = Player();
    if (!target || !player)
    {
        return;
    }
    const auto* interactable = target->GetComponent<MoveObjectController>();
    const bool inside =
        interactable ? interactable->playerEntered : CapsuleInZone(*player, ZoneBounds(*target));
    const glm::vec3 feet = Feet(*player);
    if (inside)
    {
        if (++state_.insideFrames >= kInsideFrames || state_.follower.AtEnd())
        {
            NextStep();
        }
        return;
    }
    if (state_.planned && state_.follower.AtEnd() && ++state_.endFrames >= kEndPatienceFrames)
    {
        Fail("the nearest the navigation mesh gets is " + Point(state_.follower.End()) +
             ", outside the zone");
        return;
    }
    if (!Usable(MoveStick()))
    {
        // A close-up has the screen and the controls stepped aside: standing still is waiting.
        state_.lastFeet = feet;
        return;
    }
    if (state_.frames % kStuckWindowFrames == 0)
    {
        if (glm::length(feet - state_.lastFeet) < kStuckDistance)
        {
            state_.planned = false;
            if (++state_.stuckWindows >= kStuckLimit)
            {
                Fail("stuck at " + Point(feet));
                return;
            }
        }
        state_.lastFeet = feet;
    }
}

void AutoplayBot::BeforeLook(const WalkStep& step)
{
    SceneObject* part = state_.target.Get();
    if (!part)
    {
        Fail(step.part + " is gone");
        return;
    }
    if (TimedOut(limits_.lookSeconds))
    {
        const Camera* camera = Engine::Get().Scenes().MainCamera();
        std::string off;
        if (camera)
        {
            const glm::vec3 eye = camera->GetTransform().Position();
            const AimError error = AimErrorTo(camera->Forward(), eye, state_.aimPoint);
            off = Format("; the view is %.1f degrees right and %.1f up of it, ", error.right,
                         error.up) +
                  Format("%.2f m away (reach %.2f m)", glm::length(state_.aimPoint - eye),
                         state_.reach);
        }
        Fail("the focus ray did not find it in " + Format("%g", limits_.lookSeconds) +
             " s: " + RayReport(state_.reach) + off +
             (state_.waitingFor.empty() ? "" : "; waiting for " + state_.waitingFor));
        return;
    }
    Joystick* stick = CameraStick();
    const Camera* camera = Engine::Get().Scenes().MainCamera();
    if (!Usable(stick) || !camera)
    {
        state_.waitingFor = camera ? "the camera stick to show" : "a main camera";
        cameraApplied_ = glm::vec2(0.0f);
        return;
    }
    state_.waitingFor.clear();
    SetStick(stick, aim_.Steer(*camera, state_.aimPoint));
    cameraApplied_ = stick->Direction();
}

void AutoplayBot::AfterLook()
{
    SceneObject* part = state_.target.Get();
    if (const Camera* camera = Engine::Get().Scenes().MainCamera())
    {
        aim_.Observe(*camera, cameraApplied_);
    }
    if (part && FocusRayHits(*part, state_.reach))
    {
        aimPart_ = *part;
        aimPartPoint_ = state_.aimPoint;
        NextStep();
    }
}

void AutoplayBot::BeforePress(const WalkStep& step)
{
    HoldAim();
    const UIController* ui = UIController::Instance.Get();
    SceneObject* panel = ui ? ui->OptionsPanel.Get() : nullptr;
    if (tapper_.IsDown())
    {
        // The panel may have changed under the finger: lift it beside the button then.
        const bool still = panel && panel->ActiveInHierarchy() &&
                           FindAnswerButton(*panel, step.right) == tapper_.Pressed();
        tapper_.Release(still);
        state_.released = still;
        return;
    }
    if (TimedOut(limits_.pressSeconds))
    {
        Fail("no tap took in " + Format("%g", limits_.pressSeconds) + " s, waiting for " +
             state_.waitingFor);
        return;
    }
    if (!panel || !panel->ActiveInHierarchy())
    {
        state_.waitingFor = "the choice panel to show";
        return;
    }
    Button* answer = FindAnswerButton(*panel, step.right);
    if (!answer)
    {
        state_.waitingFor = std::string("a button of ") + panel->Path() + " showing the " +
                            (step.right ? "right" : "wrong") + " answer's picture";
        return;
    }
    if (!tapper_.Press(*answer))
    {
        state_.waitingFor = "a touch on " + answer->Object().Path() + " to reach it";
        return;
    }
    state_.waitingFor = "the tap on " + answer->Object().Path() + " to take";
}

void AutoplayBot::AfterPress()
{
    ObserveAim();
    if (!state_.released)
    {
        return;
    }
    state_.released = false;
    const Button* pressed = tapper_.Pressed();
    const UIController* ui = UIController::Instance.Get();
    const SceneObject* panel = ui ? ui->OptionsPanel.Get() : nullptr;
    // A choice closes the buttons (and the panel soon after); an open button did not take it.
    if (!pressed || !pressed->interactable || !panel || !panel->ActiveInHierarchy())
    {
        Log::Info("autoplay: tapped " + (pressed ? pressed->Object().Path() : std::string("?")));
        aimPart_ = nullptr;
        NextStep();
        return;
    }
    if (++state_.attempts >= kTapAttempts)
    {
        Fail("tapped " + pressed->Object().Path() + " " + std::to_string(kTapAttempts) +
             " times and the choice stayed open");
    }
}

void AutoplayBot::BeforeSlot(const WalkStep& step)
{
    if (tapper_.IsDown())
    {
        tapper_.Release(true);
        state_.released = true;
        return;
    }
    if (TimedOut(limits_.slotSeconds))
    {
        Fail("gave up after " + Format("%g", limits_.slotSeconds) + " s waiting for " +
             state_.waitingFor);
        return;
    }
    const InventoryManager* inventory = InventoryManager::_instance.Get();
    if (!inventory)
    {
        Fail("the level has no inventory");
        return;
    }
    if (step.slot >= inventory->InventoryHoldingItems.Count())
    {
        Fail("the inventory bar has " + std::to_string(inventory->InventoryHoldingItems.Count()) +
             " slots");
        return;
    }
    const SceneObject* slot = inventory->InventoryHoldingItems[step.slot].Get();
    if (!slot)
    {
        Fail("inventory slot " + std::to_string(step.slot) + " is not set");
        return;
    }
    const auto* holder = slot->GetComponent<itemHolder>();
    if (holder && holder->isEmpty)
    {
        state_.waitingFor = "slot " + std::to_string(step.slot) + " to hold an item";
        return;
    }
    Button* button = slot->GetComponentInChildren<Button>();
    if (!button || !button->IsActiveAndEnabled() || !button->interactable)
    {
        state_.waitingFor = "the button of " + slot->Path() + " to show";
        return;
    }
    if (!tapper_.Press(*button))
    {
        state_.waitingFor = "a touch on " + button->Object().Path() + " to reach it";
    }
}

void AutoplayBot::AfterSlot()
{
    if (state_.released)
    {
        Log::Info("autoplay: tapped " + tapper_.Pressed()->Object().Path());
        NextStep();
    }
}

namespace
{

const HintPanel* FindHintPanel()
{
    const HintPanel* found = nullptr;
    Engine::Get().Scenes().ForEachObject(
        [&found](SceneObject& object)
        {
            if (!found && object.ActiveInHierarchy())
                found = object.GetComponent<HintPanel>();
        });
    return found;
}

/// The button that asks `hints` for a hint, as a player finds it: by what it does.
Button* FindHintButton(const HintPanel& hints)
{
    Button* found = nullptr;
    Engine::Get().Scenes().ForEachObject(
        [&](SceneObject& object)
        {
            Button* button = object.GetComponent<Button>();
            if (found || !button || !button->IsActiveAndEnabled() || !button->interactable)
                return;
            for (const ButtonListener& listener : button->onClick)
                if (listener.operation == "AskForHint" && listener.target.Get() == &hints.Object())
                    found = button;
        });
    return found;
}

} // namespace

void AutoplayBot::BeforeHint()
{
    if (tapper_.IsDown())
    {
        tapper_.Release(true);
        state_.released = true;
        return;
    }
    if (TimedOut(limits_.hintSeconds))
    {
        Fail("gave up after " + Format("%g", limits_.hintSeconds) + " s waiting for " +
             state_.waitingFor);
        return;
    }
    if (state_.released)
        return;
    const HintPanel* hints = FindHintPanel();
    Button* button = hints ? FindHintButton(*hints) : nullptr;
    if (!button)
    {
        state_.waitingFor = "a hint button to show";
        return;
    }
    if (!tapper_.Press(*button))
        state_.waitingFor = "a touch on " + button->Object().Path() + " to reach it";
}

void AutoplayBot::AfterHint()
{
    if (!state_.released)
        return;
    const HintPanel* hints = FindHintPanel();
    if (hints && hints->Card && hints->Card->ActiveSelf() && hints->CardText)
    {
        Log::Info("autoplay: hint: " + hints->CardText->text);
        NextStep();
        return;
    }
    state_.waitingFor = "the hint card to show";
}

} // namespace eh::app
