#pragma once

#include "platform/audio/AudioSystem.h"
#include "platform/nav/NavWorld.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace eh
{

class Engine;

/// What a scene file sets up besides its objects: physics layer names, the sound clip table and
/// the navigation mesh settings.
struct SceneSettings
{
    /// Layer names by index, in file order.
    std::vector<std::pair<std::string, int>> layers;
    /// The sound table. A clip's `file` is as written, relative to `folder` unless absolute.
    std::vector<SoundClipInfo> sounds;
    /// Navigation mesh settings; a scene without them builds its mesh with the defaults.
    std::optional<NavSettings> navigation;
    /// The scene file's folder, where sound files are looked up.
    std::filesystem::path folder;

    /// The index of layer `name` given in these settings, or -1.
    int LayerIndex(std::string_view name) const;
};

/// Gives the engine a scene's settings: names its physics layers (other layers keep their names),
/// adds its clips to the sound table (sound files resolved against `folder`) and sets the
/// navigation settings (the defaults when the scene has none). Call before the scene's navigation
/// mesh is built, that is before `SceneManager` finishes the load. Main thread.
void ApplySceneSettings(const SceneSettings& settings, Engine& engine);

} // namespace eh
