#pragma once

#include "platform/desktop/GlMesh.h"
#include "platform/desktop/GlProgram.h"
#include "platform/desktop/InterfacePainter.h"
#include "platform/desktop/OutlinePass.h"

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>

namespace eh
{
class SceneManager;
class Camera;
class MeshRenderer;
} // namespace eh

namespace eh::desktop
{

/// Draws the running scenes with OpenGL 3.3 core (shaders kept to what OpenGL ES 3.0 runs): the
/// active camera's view of every mesh renderer with simple lighting, particle effects, then the
/// user interface in screen pixels. Needs a current GL context.
class Renderer
{
public:
    Renderer();
    ~Renderer();
    /// Compiles shaders, builds primitives and the font. Returns false with `error` on failure.
    bool Init(std::string& error);
    void SetPictureFolder(std::string folder) { painter_.SetPictureFolder(std::move(folder)); }
    void DrawFrame(SceneManager& scenes, glm::ivec2 drawable, const Overlay& overlay);
    /// Reads the back buffer into a PNG file. Returns false with `error` on failure.
    bool SavePng(const std::string& path, glm::ivec2 drawable, std::string& error) const;

private:
    Camera* ChooseCamera(SceneManager& scenes) const;
    void DrawWorld(SceneManager& scenes, glm::ivec2 drawable);
    void DrawParticles(SceneManager& scenes, const glm::mat4& viewProjection);
    const GlMesh& MeshFor(const MeshRenderer& renderer);

    GlProgram world_;
    GlProgram flat_;
    std::map<int, GlMesh> primitives_;
    std::map<const void*, std::pair<size_t, GlMesh>> customMeshes_;
    uint32_t pointVao_ = 0;
    uint32_t pointVbo_ = 0;
    glm::ivec2 screen_{1280, 720};
    InterfacePainter painter_;
    OutlinePass outline_;
};

} // namespace eh::desktop
