#pragma once

#include "platform/desktop/Font.h"
#include "platform/desktop/GlMesh.h"
#include "platform/desktop/GlModel.h"
#include "platform/desktop/GlSkinnedModel.h"
#include "platform/desktop/MaterialLibrary.h"
#include "platform/desktop/ParticleRenderer.h"
#include "platform/desktop/Shader.h"

#include <filesystem>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace eh
{
class SceneManager;
class Camera;
class MeshRenderer;
} // namespace eh

namespace eh::desktop
{

/// What covers the game when an advertisement is on screen.
struct AdvertisementView
{
    bool showing = false;
    std::string title; ///< "Advertisement" or "Rewarded advertisement"
    float secondsLeft = 0.0f;
    bool closable = false;
};

/// Extra information drawn over the frame.
struct Overlay
{
    bool showStats = false;
    float frameMilliseconds = 0.0f;
    float framesPerSecond = 0.0f;
    unsigned long long frame = 0;
    AdvertisementView advertisement;
};

/// Where the renderer finds its art and how much of it it draws.
struct RenderSettings
{
    std::filesystem::path assets; ///< the folder of models and the material library
};

/// What the last frame's world cost.
struct RenderStats
{
    int drawCalls = 0;
    long long triangles = 0;
};

/// Draws the running scenes with OpenGL 3.3 core (shaders kept to what OpenGL ES 3.0 runs): the
/// active camera's view of every mesh renderer with simple lighting, particle effects, then the
/// user interface in screen pixels. Needs a current GL context.
class Renderer
{
public:
    Renderer();
    ~Renderer();
    /// Compiles shaders, builds primitives and the font, reads the material library. Returns
    /// false with `error` on failure.
    bool Init(const RenderSettings& settings, std::string& error);
    void DrawFrame(SceneManager& scenes, glm::ivec2 drawable, const Overlay& overlay);
    /// The close control of the advertisement screen, in screen pixels (origin bottom left).
    static glm::vec4 AdvertisementCloseRect(glm::ivec2 drawable);
    const RenderStats& Stats() const { return stats_; }
    /// Reads the back buffer into a PNG file. Returns false with `error` on failure.
    bool SavePng(const std::string& path, glm::ivec2 drawable, std::string& error) const;

private:
    Camera* ChooseCamera(SceneManager& scenes) const;
    void DrawWorld(SceneManager& scenes, glm::ivec2 drawable);
    void DrawInterface(SceneManager& scenes, glm::ivec2 drawable);
    void DrawOverlay(const Overlay& overlay, glm::ivec2 drawable);
    const GlMesh& MeshFor(const MeshRenderer& renderer);
    /// The file's model, loaded on first use; nullptr (logged once) when it cannot be read.
    const GlModel* ModelFor(const std::string& file);
    /// The skinned model a skinned mesh names, read on first use; nullptr when it cannot be read.
    const GlSkinnedModel* SkinnedModelFor(const SkinnedMesh& mesh);
    const std::vector<GlModel::Piece>* PiecesFor(const MeshRenderer& renderer,
                                                 const GlModel*& model);
    Surface SurfaceFor(const MeshRenderer& renderer) const;
    void UseSurface(const Surface& surface);
    void Place(const glm::mat4& model);
    void Rect(glm::vec4 rect, glm::vec4 color, int mode = 0);
    void Label(const std::string& text, glm::vec4 rect, float size, glm::vec4 color, int alignment);
    void ItemPicture(const std::string& item, glm::vec4 box, glm::vec4 tint, float scale);

    Program world_;
    Program flat_;
    std::map<int, GlMesh> primitives_;
    std::map<const void*, std::pair<size_t, GlMesh>> customMeshes_;
    ParticleRenderer particles_;
    RenderSettings settings_;
    RenderStats stats_;
    MaterialLibrary library_;
    std::map<std::string, std::unique_ptr<GlModel>> models_;
    std::map<std::string, std::unique_ptr<GlSkinnedModel>> skinnedModels_;
    std::set<std::string> missingMeshes_;
    Font font_;
    uint32_t fontTexture_ = 0;
    uint32_t quadVao_ = 0;
    uint32_t quadVbo_ = 0;
    glm::ivec2 screen_{1280, 720};
};

} // namespace eh::desktop
