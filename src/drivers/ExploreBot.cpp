#include "drivers/ExploreBot.h"

#include "drivers/Autoplay.h"
#include "drivers/AutoplayInternal.h"
#include "drivers/AutoplayScene.h"
#include "drivers/ScriptRunner.h"
#include "enemy/GenericObjects.h"
#include "interaction/MoveObjectController.h"
#include "interaction/MoveableObject.h"
#include "inventory/InventoryManager.h"
#include "inventory/itemHolder.h"
#include "level/LevelRun.h"
#include "level/ObjectTrigger.h"
#include "level/UIController.h"
#include "player/InputController.h"

#include "platform/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>

namespace eh::app
{
namespace
{
// The finger, the settling time, the replanning and the headway a walk must make are the
// autoplay bot's.
using autoplay::kDefaultReach;
using autoplay::kReplanFrames;
using autoplay::kSettleFrames;
using autoplay::kStuckDistance;
using autoplay::kTapFinger;
/// A stick step is given when the deflection changes by more than this (or returns to rest),
/// as a thumb holds a stick steady rather than twitching every frame.
constexpr float kStickChange = 0.03f;
/// A walk that makes no headway over this long has stalled; after a few stalls, or when it
/// lasts this long, it is given up.
constexpr uint64_t kStillWindowFrames = 90;
constexpr uint64_t kWalkLimitFrames = 40 * 60;
constexpr int kStallLimit = 4;
constexpr uint64_t kWiggleFrames = 30;
constexpr uint64_t kAimLimitFrames = 4 * 60;
constexpr float kCentreDistance = 0.3f;
/// A probe after a replayed script starts its sweep once the level has been quiet this long.
constexpr uint64_t kProbeSettleFrames = 60;
/// How long a sweep keeps pointing at each part, and holds each item.
constexpr uint64_t kSweepHoldFrames = 40;
/// How long a step of a plan looks at the part for its choice to open.
constexpr uint64_t kPlanWaitFrames = 90;
/// A walking player keeps the view within this many degrees of the horizon.
constexpr float kLevelViewDegrees = 25.0f;
/// The reachable end of a path counts as in the zone within this margin (the capsule's size).
const glm::vec3 kZoneMargin(0.35f, 2.0f, 0.35f);

Joystick* MoveStick()
{
    InputController* input = PlayerInput();
    return input ? input->joyStick.Get() : nullptr;
}

Joystick* CameraStick()
{
    InputController* input = PlayerInput();
    return input ? input->CameraJoystick.Get() : nullptr;
}

MoveObjectController* ControllerOf(SceneObject& object)
{
    return object.GetComponent<MoveObjectController>();
}

bool InZone(SceneObject& object, const SceneObject& player)
{
    if (const MoveObjectController* controller = ControllerOf(object))
    {
        return controller->playerEntered;
    }
    return CapsuleInZone(player, ZoneBounds(object));
}

/// Whether the navigation mesh leads from the player's feet into the zone of `object`.
bool Reachable(const SceneObject& object)
{
    const SceneObject* player = Player();
    const Bounds zone = ZoneBounds(object);
    PathFollower follower;
    return player && zone.Valid() && follower.Plan(Feet(*player), zone.Center()) &&
           zone.Contains(follower.End(), kZoneMargin);
}

std::vector<Ref<SceneObject>> PartsOf(const SceneObject& object)
{
    std::vector<MoveableObject*> parts;
    object.GetComponentsInChildren(parts);
    std::vector<Ref<SceneObject>> found;
    for (MoveableObject* part : parts)
    {
        if (part->Object().ActiveInHierarchy())
        {
            found.emplace_back(part->Object());
        }
    }
    return found;
}

float ReachOf(SceneObject* target)
{
    const MoveObjectController* controller = target ? ControllerOf(*target) : nullptr;
    return controller ? controller->reachRange : kDefaultReach;
}

/// Whether `step` moves one of the player's sticks while it is hidden or disabled.
bool HiddenStick(const ScriptStep& step)
{
    if (step.action != ScriptAction::Joystick)
    {
        return false;
    }
    for (const Joystick* stick : {MoveStick(), CameraStick()})
    {
        if (stick && stick->Object().Path() == step.path)
        {
            return !Usable(stick);
        }
    }
    return false;
}

bool ListensFor(const Button& button, const std::string& operation, bool alone)
{
    const bool any = std::ranges::any_of(button.onClick, [&](const ButtonListener& listener)
                                         { return listener.operation == operation; });
    // A click sound beside the operation does not make the button do something else.
    const bool all = std::ranges::all_of(
        button.onClick, [&](const ButtonListener& listener)
        { return listener.operation == operation || listener.component == "AudioManager"; });
    return alone ? any && all : any;
}

/// An open button (below `within`, when given) whose scene listeners call `operation` (and
/// nothing else, when `alone`).
Button* FindButtonCalling(const std::string& operation, const SceneObject* within, bool alone)
{
    Button* found = nullptr;
    Engine::Get().Scenes().ForEachObject(
        [&](SceneObject& object)
        {
            auto* button = object.GetComponent<Button>();
            if (!found && button && button->IsActiveAndEnabled() && button->interactable &&
                object.ActiveInHierarchy() && (!within || IsWithin(&object, *within)) &&
                ListensFor(*button, operation, alone))
            {
                found = button;
            }
        });
    return found;
}

/// The inventory bar's slots that hold an item.
std::vector<int> FilledSlots()
{
    std::vector<int> filled;
    const InventoryManager* inventory = InventoryManager::_instance.Get();
    for (int slot = 0; inventory && slot < inventory->InventoryHoldingItems.Count(); ++slot)
    {
        const SceneObject* holder = inventory->InventoryHoldingItems[slot].Get();
        const auto* item = holder ? holder->GetComponent<itemHolder>() : nullptr;
        if (item && !item->isEmpty)
        {
            filled.push_back(slot);
        }
    }
    return filled;
}

Button* SlotButton(int slot)
{
    const InventoryManager* inventory = InventoryManager::_instance.Get();
    if (!inventory || slot >= inventory->InventoryHoldingItems.Count())
    {
        return nullptr;
    }
    SceneObject* holder = inventory->InventoryHoldingItems[slot].Get();
    Button* button = holder ? holder->GetComponentInChildren<Button>() : nullptr;
    return button && button->IsActiveAndEnabled() && button->interactable ? button : nullptr;
}

SceneObject* ChoicePanel()
{
    UIController* ui = UIController::Instance.Get();
    SceneObject* panel = ui ? ui->OptionsPanel.Get() : nullptr;
    return panel && panel->ActiveInHierarchy() ? panel : nullptr;
}

/// The camera stick that brings a view tilted far up or down back toward the horizon, as a
/// walking player looks where they go (and some bodies cannot walk while looking at their feet).
glm::vec2 LevelView()
{
    const Camera* camera = Engine::Get().Scenes().MainCamera();
    if (!camera)
    {
        return glm::vec2(0.0f);
    }
    const float elevation = glm::degrees(std::asin(std::clamp(camera->Forward().y, -1.0f, 1.0f)));
    if (std::abs(elevation) < kLevelViewDegrees)
    {
        return glm::vec2(0.0f);
    }
    return glm::vec2(0.0f, std::clamp(-elevation / 45.0f, -0.8f, 0.8f));
}

bool HasOwnTrigger(const SceneObject& object)
{
    return std::ranges::any_of(object.Components(),
                               [](const auto& component)
                               {
                                   const auto* collider =
                                       dynamic_cast<const Collider*>(component.get());
                                   return collider && collider->isTrigger && collider->IsEnabled();
                               });
}

/// Whether the choice panel shows an answer to tap.
bool ChoiceOpen()
{
    SceneObject* panel = ChoicePanel();
    return panel && (FindAnswerButton(*panel, true) || FindAnswerButton(*panel, false));
}

/// The interactable whose zone the player stands in and one of whose parts the view's focus ray
/// hits, and that part, or nullptrs. Zones overlap (level 1's safe stands on the cupboard's
/// shelf), so standing in a zone does not tell whose choice the shared panel shows; the part
/// looked at does.
std::pair<SceneObject*, SceneObject*> LookedAtInteractable()
{
    for (const Ref<SceneObject>& object : Interactables())
    {
        const MoveObjectController* controller = ControllerOf(*object);
        if (!controller || !controller->playerEntered)
        {
            continue;
        }
        for (const Ref<SceneObject>& part : PartsOf(*object))
        {
            if (FocusRayHits(*part, controller->reachRange))
            {
                return {object.Get(), part.Get()};
            }
        }
    }
    return {nullptr, nullptr};
}

/// Whether the player's feet are near the middle of the zone of `object`, where its designer
/// meant the player to stand.
bool AtZoneCentre(const SceneObject& object, const SceneObject& player)
{
    const Bounds zone = ZoneBounds(object);
    const glm::vec2 offset =
        glm::vec2(Feet(player).x, Feet(player).z) - glm::vec2(zone.Center().x, zone.Center().z);
    return zone.Valid() && glm::length(offset) < kCentreDistance;
}

SceneObject* InteractableAt(const std::string& path)
{
    for (const Ref<SceneObject>& object : Interactables())
    {
        if (object->Path() == path)
        {
            return object.Get();
        }
    }
    return nullptr;
}

/// The path of the level's interactable called `name` (the game records answers by name). An
/// answer may put its object's zone away (the bed), so inactive objects count too.
std::string InteractablePath(const std::string& name)
{
    std::string path = name;
    bool found = false;
    Engine::Get().Scenes().ForEachObject(
        [&](SceneObject& object)
        {
            if (!found && object.name == name && object.GetComponent<MoveObjectController>())
            {
                path = object.Path();
                found = true;
            }
        });
    return path;
}

template <class T> void Shuffle(std::vector<T>& items, Random& random)
{
    for (size_t i = items.size(); i > 1; --i)
    {
        std::swap(items[i - 1], items[static_cast<size_t>(random.Range(0, static_cast<int>(i)))]);
    }
}
} // namespace

std::vector<Ref<SceneObject>> TriggerZones()
{
    std::vector<Ref<SceneObject>> found;
    Engine::Get().Scenes().ForEachObject(
        [&](SceneObject& object)
        {
            const bool reacts =
                object.GetComponent<ObjectTrigger>() || object.GetComponent<GenericObjects>();
            if (reacts && object.ActiveInHierarchy() && HasOwnTrigger(object))
            {
                found.emplace_back(object);
            }
        });
    return found;
}

std::vector<Ref<SceneObject>> Interactables()
{
    std::vector<Ref<SceneObject>> found;
    Engine::Get().Scenes().ForEachObject(
        [&](SceneObject& object)
        {
            const auto* controller = object.GetComponent<MoveObjectController>();
            if (controller && object.ActiveInHierarchy() && ZoneBounds(object).Valid())
            {
                found.emplace_back(object);
            }
        });
    return found;
}

ExploreBot::ExploreBot(uint64_t seed, Script prefix, bool play, uint64_t quietSweepFrames,
                       std::vector<PlanStep> plan, bool solve)
    : random_(seed), prefix_(std::move(prefix)), mode_(Mode::Prefix), play_(play),
      quietSweepFrames_(quietSweepFrames), plan_(std::move(plan)), solve_(solve)
{
    task_.stage = Stage::Done;
}

void ExploreBot::BeforeFrame(uint64_t frame, const QuietWatch& watch)
{
    frame_ = frame;
    if (fingerDown_)
    {
        ScriptStep up;
        up.action = ScriptAction::TouchEnd;
        up.finger = kTapFinger;
        up.vector = *fingerDown_;
        Emit(up);
        fingerDown_.reset();
        checkTap_ = true;
    }
    if (mode_ == Mode::Prefix)
    {
        while (prefixNext_ < prefix_.steps.size() && prefix_.steps[prefixNext_].frame <= frame)
        {
            const ScriptStep& step = prefix_.steps[prefixNext_++];
            // A shrunk input can leave a stick step where the stick is not on the screen (the
            // step that showed it dropped); a thumb cannot push a hidden stick.
            if (!HiddenStick(step))
            {
                Emit(step);
            }
        }
        if (prefixNext_ >= prefix_.steps.size())
        {
            prefixEnd_ = recorded_.steps.size();
            mode_ = play_ ? Mode::Play : plan_.empty() ? AfterPlan() : Mode::Plan;
        }
        return;
    }
    if (!watch.Last().inLevel || !Player() || !MoveStick())
    {
        return;
    }
    if (++levelFrames_ <= kSettleFrames)
    {
        return;
    }
    const bool solving = mode_ == Mode::Solve;
    const uint64_t sweepAfter =
        mode_ == Mode::Probe || solving ? kProbeSettleFrames : quietSweepFrames_;
    // A search sweeps again after a sweep in vain (with another item in hand), up to its limit.
    const bool moved = solving && ProgressMoved(watch);
    if (solving && giveUpAt_ > 0 && frame >= giveUpAt_)
    {
        gaveUp_ = true;
    }
    const bool sweepDue = solving ? giveUpAt_ == 0 : !SweptSince(watch.QuietSince());
    if (mode_ != Mode::Plan && !sweeping_ && watch.QuietFrames() >= sweepAfter && sweepDue)
    {
        StartSweep(frame);
    }
    else if (sweeping_ && (solving ? moved : watch.QuietFrames() == 0))
    {
        // The level moved on under the sweep: play on from where it stands.
        sweeping_ = false;
        task_.answer = mode_ == Mode::Play;
        if (!task_.answer)
        {
            task_.stage = Stage::Done;
        }
    }
    RunTask(frame);
}

bool ExploreBot::ProgressMoved(const QuietWatch& watch)
{
    const bool moved = !lastProgress_.empty() && watch.Last().progress != lastProgress_;
    lastProgress_ = watch.Last().progress;
    if (moved)
    {
        fruitlessSweeps_ = 0;
        giveUpAt_ = 0;
    }
    return moved;
}

void ExploreBot::AfterFrame(uint64_t, const QuietWatch& watch)
{
    if ((task_.stage == Stage::Aim || task_.stage == Stage::Wait) && task_.kind == TaskKind::Visit)
    {
        if (const Camera* camera = Engine::Get().Scenes().MainCamera())
        {
            aim_.Observe(*camera, lookApplied_);
        }
    }
    if (checkTap_)
    {
        CheckTap();
    }
    NoteChoiceOpening(watch);
}

void ExploreBot::NoteChoiceOpening(const QuietWatch& watch)
{
    const bool open = watch.Last().inLevel && ChoiceOpen();
    if (open && !choiceWasOpen_)
    {
        // The choice opens in the frame its object's part is looked at; looking elsewhere later
        // leaves the panel as it is.
        const auto [owner, part] = LookedAtInteractable();
        choiceOwner_ = owner ? Ref<SceneObject>(*owner) : Ref<SceneObject>();
        choicePart_ = part ? part->Path() : std::string();
        if (owner)
        {
            offered_.insert(owner->Path());
        }
    }
    if (!open)
    {
        choiceOwner_ = Ref<SceneObject>();
    }
    choiceWasOpen_ = open;
}

void ExploreBot::CheckTap()
{
    checkTap_ = false;
    if (!tapAnswers_)
    {
        return;
    }
    tapAnswers_ = false;
    // The game records each answer that took, by the object that took it.
    const std::vector<LevelRun::Choice>& choices = LevelRun::Choices();
    for (size_t i = choicesBeforeTap_; i < choices.size(); ++i)
    {
        const std::string path = InteractablePath(choices[i].object);
        answers_.emplace_back(path, choices[i].right);
        done_.push_back({path, choicePart_, choices[i].right, -1, tapStep_});
        if (mode_ == Mode::Solve)
        {
            answeredIn_.emplace(path, tapProgress_);
        }
        if (!choices[i].right && !firstWrongStep_)
        {
            firstWrongStep_ = tapStep_;
        }
    }
}

void ExploreBot::StartSweep(uint64_t frame)
{
    sweeping_ = true;
    swept_ = false;
    sweepStart_ = frame;
    sweepFirstStep_ = recorded_.steps.size();
    sweepTargets_.clear();
    std::vector<Ref<SceneObject>> targets = Interactables();
    for (Ref<SceneObject>& zone : TriggerZones())
    {
        targets.push_back(zone);
    }
    for (Ref<SceneObject>& target : targets)
    {
        if (Reachable(*target))
        {
            sweepTargets_.push_back(target);
        }
    }
    Shuffle(sweepTargets_, random_);
    sweepSlots_ = FilledSlots();
    if (mode_ == Mode::Solve && !sweepSlots_.empty())
    {
        // The item held last stays in hand through the next sweep: a different one each time.
        std::rotate(sweepSlots_.begin(),
                    sweepSlots_.begin() + sweepsStarted_ % static_cast<int>(sweepSlots_.size()),
                    sweepSlots_.end());
    }
    sweepRetries_.clear();
    ++sweepsStarted_;
    task_.stage = Stage::Done;
}

void ExploreBot::NextTask(uint64_t)
{
    if (sweeping_ && task_.kind == TaskKind::Visit && task_.failed && !task_.retry && task_.target)
    {
        // Try once more at the end of the sweep, from wherever the player stands by then.
        sweepTargets_.insert(sweepTargets_.begin(), task_.target);
        sweepRetries_.push_back(task_.target);
    }
    if (sweeping_)
    {
        if (!sweepTargets_.empty())
        {
            SceneObject* target = sweepTargets_.back().Get();
            sweepTargets_.pop_back();
            task_ = target ? VisitTask(*target, false) : Task{};
            task_.solving = mode_ == Mode::Solve;
            task_.retry = std::ranges::any_of(sweepRetries_, [&](const Ref<SceneObject>& retried)
                                              { return retried.Get() == target; });
            return;
        }
        task_ = Task{};
        if (!sweepSlots_.empty())
        {
            task_.kind = TaskKind::Slot;
            task_.length = kSweepHoldFrames;
            task_.taps = sweepSlots_.back();
            sweepSlots_.pop_back();
            return;
        }
        FinishSweep();
        task_.length = 1;
        return;
    }
    if (mode_ == Mode::Plan)
    {
        task_ = PlanTask();
        return;
    }
    if (mode_ == Mode::Probe)
    {
        task_ = Task{};
        task_.length = 30;
        return;
    }
    task_ = mode_ == Mode::Solve ? SolveTask() : PickTask();
}

void ExploreBot::FinishSweep()
{
    sweeping_ = false;
    swept_ = true;
    if (mode_ == Mode::Solve)
    {
        // Each item in hand for one sweep, and one sweep more; then what the last sweep set off
        // (a door that opens for the key, and the win after it) is given the stuck window.
        if (++fruitlessSweeps_ > static_cast<int>(FilledSlots().size()))
        {
            giveUpAt_ = frame_ + quietSweepFrames_;
        }
    }
}

ExploreBot::Task ExploreBot::SolveTask()
{
    Task task;
    task.length = 30;
    if (Engine::Get().time.timeScale <= 0.0f)
    {
        // A paused game first: the pause panel lies over a choice left open under it, and
        // nothing the player answers there moves the level on until play resumes.
        task.kind = TaskKind::Pause;
        task.stage = Stage::Wait;
        task.length = 1;
    }
    else if (ChoiceOpen())
    {
        // A choice on the screen, the player held still in front of it: the right answer.
        task.kind = TaskKind::Visit;
        task.stage = Stage::Wait;
        task.solving = true;
        task.target = choiceOwner_;
        task.anyChoice = !choiceOwner_;
        task.length = kPlanWaitFrames;
    }
    else if (const std::optional<int> fresh = NewItemSlot())
    {
        // What was just handed over is taken in hand, as a player would (the key from the safe).
        task.kind = TaskKind::Slot;
        task.taps = *fresh;
        task.length = kSweepHoldFrames;
    }
    return task;
}

std::optional<int> ExploreBot::NewItemSlot()
{
    std::optional<int> fresh;
    const std::vector<int> filled = FilledSlots();
    for (const int slot : filled)
    {
        if (std::ranges::find(knownSlots_, slot) == knownSlots_.end())
        {
            fresh = slot;
        }
    }
    knownSlots_ = filled;
    return fresh;
}

ExploreBot::Task ExploreBot::PickTask()
{
    Task task;
    if (SceneObject* asking = ChoiceOpen() ? choiceOwner_.Get() : nullptr; asking && Chance(0.8f))
    {
        // A choice is on the screen (the player may be held still in front of it): answer it.
        task.kind = TaskKind::Visit;
        task.stage = Stage::Wait;
        task.target = *asking;
        task.length = FramesBetween(0.3f, 1.5f);
        return task;
    }
    if (Engine::Get().time.timeScale <= 0.0f)
    {
        // Still paused (a resume that did not take): look for the way back into the game.
        task.kind = TaskKind::Pause;
        task.stage = Stage::Wait;
        task.length = 1;
        return task;
    }
    const float roll = random_.Value();
    if (roll < 0.07f)
    {
        task.length = FramesBetween(0.3f, 3.0f);
        return task;
    }
    if (roll < 0.15f)
    {
        task.kind = TaskKind::Look;
        task.length = FramesBetween(0.3f, 2.0f);
        task.look = glm::vec2(random_.Range(-1.0f, 1.0f), random_.Range(-0.6f, 0.6f));
        return task;
    }
    const std::vector<int> filled = FilledSlots();
    if (roll < 0.23f && !filled.empty())
    {
        task.kind = TaskKind::Slot;
        task.taps = filled[static_cast<size_t>(random_.Range(0, static_cast<int>(filled.size())))];
        task.length = FramesBetween(0.2f, 1.0f);
        return task;
    }
    if (roll < 0.27f)
    {
        task.kind = TaskKind::Pause;
        task.length = FramesBetween(0.3f, 2.5f);
        task.restart = Chance(0.05f);
        return task;
    }
    std::vector<Ref<SceneObject>> targets;
    const std::vector<Ref<SceneObject>> zones = TriggerZones();
    for (const Ref<SceneObject>& target : roll < 0.37f && !zones.empty() ? zones : Interactables())
    {
        if (Reachable(*target))
        {
            targets.push_back(target);
        }
    }
    if (targets.empty())
    {
        task.length = 30;
        return task;
    }
    SceneObject& target =
        *targets[static_cast<size_t>(random_.Range(0, static_cast<int>(targets.size())))];
    return VisitTask(target, true);
}

ExploreBot::Task ExploreBot::PlanTask()
{
    Task task;
    task.length = 30;
    while (planNext_ < plan_.size())
    {
        const PlanStep& step = plan_[planNext_++];
        if (step.slot >= 0)
        {
            task.kind = TaskKind::Slot;
            task.taps = step.slot;
            task.length = kSweepHoldFrames;
            return task;
        }
        SceneObject* target = InteractableAt(step.object);
        if (!target)
        {
            continue;
        }
        task.kind = TaskKind::Visit;
        task.direct = true;
        task.right = step.right;
        task.target = *target;
        task.route.push_back({Ref<SceneObject>(*target), 0});
        for (Ref<SceneObject>& part : PartsOf(*target))
        {
            if (part->Path() == step.part || task.parts.empty())
            {
                task.parts = {part};
            }
        }
        if (const SceneObject* player = Player())
        {
            task.lastFeet = Feet(*player);
        }
        return task;
    }
    mode_ = AfterPlan();
    return task;
}

ExploreBot::Task ExploreBot::VisitTask(SceneObject& target, bool answer)
{
    Task task;
    task.kind = TaskKind::Visit;
    task.answer = answer;
    task.target = target;
    task.parts = PartsOf(target);
    if (answer)
    {
        task.speed = random_.Range(0.4f, 1.0f);
        const std::vector<Ref<SceneObject>> others = Interactables();
        if (!others.empty() && Chance(0.3f))
        {
            SceneObject* by =
                others[static_cast<size_t>(random_.Range(0, static_cast<int>(others.size())))]
                    .Get();
            task.route.push_back({Ref<SceneObject>(*by), FramesBetween(1.0f, 4.0f)});
        }
        if (task.parts.size() > 1)
        {
            Shuffle(task.parts, random_);
            task.parts.resize(1);
        }
    }
    task.route.push_back({Ref<SceneObject>(target), 0});
    if (const SceneObject* player = Player())
    {
        task.lastFeet = Feet(*player);
    }
    return task;
}

void ExploreBot::RunTask(uint64_t frame)
{
    if (task_.stage == Stage::Done)
    {
        NextTask(frame);
    }
    ++task_.frames;
    ++task_.total;
    switch (task_.kind)
    {
    case TaskKind::Visit:
        if (task_.stage == Stage::Walk)
            Walk(task_);
        else if (task_.stage == Stage::Aim)
            Aim(task_);
        else
            AwaitChoice(task_);
        break;
    case TaskKind::Idle:
    case TaskKind::Look:
        SetSticks(glm::vec2(0.0f), task_.kind == TaskKind::Look ? task_.look : glm::vec2(0.0f));
        if (task_.frames >= task_.length)
            task_.stage = Stage::Done;
        break;
    case TaskKind::Slot:
        RunSlot(task_);
        break;
    case TaskKind::Pause:
        RunPause(task_);
        break;
    }
}

void ExploreBot::Walk(Task& task)
{
    SceneObject* player = Player();
    if (task.route.empty() || !player)
    {
        task.stage = task.route.empty() ? Stage::Aim : Stage::Done;
        task.frames = 0;
        aim_.Reset();
        return;
    }
    SceneObject* goal = task.route.front().object.Get();
    const uint64_t limit = task.route.front().limit;
    const bool reached =
        goal && (task.route.front().centre
                     ? AtZoneCentre(*goal, *player) || (task.planned && task.follower.AtEnd())
                     : InZone(*goal, *player));
    if (!goal || reached || (limit > 0 && task.frames >= limit))
    {
        task.route.erase(task.route.begin());
        task.planned = false;
        task.frames = 0;
        const bool arrived = goal && task.route.empty() && limit == 0;
        // A zone that only triggers is there to be walked through, and back.
        const bool trigger = goal && !ControllerOf(*goal);
        if (arrived && task.answer && !task.direct && Chance(trigger ? 0.5f : 0.15f))
        {
            // Step out of the zone and back in, as a player who turned away would.
            const std::vector<Ref<SceneObject>> others = Interactables();
            SceneObject* away =
                others.empty()
                    ? goal
                    : others[static_cast<size_t>(random_.Range(0, static_cast<int>(others.size())))]
                          .Get();
            if (away != goal)
            {
                task.route.push_back({Ref<SceneObject>(*away), trigger
                                                                   ? FramesBetween(0.2f, 0.7f)
                                                                   : FramesBetween(0.5f, 1.5f)});
                task.route.push_back({Ref<SceneObject>(*goal), 0});
            }
        }
        return;
    }
    const glm::vec3 feet = Feet(*player);
    if (task.frames % kStillWindowFrames == 0)
    {
        if (glm::distance(feet, task.lastFeet) < kStuckDistance)
        {
            // Caught on something: back off a step in some direction, then plan again.
            ++task.stalls;
            task.planned = false;
            task.wiggleUntil = task.frames + kWiggleFrames;
            task.wiggle = glm::vec2(random_.Range(-1.0f, 1.0f), random_.Range(-1.0f, 0.3f));
        }
        task.lastFeet = feet;
    }
    if (task.frames < task.wiggleUntil)
    {
        SetSticks(task.wiggle, LevelView());
        return;
    }
    if (task.stalls >= kStallLimit || task.total >= kWalkLimitFrames)
    {
        task.failed = true;
        SetSticks(glm::vec2(0.0f), glm::vec2(0.0f));
        task.stage = Stage::Done;
        return;
    }
    if (task.answer && !task.direct && task.frames >= task.haltUntil && Chance(1.0f / 150.0f))
    {
        task.haltUntil = task.frames + FramesBetween(0.3f, 1.5f);
    }
    if (task.frames < task.haltUntil)
    {
        SetSticks(glm::vec2(0.0f), LevelView());
        return;
    }
    if (!task.planned || task.frames % kReplanFrames == 0)
    {
        task.planned = task.follower.Plan(feet, ZoneBounds(*goal).Center());
    }
    const glm::vec2 move = task.planned
                               ? task.follower.Steer(player->GetTransform(), feet) * task.speed
                               : glm::vec2(0.0f);
    SetSticks(move, LevelView());
}

void ExploreBot::Aim(Task& task)
{
    SceneObject* part = task.parts.empty() ? nullptr : task.parts.back().Get();
    const Camera* camera = Engine::Get().Scenes().MainCamera();
    if (!part || !camera)
    {
        SetSticks(glm::vec2(0.0f), glm::vec2(0.0f));
        task.stage = Stage::Done;
        return;
    }
    if (FocusRayHits(*part, ReachOf(task.target.Get())))
    {
        task.stage = Stage::Wait;
        task.frames = 0;
        task.length = task.direct   ? kPlanWaitFrames
                      : task.answer ? FramesBetween(0.4f, 1.5f)
                                    : kSweepHoldFrames;
        return;
    }
    if (task.frames >= kAimLimitFrames)
    {
        task.missed.push_back(task.parts.back());
        task.parts.pop_back();
        task.frames = 0;
        aim_.Reset();
        if (task.parts.empty() && !task.closer && task.target)
        {
            StepCloser(task);
        }
        return;
    }
    SetSticks(glm::vec2(0.0f), aim_.Steer(*camera, AimPointOf(*part)));
}

void ExploreBot::StepCloser(Task& task)
{
    // Something stands between the edge of the zone and the object (a door swung open towards
    // the player): a player steps in front of it and looks again.
    task.closer = true;
    task.parts = std::move(task.missed);
    task.missed.clear();
    task.route.push_back({task.target, 0, true});
    task.planned = false;
    task.stage = Stage::Walk;
}

void ExploreBot::AwaitChoice(Task& task)
{
    SceneObject* part = task.parts.empty() ? nullptr : task.parts.back().Get();
    const Camera* camera = Engine::Get().Scenes().MainCamera();
    const glm::vec2 hold = part && camera ? aim_.Steer(*camera, AimPointOf(*part)) : glm::vec2(0);
    SetSticks(glm::vec2(0.0f), hold);
    if (task.stage == Stage::Release)
    {
        const bool again = !task.direct && !task.solving && task.taps < 3 && Chance(0.15f);
        task.stage = again ? Stage::Wait : Stage::Done;
        task.frames = 0;
        task.length = 20;
        return;
    }
    SceneObject* panel = ChoicePanel();
    const bool asked = task.anyChoice || (task.target && choiceOwner_.Get() == task.target.Get());
    if (task.solving && panel && asked && ChoiceOpen() && !AnsweredHere(task))
    {
        TapAnswer(task, *panel, true);
    }
    else if (task.direct && panel && task.target && choiceOwner_.Get() == task.target.Get())
    {
        TapAnswer(task, *panel, task.right);
    }
    else if (task.answer && !task.direct && panel && task.target)
    {
        // Mostly right, so that runs reach the later steps; the wrong answers come up anyway.
        bool right = Chance(0.7f);
        if (task.taps > 0)
        {
            right = Chance(0.5f) ? task.right : !task.right;
        }
        TapAnswer(task, *panel, right);
    }
    if (task.stage == Stage::Release)
    {
        return;
    }
    if (task.frames >= task.length)
    {
        if (!task.answer && task.parts.size() > 1)
        {
            task.parts.pop_back();
            task.stage = Stage::Aim;
            task.frames = 0;
            aim_.Reset();
            return;
        }
        task.stage = Stage::Done;
    }
}

std::pair<std::string, std::vector<int64_t>> ExploreBot::AnswerKey(const Task& task) const
{
    return {task.target ? task.target->Path() : std::string(), lastProgress_};
}

bool ExploreBot::AnsweredHere(const Task& task) const
{
    // An object asks again after the player comes back (an open safe); answering it again in the
    // same state only goes round in a circle.
    return answeredIn_.contains(AnswerKey(task));
}

void ExploreBot::TapAnswer(Task& task, SceneObject& panel, bool right)
{
    Button* button = FindAnswerButton(panel, right);
    if (button && Tap(*button))
    {
        tapAnswers_ = true;
        task.right = right;
        ++task.taps;
        task.stage = Stage::Release;
    }
}

void ExploreBot::RunSlot(Task& task)
{
    SetSticks(glm::vec2(0.0f), glm::vec2(0.0f));
    if (task.stage == Stage::Walk)
    {
        Button* button = SlotButton(task.taps);
        task.stage = button && Tap(*button) ? Stage::Wait : Stage::Done;
        if (task.stage == Stage::Wait && !sweeping_)
        {
            done_.push_back({"", "", false, task.taps, tapStep_});
        }
        task.frames = 0;
        return;
    }
    if (task.frames >= task.length)
    {
        task.stage = Stage::Done;
    }
}

void ExploreBot::RunPause(Task& task)
{
    SetSticks(glm::vec2(0.0f), glm::vec2(0.0f));
    if (task.stage == Stage::Walk)
    {
        Button* pause = FindButtonCalling("PauseGame", nullptr, false);
        task.stage = pause && Tap(*pause) ? Stage::Wait : Stage::Done;
        task.frames = 0;
        return;
    }
    if (task.frames < task.length)
    {
        return;
    }
    const UIController* ui = UIController::Instance.Get();
    const SceneObject* panel = ui ? ui->PausePannel.Get() : nullptr;
    Button* button = task.restart ? FindButtonCalling("ReloadScene", panel, false)
                                  : FindButtonCalling("ResumeGame", panel, true);
    if (button && Tap(*button))
    {
        restarted_ = task.restart;
        if (task.restart)
        {
            restartStep_ = tapStep_;
        }
        task.stage = Stage::Done;
    }
    else if (task.frames >= task.length + 120)
    {
        task.stage = Stage::Done;
    }
}

void ExploreBot::SetStick(Joystick* stick, glm::vec2 value, glm::vec2& given)
{
    if (!Usable(stick))
    {
        return;
    }
    const bool toRest = value == glm::vec2(0.0f) && given != glm::vec2(0.0f);
    if (toRest || glm::distance(value, given) > kStickChange)
    {
        ScriptStep step;
        step.action = ScriptAction::Joystick;
        step.path = stick->Object().Path();
        step.vector = value;
        Emit(step);
    }
}

void ExploreBot::SetSticks(glm::vec2 move, glm::vec2 look)
{
    SetStick(MoveStick(), move, moveGiven_);
    Joystick* camera = CameraStick();
    SetStick(camera, look, lookGiven_);
    lookApplied_ = Usable(camera) ? camera->Direction() : glm::vec2(0.0f);
}

bool ExploreBot::Tap(Button& button)
{
    const std::optional<glm::vec2> point = TapPoint(button);
    if (!point)
    {
        return false;
    }
    ScriptStep down;
    down.action = ScriptAction::TouchBegin;
    down.finger = kTapFinger;
    down.vector = *point;
    tapStep_ = recorded_.steps.size();
    tapProgress_ = lastProgress_;
    Emit(down);
    fingerDown_ = point;
    tapAnswers_ = false;
    choicesBeforeTap_ = LevelRun::Choices().size();
    return true;
}

void ExploreBot::Emit(ScriptStep step)
{
    step.frame = frame_;
    step.index = recorded_.steps.size();
    ScriptRunner::Apply(step);
    if (step.action == ScriptAction::Joystick)
    {
        if (const Joystick* move = MoveStick(); move && move->Object().Path() == step.path)
        {
            moveGiven_ = step.vector;
        }
        if (const Joystick* look = CameraStick(); look && look->Object().Path() == step.path)
        {
            lookGiven_ = step.vector;
        }
    }
    recorded_.steps.push_back(std::move(step));
}

} // namespace eh::app
