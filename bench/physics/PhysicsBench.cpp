/*
 * Measures raycasts, single character moves and whole physics steps. The ray benchmarks prepare
 * 997 rays before timing and cycle through them, in a furnished house or on open ground; the mover
 * benchmarks put a player in the house and let a HouseWalk drive it, so position carries over from
 * one iteration to the next. Each run builds its own engine as a local, which is gone before the
 * next run creates another.
 */
#include "house/HouseScene.h"
#include "platform/core/Scene.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneManager.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <random>

using namespace eh;
using namespace eh::bench;

namespace
{

// Places the player at x 6, z 6, the corner where HouseWalk begins its loop. The returned mover
// belongs to the house's scene, so the house must outlive it.
CharacterMover& AddPlayer(HouseEngine& house)
{
    SceneObject& player = house.House().CreateObject("Player");
    player.layer = house.layers.player;
    player.GetTransform().SetPosition({6, 0.91f, 6});
    return player.AddComponent<CharacterMover>();
}

/// Camera rays of a walk round the corridors: eye height, turning, like the focus ray.
std::vector<std::pair<glm::vec3, glm::vec3>> CameraRays(int count)
{
    std::vector<std::pair<glm::vec3, glm::vec3>> rays;
    for (int i = 0; i < count; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(count);
        // Each quarter of the rays sweeps side from -6 up to 6 along one corridor. With 997 rays,
        // ray 125 has 4t of about 0.50, so side is near 0 and the ray starts midway along corridor
        // 0.
        const float side = -6.0f + 12.0f * std::fmod(4.0f * t, 1.0f);
        const glm::vec3 corridor[4] = {
            {side, 1.61f, 6}, {-6, 1.61f, -side}, {-side, 1.61f, -6}, {6, 1.61f, side}};
        // The sine and cosine take radians: a step of 37 is five full turns plus about 5.58, so
        // neighbouring rays point in clearly different directions.
        const float yaw = 37.0f * static_cast<float>(i);
        rays.emplace_back(corridor[static_cast<int>(4.0f * t) % 4],
                          glm::vec3(-std::sin(yaw), 0.0f, -std::cos(yaw)));
    }
    return rays;
}

void RayAmongBoxes(benchmark::State& state, float length, uint32_t mask)
{
    HouseEngine house(10000, 2000);
    const auto rays = CameraRays(997);
    PhysicsWorld& physics = house.engine.Physics();
    size_t i = 0;
    int64_t hits = 0;
    for (auto _ : state)
    {
        const auto& ray = rays[i++ % rays.size()];
        RaycastHit hit;
        // A hit adds to the sum, and i ends as the number of rays cast, which makes hit_ratio the
        // share of rays that hit.
        hits += physics.Raycast(ray.first, ray.second, length, mask, hit);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["colliders"] = physics.ColliderCount();
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(i);
}

void BM_FocusRayAmong10000Boxes(benchmark::State& state)
{
    // The mask has one bit per layer, here 1 << 10. It comes from the default HouseLayers, so it
    // must agree with the layers the house was set up with.
    RayAmongBoxes(state, 1.8f, 1u << HouseLayers{}.interact);
}
BENCHMARK(BM_FocusRayAmong10000Boxes);

void BM_LongRayAmong10000Boxes(benchmark::State& state)
{
    RayAmongBoxes(state, 30.0f, kAllLayers);
}
BENCHMARK(BM_LongRayAmong10000Boxes);

/// The same ray budget in open ground: 10,000 boxes scattered over a 100 m square, long rays.
void BM_RayAmong10000ScatteredBoxes(benchmark::State& state)
{
    Engine engine;
    // The loader adds nothing and reports success, leaving an empty active scene for the boxes
    // below.
    engine.Scenes().SetScenes({"Boxes"}, [](int, Scene&) { return true; });
    engine.Scenes().LoadSceneNow(0);
    // The fixed seed repeats the same boxes and rays on every run, so timings can be compared.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 10000; ++i)
    {
        SceneObject& object = engine.Scenes().Active().CreateObject("Box");
        // One box per cell of a 100 by 100 grid: box 250 gets x = 0 and z = -48. Edges stay below
        // 0.8 m on a 1 m spacing, so neighbours do not overlap.
        object.GetTransform().SetPosition({static_cast<float>(i % 100) - 50.0f, 2.0f * unit(random),
                                           static_cast<float>(i / 100) - 50.0f});
        auto& box = object.AddComponent<BoxCollider>();
        box.size = glm::vec3(0.2f + 0.6f * unit(random));
        box.Refresh();
    }
    for (int frame = 0; frame < 10; ++frame)
    {
        engine.Frame(1.0f / 60.0f);
    }
    std::vector<std::pair<glm::vec3, glm::vec3>> rays;
    for (int i = 0; i < 997; ++i)
    {
        const float yaw = 6.2831853f * unit(random);
        rays.emplace_back(
            glm::vec3(100.0f * unit(random) - 50.0f, 1.0f, 100.0f * unit(random) - 50.0f),
            glm::vec3(std::sin(yaw), 0.0f, std::cos(yaw)));
    }
    PhysicsWorld& physics = engine.Physics();
    size_t i = 0;
    int64_t hits = 0;
    for (auto _ : state)
    {
        const auto& ray = rays[i++ % rays.size()];
        RaycastHit hit;
        hits += physics.Raycast(ray.first, ray.second, 30.0f, kAllLayers, hit);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(i);
}
BENCHMARK(BM_RayAmong10000ScatteredBoxes);

void BM_MoverStepInFurnishedRoom(benchmark::State& state)
{
    HouseEngine house(1000, 200);
    CharacterMover& mover = AddPlayer(house);
    HouseWalk walker(mover);
    double walked = 0.0;
    int64_t steps = 0;
    for (auto _ : state)
    {
        // At 1.5 m/s an unhindered step of 0.02 s covers 0.03 m, so a lower m_per_step means the
        // walk was held up.
        walked += walker.Step(0.02f);
        ++steps;
    }
    state.counters["m_per_step"] = walked / static_cast<double>(steps);
    state.counters["grounded"] = mover.IsGrounded();
}
BENCHMARK(BM_MoverStepInFurnishedRoom);

/// One fixed step of the whole world with the player walking through the zones.
void BM_PhysicsStepInHouse(benchmark::State& state)
{
    const int furniture = static_cast<int>(state.range(0));
    // Keeps the one-to-five ratio of the other house benchmarks: 50 gives 10 interactables, 10000
    // gives 2000.
    HouseEngine house(furniture, furniture / 5);
    CharacterMover& mover = AddPlayer(house);
    HouseWalk walker(mover);
    PhysicsWorld& physics = house.engine.Physics();
    for (auto _ : state)
    {
        walker.Step(0.02f);
        physics.Step(0.02f);
    }
    state.counters["colliders"] = physics.ColliderCount();
}
BENCHMARK(BM_PhysicsStepInHouse)->Arg(50)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
