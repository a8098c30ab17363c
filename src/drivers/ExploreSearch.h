#pragma once

#include "drivers/ExploreRun.h"

#include <optional>

namespace eh::app
{

/// How long a search for a win may play on from the state it starts in, game seconds.
constexpr double kSearchSeconds = 300.0;

/// Searches for a win from the state `prefix` leaves the level in (replayed in a new engine as
/// the run played it): walks into every zone the mesh reaches, points at every part, answers
/// every choice right, holds every item, waits for what is under way, for `kSearchSeconds` at
/// most (see ExploreBot). The search's run: its script is the prefix and then the search.
ExploreRunResult SearchForWin(const SceneCatalog& catalog, const Settings& settings,
                              const ExploreConfig& config, const Script& prefix);
/// A search (or a plan followed, then a search) that ended neither won nor lost: the level it
/// started from can no longer be won. Then `search` is marked doomed and kept.
std::optional<ExploreRunResult> DoomedBy(ExploreRunResult search);

/// Plays a run. A stuck run is searched from the state its sweep found stuck: when the search
/// wins there, the sweep missed the way on and the run is `Missed`, not stuck. When it ends
/// neither won nor stuck, searches for a win from the last state
/// where it might have been won (before its first wrong answer, else before its restart, else
/// its end). A run that the search finds no win for, and whose search did not lose either, is
/// doomed: its script is then the input up to that state followed by the search, its `done`
/// the answers and items that came before it.
ExploreRunResult PlayJudgedRun(const SceneCatalog& catalog, const Settings& settings,
                               const ExploreConfig& config);

} // namespace eh::app
