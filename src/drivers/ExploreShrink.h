#pragma once

#include "drivers/ExploreRun.h"

#include <functional>
#include <optional>

namespace eh::app
{

/// Replays a candidate input (a prefix, then the probe); the run when it still ends stuck.
using StuckReplay = std::function<std::optional<ExploreRunResult>(const Script& prefix)>;
/// Follows a plan of answers and items held straight from object to object, then probes; the
/// run when it ends stuck.
using PlanReplay =
    std::function<std::optional<ExploreRunResult>(const std::vector<PlanStep>& plan)>;

/// Shrinks a stuck run to a short input that still ends stuck, each change kept only when the
/// replay still ends stuck, at most `maxReplays` replays in all. With `planReplay`, it first
/// looks for the fewest of the run's answers and items held (`ExploreRunResult::done`) that get
/// the level stuck when followed straight (delta debugging, half the budget at most) and goes on
/// from the input of that replay. Then it cuts the input after the
/// earliest step by which the run is stuck, drops the stick steps that change nothing, thins
/// runs of stick steps, drops runs of steps by delta debugging (halves, then finer), and last
/// shortens the waits between the steps that are left (a fifth of the budget is kept for that).
/// The steps that showed the run stuck (its sweep) are left out at first, since `replay` probes
/// again after the candidate; when that probe finds a way on, the whole input is shrunk. Returns
/// the stuck replay of the shortest input found, or `stuck` itself when even its own input did not
/// replay stuck.
ExploreRunResult ShrinkStuckRun(const ExploreRunResult& stuck, const StuckReplay& replay,
                                int maxReplays, const PlanReplay& planReplay = nullptr);

} // namespace eh::app
