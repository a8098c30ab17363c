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
        return false;
    }
    if (TouchGuide::Active())
        TouchGuide::Begin(kTapFinger, *centre);
    else
        Engine::Get().Input().TouchBegin(kTapFinger, *centre);
    button_ = button;
    point_ = *centre;
    down_ = true;
    return true;
}

void Tapper::Release(bool click)
{
    if (TouchGuide::Active())
        TouchGuide::End(kTapFinger, click ? point_ : kAwayPoint);
    else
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
    CheckOutcome();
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

void AutoplayBot::BeforeStep()
{
    if (step_ >= path_.steps.size())
    {
        phase_ = Phase::AwaitOutcome;
        phaseFrames_ = 0;
        return;
    }
    if (!state_.started)
    {
        StartStep();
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
    if (!state_.started)
    {
        return;
    }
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
            state_.lastFeet = Feet(*player);
        }
        return;
    }
    // The focus ray is the interactable's: its length is that object's reach.
    const SceneObject* owner = step.object.empty() ? nullptr : FindObject(step.object);
    const auto* interactable = owner ? owner->GetComponent<MoveObjectController>()
                                     : target->GetComponentInParent<MoveObjectController>();
    state_.reach = interactable ? interactable->reachRange : kDefaultReach;
    state_.aimPoint = AimPointOf(*target);
    aim_.Reset();
}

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
    return state_.frames >= FramesOf(seconds);
}

void AutoplayBot::HoldAim()
{
    Joystick* stick = CameraStick();
    const Camera* camera = Engine::Get().Scenes().MainCamera();
    cameraApplied_ = glm::vec2(0.0f);
    if (!aimPart_ || !Usable(stick) || !camera)
    {
        return;
    }
    SetStick(stick, aim_.Steer(*camera, aimPartPoint_));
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
        return result;
    }
    UnlockLevel(engine.Store(), level);
    AutoplayBot bot(level, path, limits);
    const uint64_t lastFrame = FramesOf(kMaxPathSeconds);
    for (uint64_t frame = 1; frame <= lastFrame && !bot.Finished(); ++frame)
    {
        output.SetFrame(frame);
        bot.BeforeFrame();
        RunHeadlessFrame(engine);
        bot.AfterFrame();
        result.frames = frame;
    }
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

void UnlockLevel(Store& store, int level)
{
    // Winning the level in scene k stores k, which unlocks the button of level k + 1.
    if (store.GetInt("Level", 0) < level - 1)
    {
        store.SetInt("Level", level - 1);
    }
}

} // namespace eh::app
