#pragma once

#include "platform/scene/SceneFile.h"

#include <filesystem>
#include <vector>

namespace eh
{

/// What `CheckScenes` found.
struct CheckResult
{
    int files = 0; ///< scene files read
    std::vector<SceneProblem> problems;
};

/// Checks scene files and folders against the registered types (register them first):
/// - a folder with a `manifest.json`, or that manifest itself: the manifest and each scene in it;
/// - another folder: every `.json` file below it, in path order;
/// - another file: that scene file.
/// Each file is read into scratch objects that never join the world, then `CheckSceneData` runs
/// on it. A path that names nothing is a problem too. Main thread; an engine must exist (some
/// components reach it when made or destroyed).
[[nodiscard]] CheckResult CheckScenes(const std::vector<std::filesystem::path>& paths);

/// What each component of `data` (objects and templates) declares it needs: required references
/// set (in lists: every entry), lists at least their minimum count long, and the type's own check.
void CheckSceneData(const SceneData& data, std::vector<SceneProblem>& problems);

} // namespace eh
