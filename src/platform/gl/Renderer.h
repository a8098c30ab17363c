#pragma once

#include "platform/gl/FrozenPicture.h"
#include "platform/gl/GlMesh.h"
#include "platform/gl/GlModel.h"
#include "platform/gl/GlProgram.h"
#include "platform/gl/GlSkinnedModel.h"
#include "platform/gl/IconRenderer.h"
#include "platform/gl/InterfacePainter.h"
#include "platform/gl/Lightmap.h"
#include "platform/gl/MaterialLibrary.h"
#include "platform/gl/OutlinePass.h"
#include "platform/gl/ParticleRenderer.h"
#include "platform/gl/PostProcess.h"
#include "platform/gl/ScaledTarget.h"
#include "platform/gl/ShadowPass.h"
#include "platform/gl/WorldShader.h"
#include "platform/store/Settings.h"

#include <filesystem>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace eh
{
class SceneManager;
class Camera;
class FrozenFrame;
class SceneObject;
class MeshRenderer;
class SkinnedMesh;
} // namespace eh

namespace eh::desktop
{

/// Where the renderer finds its art and how much of it it draws.
struct RenderSettings
{
    std::filesystem::path assets; ///< the folder of models and the material library
    /// low: no normal maps, specular or post effects and four lights; medium: everything but
    /// bloom; high: the frame in HDR with bloom on bulbs and flames.
    GraphicsTier tier = GraphicsTier::High;
    bool gles = false; ///< the context is OpenGL ES 3.0: its shader dialect, no desktop calls
};

/// What the last frame's world cost, the shadow pass included.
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
    void SetPictureFolder(std::string folder) { painter_.SetPictureFolder(std::move(folder)); }
    void DrawFrame(SceneManager& scenes, glm::ivec2 drawable, const Overlay& overlay);
    const RenderStats& Stats() const { return stats_; }
    /// Blocks until the GPU has drawn everything asked of it (benchmarks time whole frames).
    void WaitForGpu() const;
    /// Reads the back buffer into a PNG file. Returns false with `error` on failure.
    bool SavePng(const std::string& path, glm::ivec2 drawable, std::string& error) const;

private:
    struct LightEntry
    {
        glm::vec4 position; ///< w 0: a direction
        glm::vec3 color;
        float range;
        bool baked; ///< in the level's lightmap
    };
    struct Draw
    {
        const GlMesh* mesh;
        Surface surface;
        glm::mat4 model;
        glm::vec3 size{1.0f};
        float distance = 0.0f; ///< squared, from the eye to the renderer's box
        const GlSkinnedModel::Piece* piece = nullptr;
        const GlSkinnedModel* skinned = nullptr;
        const std::vector<glm::mat4>* joints = nullptr;
        const LightmapLayout::Faces* lightmap = nullptr;
        unsigned features = 0;  ///< WorldFeature bits: which world program draws it
        glm::vec3 centre{0.0f}; ///< the renderer's box in the world
        glm::vec3 half{0.0f};
        bool held = false; ///< carried by the camera: what the player holds
    };
    using DrawIterator = std::vector<Draw>::const_iterator;
    /// What every draw of a frame shares, given to each program the first time it draws.
    struct FrameUniforms
    {
        glm::mat4 viewProjection{1.0f};
        glm::vec3 eye{0.0f};
        glm::vec2 screen{1.0f};
        std::vector<glm::vec4> lightPosition;
        std::vector<glm::vec3> lightColor;
        std::vector<float> lightRange;
        int dynamicLights = 0; ///< the first lights, those not in the lightmap
        glm::mat4 shadowMatrix{1.0f};
        int shadowLight = -1; ///< the light whose shadows the map holds, or -1
        glm::vec3 ambient{0.0f};
    };

