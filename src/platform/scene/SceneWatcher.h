#pragma once

#include "platform/scene/SceneCatalog.h"

#include <filesystem>
#include <vector>

namespace eh
{

class Engine;

/// Reloads the running scene when its file, or a file it includes, changes on disk, for
/// designers editing a level while it plays. A changed scene is read and checked first: one
/// with problems is refused, each problem logged, and the running scene goes on. Otherwise it
/// replaces the running one at once, and the player (tag "Player") and the main camera keep
/// their place and view where the new scene still has them. Main thread.
class SceneWatcher
{
public:
    /// Watches the scenes of `catalog`, which must outlive the watcher.
    explicit SceneWatcher(const SceneCatalog& catalog, int framesBetweenLooks = 15);

    /// Call once a frame, before it runs; looks at the files every few frames. Returns true
    /// when it reloaded the scene.
    bool Poll(Engine& engine);

private:
    struct Stamp
    {
        std::filesystem::path file;
        std::filesystem::file_time_type written;
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };

    /// The files of scene `index` as they are on disk now (from a read of the scene).
    std::vector<Stamp> StampsOf(const std::vector<std::filesystem::path>& files) const;
    bool Reload(Engine& engine, int index);

    const SceneCatalog& catalog_;
    int framesBetweenLooks_;
    int framesToLook_ = 0;
    int watchedIndex_ = -1;
    std::vector<Stamp> stamps_;
};

} // namespace eh
