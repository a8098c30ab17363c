/*
 * Looks up layer indices by name and hands a scene's layers, sounds and navigation settings to the
 * engine's subsystems.
 */
#include "platform/scene/SceneSettings.h"

#include "platform/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace eh
{

int SceneSettings::LayerIndex(std::string_view name) const
{
    for (const auto& [layerName, index] : layers)
    {
        if (layerName == name)
        {
            return index;
        }
    }
    return -1;
}

void ApplySceneSettings(const SceneSettings& settings, Engine& engine)
{
    for (const auto& [name, index] : settings.layers)
    {
        engine.Physics().SetLayerName(index, name);
    }
    // Each clip is a copy, because its file path is rewritten here while `settings` keeps the path
    // as written.
    for (SoundClipInfo clip : settings.sounds)
    {
        if (!clip.file.empty() && std::filesystem::path(clip.file).is_relative())
        {
            clip.file = (settings.folder / clip.file).lexically_normal().string();
        }
        engine.Audio().SetClip(std::move(clip));
    }
    // Set even when absent, so the previous scene's navigation settings do not carry over.
    engine.Nav().SetSettings(settings.navigation.value_or(NavSettings{}));
}

} // namespace eh
