#include "platform/Engine.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assert.h"
#include "platform/core/Guard.h"
#include "platform/core/Schedule.h"
#include "platform/input/Input.h"
#include "platform/libs/Libraries.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/Store.h"
#include "platform/ui/UiSystem.h"

#include <glm/geometric.hpp>

namespace eh
{
namespace
{
Engine* current = nullptr;
// Physics steps are counted in double game time; this keeps 50 steps per 60 frames exact.
constexpr double kStepSlack = 1e-9;
} // namespace

Engine::Engine(EngineDesc desc) : random(desc.seed)
{
    EH_ASSERT(!current, "only one Engine may exist at a time; destroy the first one");
    // Set before the systems are built, so Get already works while their constructors run, though
    // systems not yet built are still null.
    current = this;
    input_ = std::make_unique<eh::Input>();
    physics_ = std::make_unique<PhysicsWorld>();
    nav_ = std::make_unique<NavWorld>();
    animation_ = std::make_unique<AnimationSystem>();
    ui_ = std::make_unique<UiSystem>();
    render_ = std::make_unique<RenderWorld>();
    audio_ = std::make_unique<AudioSystem>();
    audio_->wallBetween = [this](glm::vec3 from, glm::vec3 to) { return WallBetween(from, to); };
    scenes_ = std::make_unique<SceneManager>();
    store_ = std::make_unique<eh::Store>();
    // Physics takes in a loaded scene before navigation does.
    scenes_->OnSceneLoaded(
        [this](Scene& scene)
        {
            physics_->OnSceneLoaded(scene);
            nav_->OnSceneLoaded(scene);
        });
    MarkScheduleDirty();
}

Engine::~Engine()
{
    // Library callbacks reach the engine's queue and the game's components: stop them first.
    ResetLibraries();
    timers.Clear();
    // The scenes go first, while the other systems and `current` still exist, so components being
    // destroyed can still reach them through Get. `current` is cleared only after that.
    scenes_.reset();
    audio_.reset();
    render_.reset();
    ui_.reset();
    animation_.reset();
    nav_.reset();
    physics_.reset();
    input_.reset();
    current = nullptr;
}

Engine& Engine::Get()
{
    EH_ASSERT(current, "Engine::Get() called with no engine; create an eh::Engine first");
    return *current;
}

bool Engine::Exists()
{
    return current != nullptr;
}

void Engine::Frame(float unscaledSeconds)
{
    time.BeginFrame(unscaledSeconds);
    // Queued work runs before any component hook of this frame, so the hooks see its results.
    mainThread.Drain();
    input_->BeginFrame();
    RunStarts();
    RunPhysicsSteps();
    RunUpdates();
    timers.Advance(time.time);
    animation_->Advance(time.deltaTime);
    ui_->DispatchEvents(*input_);
    render_->UpdateVisibility(*scenes_);
    HearFromMainCamera();
    audio_->Update(time.deltaTime, time.timeScale <= 0.0f);
    scenes_->EndOfFrame(time.time);
}

bool Engine::WallBetween(glm::vec3 from, glm::vec3 to) const
{
    // The sounding object's own body is no wall: only what lies well before it counts.
    constexpr float kSourceBody = 0.5f;
    const glm::vec3 offset = to - from;
    const float distance = glm::length(offset);
    // Also keeps the division below from dividing by zero when the two points coincide.
    if (distance <= kSourceBody)
        return false;
    RaycastHit hit;
    // With the source 3 m away, a hit at 2 m is a wall, but one at 2.6 m lies within the last half
    // metre and is ignored.
    return physics_->Raycast(from, offset / distance, distance, ~0u, hit) &&
           hit.distance < distance - kSourceBody;
}

void Engine::HearFromMainCamera()
{
    if (const Camera* camera = render_->MainCamera())
    {
        const Transform& transform = camera->Object().GetTransform();
        audio_->listener = Listener{transform.Position(), transform.Right(), transform.Forward()};
    }
}

// Lists hold disabled components too, so each run loop checks for activity itself, and enabling
// one needs no rebuild for that check. The pointers are plain and do not own the components.
void Engine::RebuildSchedules()
{
    if (!TakeScheduleDirty())
    {
        return;
    }
    starts_.clear();
    updates_.clear();
    physicsSteps_.clear();
    scenes_->ForEachObject(
        [this](SceneObject& object)
        {
            for (auto& component : object.Components())
            {
                const uint32_t hooks = component->HookMask();
                if ((hooks & HookStart) && !component->started_)
                    starts_.push_back(component.get());
                if (hooks & HookUpdate)
                    updates_.push_back(component.get());
                if (hooks & HookPhysicsStep)
                    physicsSteps_.push_back(component.get());
            }
        });
}

void Engine::StartIfNeeded(Component& component)
{
    if (!component.started_)
    {
        // Marked before the call, so Start runs at most once even if it fails or leads back here.
        component.started_ = true;
        if (component.HookMask() & HookStart)
        {
            Guarded("Start", &component, [&] { component.Start(); });
        }
    }
}

void Engine::RunStarts()
{
    RebuildSchedules();
    // Walk by index: a Start may add objects, which only marks the schedule for the next rebuild.
    for (size_t i = 0; i < starts_.size(); ++i)
    {
        Component& component = *starts_[i];
        if (component.IsActiveAndEnabled() && !component.Object().DestroyPending())
        {
            StartIfNeeded(component);
        }
    }
}

void Engine::RunPhysicsSteps()
{
    physicsAccumulator_ += time.deltaTime;
    const float frameDelta = time.deltaTime;
    // Time left over carries to the next frame. With a step of 0.02 s and frames of 1/60 s, the
    // first frame runs no step, and the second reaches 0.0333, runs one and keeps 0.0133. A long
    // frame runs several steps, and a delta of zero adds nothing.
    while (physicsAccumulator_ + kStepSlack >= time.fixedDeltaTime)
    {
        physicsAccumulator_ -= time.fixedDeltaTime;
        time.inPhysicsStep = true;
        // Code that reads deltaTime inside a step gets the step's length; the frame's own value is
        // put back after each step, so Update and animation see that again.
        time.deltaTime = time.fixedDeltaTime;
        // Repeated for each step, because the step before may have added components.
        RebuildSchedules();
        for (size_t i = 0; i < physicsSteps_.size(); ++i)
        {
            Component& component = *physicsSteps_[i];
            if (component.IsActiveAndEnabled())
            {
                StartIfNeeded(component);
                Guarded("PhysicsStep", &component, [&] { component.PhysicsStep(); });
            }
        }
        physics_->Step(time.fixedDeltaTime);
        time.inPhysicsStep = false;
        time.deltaTime = frameDelta;
    }
}

void Engine::RunUpdates()
{
    RebuildSchedules();
    for (size_t i = 0; i < updates_.size(); ++i)
    {
        Component& component = *updates_[i];
        if (component.IsActiveAndEnabled())
        {
            // Covers a component that became active after RunStarts: its Start still comes before
            // its first Update.
            StartIfNeeded(component);
            Guarded("Update", &component, [&] { component.Update(); });
        }
    }
}

} // namespace eh
