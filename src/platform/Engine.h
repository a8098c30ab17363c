#pragma once

#include "platform/core/MainThreadQueue.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/sequence/Timers.h"

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace eh
{

class Component;
class SceneManager;
class Input;
class PhysicsWorld;
class NavWorld;
class AnimationSystem;
class UiSystem;
class RenderWorld;
class AudioSystem;
class Store;

struct EngineDesc
{
    uint64_t seed = 1;
};

/// The engine: owns the systems and runs the frame in one fixed order. One engine exists at a
/// time (the game, a test fixture); `Get` returns it.
class Engine
{
public:
    explicit Engine(EngineDesc desc = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The running engine. Calling it with none is a programming error.
    static Engine& Get();
    static bool Exists();

    /// One frame of `unscaledSeconds` of real time.
    void Frame(float unscaledSeconds);

    Time time;
    Random random;
    MainThreadQueue mainThread;
    Timers timers;

    SceneManager& Scenes() { return *scenes_; }
    eh::Input& Input() { return *input_; }
    PhysicsWorld& Physics() { return *physics_; }
    NavWorld& Nav() { return *nav_; }
    AnimationSystem& Animation() { return *animation_; }
    UiSystem& Ui() { return *ui_; }
    RenderWorld& Render() { return *render_; }
    AudioSystem& Audio() { return *audio_; }
    /// The persistent store (in memory until the runner opens its file in the data folder).
    eh::Store& Store() { return *store_; }

private:
    void RebuildSchedules();
    void RunStarts();
    /// Whether something solid lies between `from` and a sound source at `to`.
    bool WallBetween(glm::vec3 from, glm::vec3 to) const;
    /// The listener follows the main camera (the player's head).
    void HearFromMainCamera();
    void RunPhysicsSteps();
    void RunUpdates();
    static void StartIfNeeded(Component& component);

    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<eh::Input> input_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<NavWorld> nav_;
    std::unique_ptr<AnimationSystem> animation_;
    std::unique_ptr<UiSystem> ui_;
    std::unique_ptr<RenderWorld> render_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<eh::Store> store_;

    std::vector<Component*> starts_;
    std::vector<Component*> updates_;
    std::vector<Component*> physicsSteps_;
    double physicsAccumulator_ = 0.0;
};

/// Shorthands for game code.
inline Time& GameTime()
{
    return Engine::Get().time;
}

} // namespace eh