    Camera* ChooseCamera(SceneManager& scenes) const;
    /// The panel that has ended the play and freezes the picture, if one shows.
    static const FrozenFrame* FrozenFrameOf(SceneManager& scenes);
    /// The world through the tier's targets into the window.
    void DrawScene(SceneManager& scenes, glm::ivec2 drawable);
    void DrawWorld(SceneManager& scenes, glm::ivec2 drawable);
    const GlMesh& MeshFor(const MeshRenderer& renderer);
    /// What `renderer` draws, placed by `placed` and fitted as the world fits it (item icons);
    /// true when it is a modelled prop.
    bool IconPieces(const MeshRenderer& renderer, const glm::mat4& placed,
                    std::vector<IconPiece>& pieces);
    /// The file's model, loaded on first use; nullptr (logged once) when it cannot be read.
    const GlModel* ModelFor(const std::string& file);
    /// The skinned model a skinned mesh names, read on first use; nullptr when it cannot be read.
    const GlSkinnedModel* SkinnedModelFor(const SkinnedMesh& mesh);
    const GlModel::Part* PartFor(const MeshRenderer& renderer, const GlModel*& model);
    Surface SurfaceFor(const MeshRenderer& renderer) const;
    Surface SurfaceOf(const GlModel& model, const GlModel::Piece& piece) const;
    static unsigned FeaturesOf(const Draw& draw);
    /// Whether the point lies within the draw's renderer box.
    static bool Encloses(const Draw& draw, glm::vec3 point);
    /// Makes the world program for `features` current, with this frame's shared uniforms;
    /// nullptr (logged once) when it does not build.
    WorldProgram* Use(unsigned features);
    /// Which of this frame's lights reach the draw's box, as bits of their indices.
    unsigned LightsReaching(const Draw& draw) const;
    /// Gives `program` the lights of `lights` (bits of this frame's light indices).
    void UseLights(WorldProgram& program, unsigned lights, unsigned features);
    void UseSurface(const WorldUniforms& at, const Surface& surface, glm::vec3 size);
    void Place(const WorldUniforms& at, const glm::mat4& model);
    /// Reads the level's baked light when the level changes.
    void UseLightmapOf(const std::string& level);
    /// Fills the shadow map from the light `index` of this frame's lights, unless it already
    /// holds what that light sees.
    void DrawShadows(const std::vector<Draw>& draws, const LightEntry& light, const Camera& camera,
                     int index);
    void DrawShadowCasters(const std::vector<Draw>& draws, glm::vec3 light);
    /// The draws in order, each with its program, lights and surface.
    void DrawList(DrawIterator first, DrawIterator last);
    /// What the player holds, over everything drawn before it.
    void DrawHeld(DrawIterator first, DrawIterator last);
    /// Whether `object` is carried by `camera` (its hand).
    static bool Holds(const Camera& camera, const SceneObject& object);
    static bool CastsShadow(const Draw& draw, glm::vec3 light);
    /// Where the shadow map of the light at `light` looks.
    glm::vec3 ShadowAim(const Camera& camera, glm::vec3 light);

    WorldShader shaders_;
    FrameUniforms frameUniforms_;
    unsigned long long frame_ = 0;
    ScaledTarget scaled_; ///< the low tier's world, drawn at a fraction of the window
    std::map<int, GlMesh> primitives_;
    std::map<const void*, std::pair<size_t, GlMesh>> customMeshes_;
    ParticleRenderer particles_;
    RenderSettings settings_;
    RenderStats stats_;
    PostProcess post_;
    MaterialLibrary library_;
    Lightmap lightmap_;
    ShadowPass shadow_;
    std::optional<std::pair<glm::vec3, glm::vec3>> shadowAim_; ///< the light and its map's aim
    uint32_t lowSampler_ = 0;                                  ///< the low tier's texture filtering
    std::map<std::string, std::unique_ptr<GlModel>> models_;
    std::map<std::string, std::unique_ptr<GlSkinnedModel>> skinnedModels_;
    std::set<std::string> missingMeshes_;
    glm::ivec2 screen_{1280, 720};
    std::optional<glm::mat4> drawnView_; ///< the world's view this frame, when it was drawn
    InterfacePainter painter_;
    OutlinePass outline_;
    IconRenderer icons_;
    FrozenPicture frozen_;
};

} // namespace eh::desktop
