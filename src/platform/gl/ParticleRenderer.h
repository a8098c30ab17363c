#pragma once

#include "platform/gl/GlProgram.h"

#include <filesystem>
#include <glm/glm.hpp>
#include <map>
#include <string>

namespace eh
{
class SceneManager;
class Camera;
} // namespace eh

namespace eh::desktop
{

/// Draws the particle effects of the running scenes as camera-facing sprites, after the opaque
/// world: depth-tested against it without writing depth, so nothing shows through a wall, and,
/// given the scene's depth as a texture, fading out over half a sprite's size as it nears the
/// surface behind (soft particles). Glowing effects add their light; the others cover what is
/// behind them, drawn back to front. Effects with a flipbook step through its frames over each
/// particle's life. Needs a current GL context.
class ParticleRenderer
{
public:
    ParticleRenderer() = default;
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;
    ~ParticleRenderer();

    /// Compiles the sprite shader. Returns false with `error` on failure.
    bool Init(bool gles, std::string& error);
    /// Where flipbook pictures named by the effects are read from.
    void SetAssetFolder(std::filesystem::path folder) { assets_ = std::move(folder); }
    /// `sceneDepth`: a depth texture of the world drawn so far at `screen` pixels, or 0 for
    /// sprites with hard edges where they meet a surface.
    void Draw(const SceneManager& scenes, const Camera& camera, uint32_t sceneDepth,
              glm::ivec2 screen);

private:
    /// The flipbook's texture, read on first use; 0 when it cannot be read (logged once).
    uint32_t Flipbook(const std::string& name);

    GlProgram program_;
    uint32_t vao_ = 0;
    uint32_t vbo_ = 0;
    std::filesystem::path assets_;
    std::map<std::string, uint32_t> flipbooks_;
};

} // namespace eh::desktop
