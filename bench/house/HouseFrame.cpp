// The game's per-frame workload scaled up: a furnished house, interactables with trigger zones,
// a walking player casting the focus ray every frame, and an enemy asking for a path every frame.
#include "house/HouseLayout.h"
#include "house/HouseScene.h"
#include "support/Allocations.h"

#include "platform/Engine.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneManager.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace
{

// 300 frames at 1/60 s let the house run for 5 simulated seconds before anything is counted.
constexpr int kWarmupFrames = 300;
// 3000 frames at 1/60 s cover 50 simulated seconds, which is 2500 physics steps of 0.02 s.
// SelfCheck has 2500 steps and 75 m written out as literals, so a change here or to kFrame has to
// be carried over there.
constexpr int kTimedFrames = 3000;
constexpr float kFrame = 1.0f / 60.0f;

// Tallies of the work the hooks really did. The components below increment them, BM_HouseFrame
// clears them after the warm-up, and SelfCheck compares them with the expected workload.
struct Counters
{
    long zoneEntries = 0, zoneExits = 0, rays = 0, rayHits = 0, focusFrames = 0, pathQueries = 0,
         emptyPaths = 0, catches = 0, physicsSteps = 0;
    double walked = 0.0;
};
Counters counters;

// State shared between the focus ray, which writes focused_id, and the interactables, which read
// it. The value -1 means that nothing is in focus.
class LevelState : public eh::Component
{
public:
    int scenario_step = 0;
    int focused_id = -1;
    bool input_locked = false;
};

class Interactable : public eh::Component
{
public:
    int id = 0;
    bool player_inside = false;
    LevelState* level = nullptr;
    void Update() override
    {
        // The ray's object is created before the interactables, so with hooks running in creation
        // order this compares against the ray result of the same frame. At most one interactable
        // matches, because ids are unique.
        if (level->focused_id == id && level->scenario_step >= 0 && !level->input_locked)
            ++counters.focusFrames;
    }
};

// Sits on the trigger child of an interactable and passes the player's arrival and departure on to
// the owner. Both pointers must be set before the first physics step, since the callbacks use them
// unchecked.
class Zone : public eh::Component
{
public:
    Interactable* owner = nullptr;
    eh::SceneObject* player = nullptr;
    void OnTriggerEnter(eh::Collider& other) override
    {
        // Identity is decided by object address, so a collider on another object, even a child of
        // the player, is ignored.
        if (&other.Object() != player)
            return;
        owner->player_inside = true;
        ++counters.zoneEntries;
    }
    void OnTriggerExit(eh::Collider& other) override
    {
        if (&other.Object() != player)
            return;
        owner->player_inside = false;
        ++counters.zoneExits;
    }
};

// Moves the player once per fixed physics step rather than once per frame, so the distance walked
// depends on simulated time. It owns the HouseWalk because the route position and falling speed
// must persist between steps.
class Walker : public eh::Component
{
public:
    std::unique_ptr<eh::bench::HouseWalk> walk;
    void PhysicsStep() override
    {
        // Step returns the horizontal distance actually covered, so a player held up by an
        // obstacle shows as a shortfall in SelfCheck.
        counters.walked += walk->Step(eh::GameTime().fixedDeltaTime);
        ++counters.physicsSteps;
    }
};

class FocusRay : public eh::Component
{
public:
    LevelState* level = nullptr;
    uint32_t mask = 0;
    float yaw = 0.0f;
    void Update() override
    {
        // The turn uses the constant kFrame, not measured time, so every run casts the same
        // sequence of directions. Each frame adds 0.6 / 60 = 0.01 rad, a full turn in about 628
        // frames.
        yaw += 0.6f * kFrame;
        GetTransform().SetLocalRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
        eh::RaycastHit hit;
        ++counters.rays;
        const eh::Transform& transform = GetTransform();
        // The mask holds only the interact layer, so walls and furniture neither stop the ray nor
        // count as hits; an interactable behind a cupboard can still gain focus within 1.8 m.
        if (eh::Engine::Get().Physics().Raycast(transform.Position(), transform.Forward(), 1.8f,
                                                mask, hit))
        {
            ++counters.rayHits;
            auto* target = hit.object->GetComponent<Interactable>();
            level->focused_id = target ? target->id : -1;
        }
        else
        {
            // Clearing the id on a miss keeps the last target from counting as focused after the
            // ray has left it.
            level->focused_id = -1;
        }
    }
};

/// Asks the navigation mesh for a path to the player's feet every frame and walks along it.
class Chaser : public eh::Component
{
public:
    eh::SceneObject* player = nullptr;
    // Kept as a member so the vector's storage can be reused from one query to the next.
    std::vector<glm::vec3> path;
    void Update() override
    {
        // The player's position is the centre of its 1.8 m body, so the feet are 0.9 m lower.
        const glm::vec3 feet = player->GetTransform().Position() - glm::vec3(0, 0.9f, 0);
        eh::Transform& transform = GetTransform();
        ++counters.pathQueries;
        // A failed query and an empty result are treated alike: the enemy stays put for this
        // frame, and SelfCheck rejects the run if it happened even once while timing.
        if (!eh::Engine::Get().Nav().FindPath(transform.Position(), feet, path) || path.empty())
        {
            ++counters.emptyPaths;
            return;
        }
        // 2 m/s gives about 0.033 m per frame. The player walks at 1.5 m/s, so the enemy gains on
        // it and catches do occur on open ground.
        Walk(transform, 2.0f * kFrame);
        const glm::vec3 at = transform.Position();
        // Height is left out of the distance, so only closeness on the floor plane counts as a
        // catch. Going back to the origin starts a new chase and keeps later queries from
        // shrinking to trivial paths.
        if (glm::length(glm::vec2(at.x - feet.x, at.z - feet.z)) < 1.0f)
        {
            ++counters.catches;
            transform.SetPosition(glm::vec3(0.0f));
        }
    }

private:
    // Spends `budget` metres along the corners in order. With 0.033 m and a first corner 0.010 m
    // away, it moves to that corner and goes 0.023 m towards the next. If the corners run out
    // first, it stops on the last one and the rest of the budget is dropped.
    void Walk(eh::Transform& transform, float budget)
    {
        glm::vec3 at = transform.Position();
        for (const glm::vec3& corner : path)
        {
            const float distance = glm::distance(at, corner);
            if (distance <= budget)
            {
                at = corner;
                budget -= distance;
                continue;
            }
            // Here distance is greater than a budget that is never negative, so the division
            // cannot be by zero.
            at += (corner - at) * (budget / distance);
            break;
        }
        transform.SetPosition(at);
    }
};

eh::SceneObject& AddBox(eh::Scene& scene, const eh::bench::HouseBox& box, int layer, bool trigger,
                        const char* name)
{
    eh::SceneObject& object = scene.CreateObject(name);
    object.layer = layer;
    // The layout is computed in double for its checksum and is narrowed to float only when it
    // enters the scene.
    object.GetTransform().SetPosition(glm::vec3(box.centre));
    auto& collider = object.AddComponent<eh::BoxCollider>();
    collider.size = glm::vec3(box.size);
    collider.isTrigger = trigger;
    return object;
}

/// Builds the house into `scene`, objects in the order their hooks must run: the player and its
/// camera ray first, then the level state, the house, the interactables, and the enemy last.
void BuildHouse(eh::Scene& scene, const std::vector<eh::bench::HouseBox>& boxes,
                const eh::bench::HouseLayers& layers)
{
    using Kind = eh::bench::HouseBox::Kind;
    eh::SceneObject& player = scene.CreateObject("Player");
    player.layer = layers.player;
    // The floor's top is at y = 0, so a centre at 0.91 puts the feet of the 1.8 m body 0.01 m
    // above it. The point (6, 6) is one of the corners of the HouseWalk route.
    player.GetTransform().SetPosition({6, 0.91f, 6});
    auto& mover = player.AddComponent<eh::CharacterMover>();
    mover.radius = 0.4f;
    mover.height = 1.8f;
    player.AddComponent<Walker>().walk = std::make_unique<eh::bench::HouseWalk>(mover);
    eh::SceneObject& camera = player.AddChild("Camera");
    camera.GetTransform().SetLocalPosition({0, 0.7f, 0});
    auto& ray = camera.AddComponent<FocusRay>();
    // The mask has one bit per layer number.
    ray.mask = 1u << layers.interact;

    auto& level = scene.CreateObject("Level").AddComponent<LevelState>();
    // The level is created after the ray to keep the hook order, so the link is made here; it must
    // exist before the first Update, which dereferences it.
    ray.level = &level;

    int id = 0;
    // The interactable that the next zone belongs to. The box list must therefore place each zone
    // after its cube, as MakeHouse does; a zone with no cube before it would dereference null.
    Interactable* last = nullptr;
    for (const eh::bench::HouseBox& box : boxes)
    {
        switch (box.kind)
        {
        case Kind::Floor:
        case Kind::Wall:
        case Kind::Furniture:
            AddBox(scene, box, layers.world, false, "House");
            break;
        case Kind::Interactable:
        {
            last = &AddBox(scene, box, layers.interact, false, "Interactable")
                        .AddComponent<Interactable>();
            // Ids start at 0 and so never collide with the -1 that stands for no focus.
            last->id = id++;
            last->level = &level;
            break;
        }
        case Kind::Zone:
        {
            // The zone is a child of its interactable, so that its callbacks reach that object.
            eh::SceneObject& zone = last->Object().AddChild("Zone");
            zone.layer = layers.trigger;
            // No position is set on the child: MakeHouse gives zone and cube the same centre, so
            // following the parent is enough.
            auto& trigger = zone.AddComponent<eh::BoxCollider>();
            trigger.size = glm::vec3(box.size);
            trigger.isTrigger = true;
            auto& watcher = zone.AddComponent<Zone>();
            watcher.owner = last;
            watcher.player = &player;
            break;
        }
        }
    }
    scene.CreateObject("Enemy").AddComponent<Chaser>().player = &player;
}

// The agent's height and radius equal the player's mover, 1.8 m and 0.4 m, so paths keep to places
// where a body of that size fits.
eh::NavSettings HouseNavigation()
{
    eh::NavSettings settings;
    settings.cellSize = 0.1f;
    settings.cellHeight = 0.1f;
    settings.agentHeight = 1.8f;
    settings.agentRadius = 0.4f;
    settings.agentMaxClimb = 0.3f;
    settings.agentMaxSlope = 45.0f;
    settings.regionMinSize = 8.0f;
    settings.regionMergeSize = 20.0f;
    settings.edgeMaxLength = 12.0f;
    settings.edgeMaxError = 1.3f;
    settings.vertsPerPoly = 6;
    settings.detailSampleDistance = 6.0f;
    settings.detailSampleMaxError = 1.0f;
    return settings;
}

// Returns an empty string when the timed frames did the expected work, otherwise one clause per
// mismatch. This stops a fast result from being accepted when the simulation skipped steps,
// queries or collisions.
std::string SelfCheck(const Counters& c)
{
    std::string failures;
    // 1.5 m/s over 2500 steps of 0.02 s is 75 m. The 2% tolerance allows 1.5 m either way.
    const double expectedWalk = 1.5 * 2500 * 0.02;
    if (c.physicsSteps != 2500)
        failures += " physics steps " + std::to_string(c.physicsSteps) + " != 2500;";
    if (std::abs(c.walked - expectedWalk) > 0.02 * expectedWalk)
        failures += " walked " + std::to_string(c.walked) + " m, not within 2% of 75 m;";
    if (c.rays != kTimedFrames || c.pathQueries != kTimedFrames)
        failures += " rays/path queries not 3000 each;";
    if (c.emptyPaths != 0)
        failures += " " + std::to_string(c.emptyPaths) + " empty paths;";
    if (c.zoneEntries <= 0 || c.rayHits <= 0)
        failures += " no zone entries or no ray hits;";
    return failures;
}

void BM_HouseFrame(benchmark::State& state)
{
    const int furniture = static_cast<int>(state.range(0));
    const int interactables = static_cast<int>(state.range(1));
    const std::vector<eh::bench::HouseBox> boxes = eh::bench::MakeHouse(furniture, interactables);
    for (auto _ : state)
    {
        const auto setupStart = std::chrono::steady_clock::now();
        eh::Engine engine;
        const eh::bench::HouseLayers layers = eh::bench::SetUpHouseLayers(engine.Physics());
        engine.Nav().SetSettings(HouseNavigation());
        engine.Scenes().SetScenes({"House"},
                                  [&](int, eh::Scene& scene)
                                  {
                                      BuildHouse(scene, boxes, layers);
                                      return true;
                                  });
        engine.Scenes().LoadSceneNow(0);
        const double setupSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - setupStart).count();

        for (int frame = 0; frame < kWarmupFrames; ++frame)
            engine.Frame(kFrame);
        // Clearing after the warm-up leaves the simulation state alone, so a zone entered earlier
        // and left now adds an exit without an entry.
        counters = {};
        const uint64_t allocationsBefore = eh::bench::Allocations();
        eh::bench::TraceAllocations(true);
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < kTimedFrames; ++frame)
            engine.Frame(kFrame);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Tracing ends and the count is read before the reporting below, whose strings and counter
        // map allocate as well.
        eh::bench::TraceAllocations(false);
        const uint64_t allocations = eh::bench::Allocations() - allocationsBefore;
        // UseManualTime takes this value as the result, so setup and warm-up stay out of it.
        state.SetIterationTime(seconds);

        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        state.counters["checksum"] = static_cast<double>(eh::bench::HouseChecksum(boxes));
        state.counters["fps"] = kTimedFrames / seconds;
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / kTimedFrames;
        state.counters["setup_ms"] = setupSeconds * 1000.0;
        // Linux gives ru_maxrss in KiB, hence the division. It is the peak of the whole process
        // and never falls, so a run also shows memory used by larger runs before it.
        state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
        state.counters["zone_entries"] = static_cast<double>(counters.zoneEntries);
        state.counters["zone_exits"] = static_cast<double>(counters.zoneExits);
        state.counters["rays"] = static_cast<double>(counters.rays);
        state.counters["ray_hits"] = static_cast<double>(counters.rayHits);
        state.counters["focus_frames"] = static_cast<double>(counters.focusFrames);
        state.counters["path_queries"] = static_cast<double>(counters.pathQueries);
        state.counters["empty_paths"] = static_cast<double>(counters.emptyPaths);
        state.counters["walked_m"] = counters.walked;
        state.counters["catches"] = static_cast<double>(counters.catches);
        state.counters["physics_steps"] = static_cast<double>(counters.physicsSteps);
        const std::string failures = SelfCheck(counters);
        if (!failures.empty())
        {
            state.SkipWithError(("self-check failed:" + failures).c_str());
        }
    }
}
// Arguments are furniture and interactables. The middle case makes 5 + 1000 + 2 * 200 = 1405
// boxes. One iteration is enough because it already spans 3000 frames.
BENCHMARK(BM_HouseFrame)
    ->Name("house_frame")
    ->Args({50, 20})
    ->Args({1000, 200})
    ->Args({10000, 2000})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

/// Exits non-zero when any run skipped with an error, so a failed self-check fails the command.
class FailureReporter : public benchmark::ConsoleReporter
{
public:
    bool failed = false;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.error_occurred)
            {
                failed = true;
                std::fprintf(stderr, "%s: %s\n", run.benchmark_name().c_str(),
                             run.error_message.c_str());
            }
        }
        // The base class still prints its usual table, failed runs included.
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

// Exit codes: 0 for success, 1 when a run reported an error, 2 for unknown arguments.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    FailureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed ? 1 : 0;
}
