#pragma once

#include "platform/scene/SceneFile.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eh
{

class Engine;

/// One scene of the manifest: its index is its place in the list.
struct SceneEntry
{
    std::string name;
    std::filesystem::path file; ///< the scene file, with the manifest's folder prepended
};

/// The game's scenes by index, from a folder's `manifest.json`.
class SceneCatalog
{
public:
    /// Reads `folder/manifest.json`: {"scenes": [{"name": ..., "file": ...}, ...]}. Returns
    /// nothing, with the problems added to `problems`, when it is missing or malformed.
    [[nodiscard]] static std::optional<SceneCatalog> Read(const std::filesystem::path& folder,
                                                          std::vector<SceneProblem>& problems);

    const std::vector<SceneEntry>& Entries() const { return entries_; }
    const std::filesystem::path& ManifestFile() const { return manifest_; }

    /// Called when a scene has been built, before its objects wake (index, name).
    using LoadedListener = std::function<void(int index, const std::string& name)>;

    /// Gives the engine's scene manager these scenes. Each load reads the scene's file afresh;
    /// when it has problems, each is logged as an error line, nothing of it is installed and the
    /// previous scene stays. Otherwise `loaded` is told before the objects wake. The navigation
    /// mesh comes from the file baked beside the scene (`BakedNavFileOf`) while it is current.
    void Attach(Engine& engine, LoadedListener loaded = nullptr) const;

private:
    std::filesystem::path manifest_;
    std::vector<SceneEntry> entries_;
};

} // namespace eh
