/*
 * Times path queries and navigation mesh builds over a house made with 1000 furniture pieces and
 * 200 interactables. Each benchmark creates its own HouseEngine before the timed loop, so loading
 * the house stays out of the measurement, and sums the results of its calls into counters that
 * show whether the timed work succeeded.
 */
#include "house/HouseScene.h"
#include "platform/nav/NavWorld.h"

#include <benchmark/benchmark.h>

using namespace eh;
using namespace eh::bench;

namespace
{

void BM_PathAcrossHouseWith1000Boxes(benchmark::State& state)
{
    HouseEngine house(1000, 200);
    NavWorld& nav = house.engine.Nav();
    // Corner to corner, and the enemy's way from the centre to the player's loop.
    const std::pair<glm::vec3, glm::vec3> queries[] = {{{-9, 0, -9}, {9, 0, 9}},
                                                       {{9, 0, -9}, {-9, 0, 9}},
                                                       {{0, 0, 0}, {6, 0, 6}},
                                                       {{0, 0, 0}, {-6, 0, -6}}};
    std::vector<glm::vec3> corners;
    size_t i = 0;
    int64_t found = 0;
    size_t cornerCount = 0;
    for (auto _ : state)
    {
        // The post-increment leaves i equal to the number of queries run, so it picks queries 0 to
        // 3 in turn and also divides the totals below.
        const auto& query = queries[i++ % std::size(queries)];
        found += nav.FindPath(query.first, query.second, corners);
        cornerCount += corners.size();
    }
    state.counters["found_ratio"] = static_cast<double>(found) / static_cast<double>(i);
    state.counters["corners"] = static_cast<double>(cornerCount) / static_cast<double>(i);
}
BENCHMARK(BM_PathAcrossHouseWith1000Boxes);

void BM_BuildHouseNavMeshWith1000Boxes(benchmark::State& state)
{
    HouseEngine house(1000, 200);
    NavWorld& nav = house.engine.Nav();
    int64_t built = 0;
    for (auto _ : state)
    {
        built += nav.Build(house.House());
    }
    state.counters["built"] = static_cast<double>(built);
}
BENCHMARK(BM_BuildHouseNavMeshWith1000Boxes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
