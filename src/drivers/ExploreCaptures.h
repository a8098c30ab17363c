#pragma once

#include "platform/scene/SceneCatalog.h"
#include "platform/store/Settings.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace eh::app
{

/// Where a capture of the sweep starts: the player put there, the body turned to `yaw` degrees
/// about the vertical.
struct CaptureStart
{
    std::string near; ///< the interactable whose stand it is by
    glm::vec3 position{0.0f};
    float yaw = 0.0f;
    /// Every spawn point counts as in view when the capture starts (the spawner's last resort).
    bool allInView = false;
};

struct CaptureResult
{
    CaptureStart start;
    bool lost = false;   ///< the lose panel showed within the bound
    uint64_t frames = 0; ///< from the capture to the loss (or the bound)
};

/// How thorough a capture sweep is.
struct CaptureSweep
{
    int directions = 8;                              ///< around each stand
    std::vector<float> distances{0.0f, 0.75f, 1.5f}; ///< from it, metres
    int turns = 4;                                   ///< view turns at each point
    /// And a view toward each spawn point, and at each stand one with them all in view.
    bool towardSpawnPoints = true;
    double boundSeconds = 30.0; ///< a capture must end in a loss within this
};

/// The sweep that `--captures slice` runs: the stands, a view toward each spawn point, and
/// four views a step away in four directions.
CaptureSweep CaptureSlice();

/// From every active interactable's stand in `level` (its "Stand" child, else the middle of its
/// zone) and the points around it that the navigation mesh holds, with the view turned each
/// way (and, at each stand, once with every spawn point in view): a new engine each, the level
/// loaded, the player put there, then a capture as a wrong answer starts it
/// (`LevelManager.WrongOptionSelected`). Each result says whether the lose panel came within the
/// bound.
std::vector<CaptureResult> SweepCaptures(const SceneCatalog& catalog, const Settings& settings,
                                         int level, const CaptureSweep& sweep);

} // namespace eh::app
