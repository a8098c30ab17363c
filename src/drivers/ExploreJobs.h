#pragma once

#include "drivers/ExploreRun.h"

#include <vector>

namespace eh::app
{

/// Plays the runs of `configs`, `jobs` at a time, each in a worker process of its own (the engine
/// is one per process), each judged (`PlayJudgedRun`). Every run is decided by its config alone,
/// so the results, returned in the order of `configs`, are those of playing them one after the
/// other; a stuck or doomed run is played again here for its script, which the workers do not
/// send back. With one job the runs are
/// played here. Throws std::runtime_error when a worker cannot be started or does not finish.
std::vector<ExploreRunResult> PlayExploreRuns(const SceneCatalog& catalog, const Settings& settings,
                                              const std::vector<ExploreConfig>& configs, int jobs);

} // namespace eh::app
