#include "app/Autoplay.h"

#include "app/AutoplayScene.h"
#include "app/HeadlessRunner.h"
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
namespace
{
/// The finger the bot taps with; the sticks are set directly, so it is the only one down.
constexpr int kTapFinger = 1;
/// A point beside every widget, where a finger can come up without clicking anything.
constexpr glm::vec2 kAwayPoint{-100.0f, -100.0f};
/// A person's pause between two taps in the menu, frames.
constexpr uint64_t kMenuPauseFrames = 15;
/// Once a level's player and panels are there, the bot looks at the screen this long first.
constexpr uint64_t kSettleFrames = 30;
/// The walk goes on this long inside the zone (or to the path's end), so the object is near.
constexpr int kInsideFrames = 20;
/// A path that ends outside the zone is given this long before the walk fails.
constexpr int kEndPatienceFrames = 120;
/// The walk plans again this often, so that being pushed aside does not lead it astray.
constexpr uint64_t kReplanFrames = 30;
/// Over this many frames the player must move this far, or the walk counts as stuck.
constexpr uint64_t kStuckWindowFrames = 60;
constexpr float kStuckDistance = 0.05f;
constexpr int kStuckLimit = 5;
constexpr int kTapAttempts = 3;
/// The game's own focus ray length when no interactable is above the part.
constexpr float kDefaultReach = 1.8f;
/// No path takes longer than this; it stops a bot that waits on something that never comes.
constexpr double kMaxPathSeconds = 30.0 * 60.0;

uint64_t FramesOf(double seconds)
{
    return static_cast<uint64_t>(std::llround(seconds / kFrameSeconds));
}

std::string Format(const char* format, double a, double b = 0.0, double c = 0.0)
{
    char text[128];
    std::snprintf(text, sizeof(text), format, a, b, c);
    return text;
}

std::string Point(glm::vec3 p)
{
    return Format("(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
}

void SetStick(Joystick* stick, glm::vec2 value)
{
    if (stick)
    {
        stick->SetInput(value);
    }
}

bool IsShowPanelOf(const ButtonListener& listener, const SceneObject& hidden)
{
    if (listener.operation != "ShowPanel" || listener.argumentKind != ArgKind::Int)
    {
        return false;
    }
    const auto* menu = dynamic_cast<const MenuManager*>(listener.FindComponent());
    if (!menu || listener.intArgument < 0 || listener.intArgument >= menu->Panels.Count())
    {
        return false;
    }
    const SceneObject* panel = menu->Panels[listener.intArgument].Get();
    return panel && !panel->ActiveSelf() && IsWithin(&hidden, *panel);
}

/// An open menu button that shows the hidden panel holding `hidden`.
Button* FindPanelOpener(const SceneObject& hidden)
{
    Button* opener = nullptr;
    Engine::Get().Scenes().ForEachObject(
        [&](SceneObject& object)
        {
            auto* button = object.GetComponent<Button>();
            if (opener || !button || !button->IsActiveAndEnabled() || !button->interactable)
            {
                return;
            }
            for (const ButtonListener& listener : button->onClick)
            {
                if (IsShowPanelOf(listener, hidden))
                {
                    opener = button;
                }
            }
        });
    return opener;
}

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

Button* FindAnswerButton(const SceneObject& panel, bool right)
{
    const LevelManager* level = LevelManager::_instnace.Get();
    if (!level || level->RightOptionSprite == level->WrongOptionSprite)
    {
        return nullptr;
    }
    const Sprite& wanted = right ? level->RightOptionSprite : level->WrongOptionSprite;
    for (const auto& child : panel.Children())
    {
        auto* button = child->GetComponent<Button>();
        const auto* image = child->GetComponent<Image>();
        if (button && image && image->sprite == wanted && button->RuntimeListenerCount() > 0 &&
            button->interactable && child->ActiveInHierarchy())
        {
            return button;
        }
    }
    return nullptr;
}

Button* FindLevelButton(int level)
{
    Button* found = nullptr;
    Engine::Get().Scenes().ForEachObject(
        [&](SceneObject& object)
        {
            auto* button = object.GetComponent<Button>();
            // Once a button matched, later objects are skipped, so the first in visiting order
            // wins. Nothing here checks that the button is visible or interactable, so the caller
            // has to.
            if (found || !button)
            {
                return;
            }
            for (const ButtonListener& listener : button->onClick)
            {
                if (listener.operation == "SceneChanger" && listener.argumentKind == ArgKind::Int &&
                    listener.intArgument == level)
                {
                    found = button;
                }
            }
        });
    return found;
}

bool FocusRayHits(const SceneObject& part, float reach)
{
    Camera* camera = Engine::Get().Scenes().MainCamera();
    if (!camera)
    {
        return false;
    }
    RaycastHit hit;
    const glm::vec3 origin = camera->ViewportPointToWorld({0.5f, 0.5f, 0.0f});
    return Engine::Get().Physics().Raycast(origin, camera->Forward(), reach, InteractMask(), hit) &&
           IsWithin(hit.object, part);
}

std::optional<glm::vec2> TapPoint(const Button& button)
{
    const auto* rect = button.Object().GetComponent<UiRect>();
    if (!rect)
    {
        return std::nullopt;
    }
    Engine& engine = Engine::Get();
    const glm::vec2 screen = engine.Input().ScreenSize();
    const glm::vec4 area = rect->ScreenRect(screen);
    // The rectangle is a corner in x and y and a size in z and w: (100, 50, 200, 80) gives the
    // centre (200, 90).
    const glm::vec2 centre(area.x + area.z * 0.5f, area.y + area.w * 0.5f);
    if (UiSystem::HitTest(engine.Scenes(), screen, centre).button != &button)
    {
        return std::nullopt;
    }
    return centre;
}

bool Tapper::Press(Button& button)
{
    const std::optional<glm::vec2> centre = TapPoint(button);
    if (!centre)
    {
        // Nothing has changed at this point, so Pressed() still names the button of the tap
        // before.
        return false;
    }
    Engine::Get().Input().TouchBegin(kTapFinger, *centre);
    button_ = button;
    // The point is kept so that a click lifts exactly where the finger went down, even if the
    // button has moved since.
    point_ = *centre;
    down_ = true;
    return true;
}

void Tapper::Release(bool click)
{
    // button_ stays set after the lift, because the handlers that run after the frame still ask
    // which button was tapped.
    Engine::Get().Input().TouchEnd(kTapFinger, click ? point_ : kAwayPoint);
    down_ = false;
}

AutoplayBot::AutoplayBot(int level, WalkPath path, AutoplayLimits limits)
    : level_(level), path_(std::move(path)), limits_(limits)
{
}

void AutoplayBot::BeforeFrame()
{
    switch (phase_)
    {
    case Phase::Menu:
        BeforeMenu();
        break;
    case Phase::EnterLevel:
        BeforeEnterLevel();
        break;
    case Phase::Steps:
        BeforeStep();
        break;
    case Phase::AwaitOutcome:
    case Phase::Done:
        // A finger left down by an earlier phase is lifted beside its button, so it cannot click
        // while the bot waits for the ending.
        ReleaseTap(false);
        ReleaseSticks();
        break;
    }
}

void AutoplayBot::AfterFrame()
{
    ++frames_;
    ++phaseFrames_;
    if (phase_ == Phase::Steps)
    {
        AfterStep();
    }
    // Runs after the step's own check: a failure there has already set Done and stands. It also
    // runs before the settle limit below, so an ending that shows on the last permitted frame
    // still counts.
    CheckOutcome();
    // NextStep zeroes phaseFrames_ during AfterFrame, so if FramesOf gives 120, the bot gives up
    // at the end of the 120th frame after the last step.
    if (phase_ == Phase::AwaitOutcome && phaseFrames_ >= FramesOf(path_.settle))
    {
        Log::Info("autoplay: no ending within " + Format("%g", path_.settle) +
                  " s after the last step");
        phase_ = Phase::Done;
    }
}

bool AutoplayBot::ReleaseTap(bool click)
{
    if (!tapper_.IsDown())
    {
        return false;
    }
    tapper_.Release(click);
    return true;
}

void AutoplayBot::BeforeMenu()
{
    SceneManager& scenes = Engine::Get().Scenes();
    if (ReleaseTap(true))
    {
        return;
    }
    if (scenes.ActiveIndex() == level_)
    {
        phase_ = Phase::EnterLevel;
        phaseFrames_ = 0;
        return;
    }
    if (phaseFrames_ >= FramesOf(limits_.menuSeconds))
    {
        Fail("level " + std::to_string(level_) + " did not load from the menu within " +
             Format("%g", limits_.menuSeconds) + " s");
        return;
    }
    // The services of scene 0 wake and register first, as the runner lets them.
    if (frames_ < kServiceFrames || frames_ < nextActionFrame_)
    {
        return;
    }
    Button* button = FindLevelButton(level_);
    if (!button)
    {
        Fail("no button of the menu calls SceneChanger(" + std::to_string(level_) + ")");
        return;
    }
    Button* tap = button;
    if (!button->Object().ActiveInHierarchy())
    {
        tap = FindPanelOpener(button->Object());
        if (!tap)
        {
            Fail(button->Object().Path() + " is hidden and no open button shows its panel");
            return;
        }
    }
    else if (!button->interactable)
    {
        Fail("the menu's button for level " + std::to_string(level_) + " is locked");
        return;
    }
    else if (++menuTaps_ > kTapAttempts)
    {
        Fail("tapped " + button->Object().Path() + " " + std::to_string(kTapAttempts) +
             " times and level " + std::to_string(level_) + " did not load");
        return;
    }
    if (!tapper_.Press(*tap))
    {
        Fail("a touch on " + tap->Object().Path() + " reaches something else");
        return;
    }
    Log::Info("autoplay: tap " + tap->Object().Path());
    nextActionFrame_ = frames_ + kMenuPauseFrames;
}

void AutoplayBot::BeforeEnterLevel()
{
    const bool ready = PlayerInput() && UIController::Instance && LevelManager::_instnace;
    if (ready && phaseFrames_ >= kSettleFrames)
    {
        phase_ = Phase::Steps;
        phaseFrames_ = 0;
        state_ = StepState{};
        BeforeStep();
        return;
    }
    if (phaseFrames_ >= FramesOf(limits_.menuSeconds))
    {
        Fail("level " + std::to_string(level_) +
             " has no player with an InputController, UIController or LevelManager");
    }
}

void AutoplayBot::BeforeStep()
{
    // Covers a path without steps; for the others NextStep makes this move when the last step
    // ends.
    if (step_ >= path_.steps.size())
    {
        phase_ = Phase::AwaitOutcome;
        phaseFrames_ = 0;
        return;
    }
    if (!state_.started)
    {
        StartStep();
        // StartStep may have failed and set Done, and going on would act on a step already given
        // up.
        if (phase_ != Phase::Steps)
        {
            return;
        }
    }
    const WalkStep& step = path_.steps[step_];
    switch (step.action)
    {
    case WalkAction::WalkTo:
        BeforeWalk(step);
        break;
    case WalkAction::LookAt:
        BeforeLook(step);
        break;
    case WalkAction::Answer:
        BeforePress(step);
        break;
    case WalkAction::UseSlot:
        BeforeSlot(step);
        break;
    case WalkAction::Hint:
        BeforeHint();
        break;
    case WalkAction::Wait:
        ReleaseSticks();
        break;
    }
}

void AutoplayBot::AfterStep()
{
    // Steps start in BeforeStep, so until that has run there is no step to judge. The guard also
    // keeps step_ from indexing an empty path.
    if (!state_.started)
    {
        return;
    }
    // Counted after the frame, so the Before handlers see 0 on a step's first frame and the After
    // handlers see 1.
    ++state_.frames;
    const WalkStep& step = path_.steps[step_];
    switch (step.action)
    {
    case WalkAction::WalkTo:
        AfterWalk();
        break;
    case WalkAction::LookAt:
        AfterLook();
        break;
    case WalkAction::Answer:
        AfterPress();
        break;
    case WalkAction::UseSlot:
        AfterSlot();
        break;
    case WalkAction::Hint:
        AfterHint();
        break;
    case WalkAction::Wait:
        // The check follows the frame, so even a wait of zero seconds takes one frame; a wait of
        // 30 frames ends after the 30th.
        if (state_.frames >= FramesOf(step.seconds))
        {
            NextStep();
        }
        break;
    }
}

void AutoplayBot::StartStep()
{
    const WalkStep& step = path_.steps[step_];
    state_ = StepState{};
    state_.started = true;
    Log::Info("autoplay: step " + std::to_string(step_ + 1) + ": " + step.Describe());
    ReleaseSticks();
    // The other actions need no target found here. They leave aimPart_ alone, so HoldAim can keep
    // the view on the part of the preceding look while an answer is tapped.
    if (step.action != WalkAction::WalkTo && step.action != WalkAction::LookAt)
    {
        return;
    }
    aimPart_ = nullptr;
    const std::string& path = step.action == WalkAction::WalkTo ? step.object : step.part;
    SceneObject* target = FindObject(path);
    if (!target)
    {
        Fail("'" + path + "' names no object of the level");
        return;
    }
    state_.target = *target;
    if (step.action == WalkAction::WalkTo)
    {
        if (!ZoneBounds(*target).Valid())
        {
            Fail(path + " has no trigger zone");
        }
        if (const SceneObject* player = Player())
        {
            // AfterWalk measures its first stuck window from here; left at the default, it would
            // measure from the world origin instead.
            state_.lastFeet = Feet(*player);
        }
        return;
    }
    // The focus ray is the interactable's: its length is that object's reach.
    const SceneObject* owner = step.object.empty() ? nullptr : FindObject(step.object);
    // A step that names an object takes the reach from that object. With no name, or a name that
    // finds nothing, the search goes up from the part itself.
    const auto* interactable = owner ? owner->GetComponent<MoveObjectController>()
                                     : target->GetComponentInParent<MoveObjectController>();
    state_.reach = interactable ? interactable->reachRange : kDefaultReach;
    // Taken once per step, so the steering, the timeout message and the later HoldAim all use the
    // same fixed point.
    state_.aimPoint = AimPointOf(*target);
    aim_.Reset();
}

// Clearing state_ drops the started flag, which makes the next BeforeStep start the following
// step. Callers must take what they need from state_ before calling this.
void AutoplayBot::NextStep()
{
    ReleaseSticks();
    ++step_;
    state_ = StepState{};
    if (step_ >= path_.steps.size())
    {
        Log::Info("autoplay: every step done; waiting for the level to end");
        phase_ = Phase::AwaitOutcome;
        phaseFrames_ = 0;
    }
}

// Ends the run but not the caller, which has to return by itself. The phase changes last because
// the message depends on it: a step is named only when one is running.
void AutoplayBot::Fail(const std::string& reason)
{
    std::string where = "autoplay: path " + path_.name;
    if (phase_ == Phase::Steps && step_ < path_.steps.size())
    {
        where += ", step " + std::to_string(step_ + 1) + " (" + path_.steps[step_].Describe() + ")";
    }
    Log::Error(where + ": " + reason);
    ReleaseTap(false);
    ReleaseSticks();
    phase_ = Phase::Done;
}

void AutoplayBot::Finish(Outcome outcome)
{
    outcome_ = outcome;
    Log::Info(std::string("autoplay: the level ended: ") + OutcomeName(outcome));
    phase_ = Phase::Done;
}

bool AutoplayBot::TimedOut(double seconds) const
{
    // Read before a frame, the count holds completed frames. A limit of 600 frames therefore
    // allows 600 full tries, and the failure comes before the 601st.
    return state_.frames >= FramesOf(seconds);
}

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
    stick->SetInput(state_.planned ? state_.follower.Steer(player->GetTransform(), feet)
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
    stick->SetInput(aim_.Steer(*camera, state_.aimPoint));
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

void AutoplayBot::HoldAim()
{
    Joystick* stick = CameraStick();
    const Camera* camera = Engine::Get().Scenes().MainCamera();
    // Cleared first, so a frame in which the stick cannot be steered is observed as no deflection
    // instead of the previous one.
    cameraApplied_ = glm::vec2(0.0f);
    if (!aimPart_ || !Usable(stick) || !camera)
    {
        return;
    }
    stick->SetInput(aim_.Steer(*camera, aimPartPoint_));
    // Reads back what the stick reports, not what was asked of it, so that ObserveAim relates the
    // turn to the input in effect.
    cameraApplied_ = stick->Direction();
}

void AutoplayBot::ObserveAim()
{
    const Camera* camera = Engine::Get().Scenes().MainCamera();
    if (aimPart_ && camera)
    {
        aim_.Observe(*camera, cameraApplied_);
    }
}

void AutoplayBot::ReleaseSticks()
{
    SetStick(MoveStick(), glm::vec2(0.0f));
    SetStick(CameraStick(), glm::vec2(0.0f));
    cameraApplied_ = glm::vec2(0.0f);
}

Joystick* AutoplayBot::MoveStick() const
{
    InputController* input = PlayerInput();
    return input ? input->joyStick.Get() : nullptr;
}

Joystick* AutoplayBot::CameraStick() const
{
    InputController* input = PlayerInput();
    return input ? input->CameraJoystick.Get() : nullptr;
}

void AutoplayBot::CheckOutcome()
{
    // The panels count only while the level's own scene is active. Every phase but Done is
    // checked, so an ending that comes before the last step also finishes the run.
    if (phase_ == Phase::Done || Engine::Get().Scenes().ActiveIndex() != level_)
    {
        return;
    }
    const UIController* ui = UIController::Instance.Get();
    if (!ui)
    {
        return;
    }
    const SceneObject* win = ui->LevelWinPannel.Get();
    const SceneObject* lose = ui->LevelLoosePannel.Get();
    // If both panels show in the same frame, the win is the one reported.
    if (win && win->ActiveInHierarchy())
    {
        Finish(Outcome::Win);
    }
    else if (lose && lose->ActiveInHierarchy())
    {
        Finish(Outcome::Lose);
    }
}

AutoplayResult PlayPath(const SceneCatalog& catalog, const Settings& settings, int level,
                        const WalkPath& path, RunOutput& output, AutoplayLimits limits)
{
    Engine engine;
    AutoplayResult result;
    if (!StartHeadless(engine, catalog, settings, output))
    {
        // The untouched result has no outcome and zero frames.
        return result;
    }
    // Done before the first frame, so the stored progress is in place when the bot starts on the
    // menu.
    UnlockLevel(engine.Store(), level);
    AutoplayBot bot(level, path, limits);
    // A cap on the whole run, on top of the limits per step, which start afresh with each step.
    // Frames count from 1, so result.frames is the number of frames run.
    const uint64_t lastFrame = FramesOf(kMaxPathSeconds);
    for (uint64_t frame = 1; frame <= lastFrame && !bot.Finished(); ++frame)
    {
        output.SetFrame(frame);
        bot.BeforeFrame();
        RunHeadlessFrame(engine);
        bot.AfterFrame();
        result.frames = frame;
    }
    // Asks the bot and not the frame number, so a run that finishes on the very last frame is not
    // reported as given up.
    if (!bot.Finished())
    {
        Log::Error("autoplay: path " + path.name + " gave up after " +
                   Format("%g", kMaxPathSeconds) + " s");
    }
    result.outcome = bot.GetOutcome();
    result.seconds = engine.time.time;
    return result;
}

std::string ResultLine(int level, const std::string& path, const AutoplayResult& result)
{
    return "RESULT level=" + std::to_string(level) + " path=" + path +
           " outcome=" + OutcomeName(result.outcome) +
           " seconds=" + Format("%.3f", result.seconds) +
           " frames=" + std::to_string(result.frames);
}

// Level 3 needs a stored 2: a stored 0 or 1 is raised to 2, while a stored 4 stays, so progress is
// not lowered. Level 1 needs 0, which a missing entry already reads as, so nothing is written.
void UnlockLevel(Store& store, int level)
{
    // Winning the level in scene k stores k, which unlocks the button of level k + 1.
    if (store.GetInt("Level", 0) < level - 1)
    {
        store.SetInt("Level", level - 1);
    }
}

} // namespace eh::app
