#include "platform/gl/Renderer.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/gl/Gl.h"
#include "platform/gl/Shader.h"
#include "platform/gl/ShadowPass.h"
#include "platform/render/Camera.h"
#include "platform/render/FrozenFrame.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/OutputFile.h"
#include "platform/ui/UiSystem.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string_view>
#include <vector>

namespace eh::desktop
{
namespace
{

/// The scenes' light intensities were chosen for a clamped linear falloff; the inverse-square
/// falloff and the tone curve need them this much stronger.
constexpr float kLightStrength = 2.0f;
constexpr float kEmissiveStrength = 4.0f;
/// The bake's light against the dynamic lamps' scale.
constexpr float kBakedStrength = 1.0f;
constexpr float kExposure = 0.85f;
/// The share of the window's width and height the low tier shades; the picture is stretched
/// over the window with linear filtering and the interface drawn over it at full resolution.
constexpr float kLowRenderScale = 0.6f;
/// Moonlight through the windows and light bounced about the house: dim and cool, as at night.
constexpr glm::vec3 kAmbient{0.028f, 0.03f, 0.042f};
/// What the player holds is lit as if by the room at large, warm and soft.
constexpr glm::vec3 kHeldAmbient{0.2f, 0.18f, 0.16f};

/// The model read from `file` under `assets` on first use, or nullptr when it cannot be read.
template <class M>
const M* Cached(std::map<std::string, std::unique_ptr<M>>& models,
                const std::filesystem::path& assets, const std::string& file)
{
    auto [entry, added] = models.try_emplace(file);
    if (added)
    {
        auto model = std::make_unique<M>();
        std::string error;
        if (model->Load(assets / file, error))
            entry->second = std::move(model);
        else
            Log::Error(error); // once per file; what names it falls back or is left out
    }
    return entry->second.get();
}

/// Fits a prop's node into its renderer's box of `size` placed at `placed`, so one model serves
/// pieces of several sizes.
glm::vec3 FitScale(glm::vec3 size, const GlModel::Part& part)
{
    return size / glm::max(part.high - part.low, glm::vec3(1e-4f));
}

glm::mat4 Fitted(const glm::mat4& placed, glm::vec3 size, const GlModel::Part& part)
{
    return placed * glm::scale(glm::mat4(1.0f), FitScale(size, part)) *
           glm::translate(glm::mat4(1.0f), -(part.low + part.high) * 0.5f);
}

} // namespace

Renderer::Renderer() = default;

Renderer::~Renderer()
{
    if (lowSampler_)
        glDeleteSamplers(1, &lowSampler_);
}

bool Renderer::Init(const RenderSettings& settings, std::string& error)
{
    settings_ = settings;
    // The low tier's programs are built without normal maps, highlights, shadows or vignette.
    if (!shaders_.Init(settings.tier != GraphicsTier::Low, settings.gles, error) ||
        !painter_.Init(settings.gles, error) || !outline_.Init(settings.gles, error) ||
        (settings.tier == GraphicsTier::High && !post_.Init(settings.gles, error)) ||
        (settings.tier != GraphicsTier::Low && !shadow_.Init(settings.gles, error)) ||
        !particles_.Init(settings.gles, error) || !icons_.Init(settings.gles, error) ||
        !frozen_.Init(settings.gles, error))
    {
        return false;
    }
    glGenSamplers(1, &lowSampler_);
    glSamplerParameteri(lowSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glSamplerParameteri(lowSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(lowSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(lowSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
    Log::Info(std::string("Renderer: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    particles_.SetAssetFolder(settings_.assets);
    // Without its library the house still draws, in plain colours.
    if (std::string problem; !library_.Load(settings_.assets / "materials", problem))
        Log::Error(problem);
    primitives_.emplace(static_cast<int>(PrimitiveShape::Box), GlMesh(MeshData::Box()));
    primitives_.emplace(static_cast<int>(PrimitiveShape::Sphere), GlMesh(MeshData::Sphere()));
    primitives_.emplace(static_cast<int>(PrimitiveShape::Capsule), GlMesh(MeshData::Capsule()));
    primitives_.emplace(static_cast<int>(PrimitiveShape::Cylinder), GlMesh(MeshData::Cylinder()));
    primitives_.emplace(static_cast<int>(PrimitiveShape::Plane), GlMesh(MeshData::Plane()));
    return true;
}

Camera* Renderer::ChooseCamera(SceneManager& scenes) const
{
    // A close-up camera with a higher depth takes over the view while it is active.
    Camera* chosen = scenes.MainCamera();
    scenes.ForEachObject(
        [&](SceneObject& object)
        {
            if (!object.ActiveInHierarchy())
                return;
            Camera* camera = object.GetComponent<Camera>();
            if (camera && camera->IsEnabled() && (!chosen || camera->depth > chosen->depth))
                chosen = camera;
        });
    return chosen;
}

const GlMesh& Renderer::MeshFor(const MeshRenderer& renderer)
{
    if (renderer.shape != PrimitiveShape::Mesh)
    {
        return primitives_.at(static_cast<int>(renderer.shape));
    }
    auto& cached = customMeshes_[&renderer];
    if (cached.first != renderer.vertices.size() + renderer.indices.size() * 7919)
    {
        cached.first = renderer.vertices.size() + renderer.indices.size() * 7919;
        cached.second = GlMesh(MeshData::FromTriangles(renderer.vertices, renderer.indices));
    }
    return cached.second;
}

const FrozenFrame* Renderer::FrozenFrameOf(SceneManager& scenes)
{
    const FrozenFrame* found = nullptr;
    scenes.ForEachObject(
        [&](SceneObject& object)
        {
            const auto* frame = object.GetComponent<FrozenFrame>();
            if (!found && frame && frame->IsEnabled() && object.ActiveInHierarchy())
                found = frame;
        });
    return found;
}

void Renderer::DrawFrame(SceneManager& scenes, glm::ivec2 drawable, const Overlay& overlay)
{
    screen_ = drawable;
    if (overlay.interface)
        icons_.Prepare(scenes, [this](const MeshRenderer& mesh, const glm::mat4& placed,
                                      std::vector<IconPiece>& pieces)
                       { return IconPieces(mesh, placed, pieces); });
    const FrozenFrame* frozen = overlay.interface ? FrozenFrameOf(scenes) : nullptr;
    if (!frozen)
        frozen_.Forget();
    drawnView_.reset();
    if (frozen && frozen_.Holds(drawable))
    {
        // The play has ended: its last picture stands in for the world, which is not drawn.
        stats_ = {};
        frozen_.Draw(*frozen, drawable, UiSystem::Scale(glm::vec2(drawable)));
    }
    else
    {
        DrawScene(scenes, drawable);
        if (frozen)
        {
            frozen_.Capture(drawable);
            frozen_.Draw(*frozen, drawable, UiSystem::Scale(glm::vec2(drawable)));
        }
        // After the tone curve, so that the outline keeps its own colour on every tier.
        else if (drawnView_)
            outline_.Draw(*drawnView_, drawable,
                          [this](const MeshRenderer& mesh) -> const GlMesh&
                          { return MeshFor(mesh); });
    }
    glDisable(GL_DEPTH_TEST); // the interface lies over everything
    if (overlay.interface)
        painter_.DrawInterface(
            scenes, drawable,
            {icons_, drawnView_, overlay.clock, frozen ? &frozen->Object() : nullptr});
    painter_.DrawOverlay(overlay, drawable);
}

void Renderer::DrawScene(SceneManager& scenes, glm::ivec2 drawable)
{
    const bool hdr = settings_.tier == GraphicsTier::High;
    const bool scaled = settings_.tier == GraphicsTier::Low;
    const glm::ivec2 world = scaled ? ScaledTarget::SizeFor(drawable, kLowRenderScale) : drawable;
    if (hdr)
        post_.Begin(drawable);
    glViewport(0, 0, drawable.x, drawable.y);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // A scaled world covers the whole window when it is stretched over it.
    if (scaled)
        scaled_.Begin(world);
    else
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawWorld(scenes, world);
    if (hdr)
        post_.Finish(kExposure);
    if (scaled)
        scaled_.Finish(drawable);
}

bool Renderer::IconPieces(const MeshRenderer& renderer, const glm::mat4& placed,
                          std::vector<IconPiece>& pieces)
{
    const glm::mat4 box = placed * glm::scale(glm::mat4(1.0f), renderer.size);
    const GlModel* model = nullptr;
    if (const auto* part = renderer.mesh.empty() ? nullptr : PartFor(renderer, model))
    {
        const glm::mat4 fitted = Fitted(placed, renderer.size, *part);
        for (const GlModel::Piece& piece : part->pieces)
            pieces.push_back({&piece.mesh, SurfaceOf(*model, piece), fitted, box});
        return true;
    }
    pieces.push_back({&MeshFor(renderer), SurfaceFor(renderer), box, box});
    return false;
}

const GlModel* Renderer::ModelFor(const std::string& file)
{
    return Cached(models_, settings_.assets, file);
}

const GlSkinnedModel* Renderer::SkinnedModelFor(const SkinnedMesh& mesh)
{
    return Cached(skinnedModels_, settings_.assets, mesh.model);
}

const GlModel::Part* Renderer::PartFor(const MeshRenderer& renderer, const GlModel*& model)
{
    const size_t hash = renderer.mesh.find('#');
    model = hash == std::string::npos ? nullptr : ModelFor(renderer.mesh.substr(0, hash));
    const auto* part = model ? model->Find(renderer.mesh.substr(hash + 1)) : nullptr;
    if (model && !part && missingMeshes_.insert(renderer.mesh).second)
        Log::Error(settings_.assets.string() + ": no node '" + renderer.mesh + "'");
    return part;
}

Surface Renderer::SurfaceFor(const MeshRenderer& renderer) const
{
    Surface surface;
    if (const Surface* named =
            renderer.material.empty() ? nullptr : library_.Find(renderer.material))
        surface = *named;
    surface.color =
        glm::vec4(glm::pow(glm::vec3(renderer.color), glm::vec3(2.2f)), renderer.color.a);
    surface.blend = renderer.color.a < 0.999f;
    if (renderer.emissive)
    {
        // Bulbs and flames glow well above white, so the tone curve and bloom see them as bright.
        surface.emissive = glm::vec3(surface.color) * kEmissiveStrength;
        surface.color = glm::vec4(glm::vec3(0.0f), surface.color.a);
    }
    return surface;
}

Surface Renderer::SurfaceOf(const GlModel& model, const GlModel::Piece& piece) const
{
    const Surface& own = model.SurfaceOf(piece);
    const std::string& name = model.LibraryOf(piece);
    const Surface* tiled = name.empty() ? nullptr : library_.Find(name);
    if (!tiled)
        return own;
    Surface surface = *tiled;
    surface.color = own.color;
    return surface;
}

unsigned Renderer::FeaturesOf(const Draw& draw)
{
    return (draw.skinned ? kSkinned : 0u) | (draw.lightmap ? kLightmapped : 0u) |
           (draw.surface.tile > 0.0f ? kTiled : 0u) | (draw.surface.base ? kTextured : 0u);
}

void Renderer::UseSurface(const WorldUniforms& at, const Surface& surface, glm::vec3 size)
{
    const bool detail = settings_.tier != GraphicsTier::Low;
    const Texture* maps[] = {surface.base, detail ? surface.normal : nullptr,
                             detail ? surface.roughness : nullptr};
    for (int unit = 0; unit < 3; ++unit)
        if (maps[unit])
            maps[unit]->Bind(unit);
    glUniform2f(at.detailMaps, surface.normal ? 1.0f : 0.0f, surface.roughness ? 1.0f : 0.0f);
    glUniform4fv(at.color, 1, glm::value_ptr(surface.color));
    glUniform3fv(at.emissive, 1, glm::value_ptr(surface.emissive));
    glUniform1f(at.roughness, surface.roughnessFactor);
    glUniform1f(at.tile, surface.tile);
    glUniform3fv(at.size, 1, glm::value_ptr(size));
}

void Renderer::UseLightmapOf(const std::string& level)
{
    if (lightmap_.Level() == level)
        return;
    // A damaged lightmap leaves the level in dynamic light, which still plays.
    if (std::string error; !lightmap_.Load(settings_.assets / "lightmaps", level, error))
        Log::Error(error);
}

void Renderer::Place(const WorldUniforms& at, const glm::mat4& model)
{
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(at.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(at.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
}

WorldProgram* Renderer::Use(unsigned features)
{
    std::string error;
    WorldProgram* program = shaders_.For(features, error);
    if (!program)
    {
        if (!error.empty())
            Log::Error(error);
        return nullptr;
    }
    glUseProgram(program->gl.id);
    if (program->frame == frame_)
        return program;
    // What every draw of the frame shares, once per program and frame.
    program->frame = frame_;
    const WorldUniforms& at = program->uniforms;
    const FrameUniforms& f = frameUniforms_;
    glUniformMatrix4fv(at.viewProjection, 1, GL_FALSE, glm::value_ptr(f.viewProjection));
    glUniform3fv(at.eye, 1, glm::value_ptr(f.eye));
    glUniform3fv(at.ambient, 1, glm::value_ptr(f.ambient));
    glUniform1f(at.exposure, kExposure);
    glUniform1f(at.hdr, settings_.tier == GraphicsTier::High ? 1.0f : 0.0f);
    glUniform2fv(at.screen, 1, glm::value_ptr(f.screen));
    program->lights = ~0u;
    glUniform1f(at.bakedRange, lightmap_.Range() * kBakedStrength);
    glUniformMatrix4fv(at.shadowMatrix, 1, GL_FALSE, glm::value_ptr(f.shadowMatrix));
    return program;
}

unsigned Renderer::LightsReaching(const Draw& draw) const
{
    const FrameUniforms& f = frameUniforms_;
    const unsigned all = (1u << f.lightPosition.size()) - 1u;
    if (draw.half == glm::vec3(0.0f)) // a skinned piece: no box to test
        return all;
    unsigned reaching = 0;
    for (size_t i = 0; i < f.lightPosition.size(); ++i)
    {
        const glm::vec4 light = f.lightPosition[i];
        const glm::vec3 nearest =
            glm::clamp(glm::vec3(light), draw.centre - draw.half, draw.centre + draw.half);
        if (light.w == 0.0f || glm::distance(nearest, glm::vec3(light)) < f.lightRange[i])
            reaching |= 1u << i;
    }
    return reaching;
}

void Renderer::UseLights(WorldProgram& program, unsigned lights, unsigned features)
{
    // Only the lights whose range reaches the draw's box: the others add exactly nothing there,
    // and a software rasteriser runs every pass of the shader's loop for every pixel.
    program.lights = lights;
    const FrameUniforms& f = frameUniforms_;
    const WorldUniforms& at = program.uniforms;
    std::vector<glm::vec4> position;
    std::vector<glm::vec3> color;
    std::vector<float> range;
    int dynamic = 0;
    int shadow = -1;
    for (size_t i = 0; i < f.lightPosition.size(); ++i)
    {
        if (!(lights & (1u << i)))
            continue;
        if (static_cast<int>(i) == f.shadowLight)
            shadow = static_cast<int>(position.size());
        dynamic += static_cast<int>(i) < f.dynamicLights ? 1 : 0;
        position.push_back(f.lightPosition[i]);
        color.push_back(f.lightColor[i]);
        range.push_back(f.lightRange[i]);
    }
    const auto count = static_cast<GLsizei>(position.size());
    glUniform1i(at.lightCount, (features & kLightmapped) ? dynamic : count);
    if (count > 0)
    {
        glUniform4fv(at.lightPosition, count, glm::value_ptr(position.front()));
        glUniform3fv(at.lightColor, count, glm::value_ptr(color.front()));
        glUniform1fv(at.lightRange, count, range.data());
    }
    glUniform1i(at.shadowLight, shadow);
}

void Renderer::DrawWorld(SceneManager& scenes, glm::ivec2 drawable)
{
    Camera* camera = ChooseCamera(scenes);
    if (!camera)
    {
        return;
    }
    UseLightmapOf(scenes.ActiveName());
    ++frame_;
    const glm::mat4 viewProjection = camera->Projection() * camera->View();
    const glm::vec3 eye = camera->GetTransform().Position();

    std::vector<LightEntry> lights;
    std::vector<const MeshRenderer*> renderers;
    std::vector<const SkinnedMesh*> skinned;
    scenes.ForEachObject(
        [&](SceneObject& object)
        {
            if (!object.ActiveInHierarchy())
                return;
            for (auto& component : object.Components())
            {
                if (!component->IsEnabled())
                    continue;
                if (auto* light = dynamic_cast<const Light*>(component.get()))
                {
                    const Transform& t = object.GetTransform();
                    lights.push_back(
                        {light->type == LightType::Directional ? glm::vec4(t.Forward(), 0.0f)
                                                               : glm::vec4(t.Position(), 1.0f),
                         light->color * light->intensity * kLightStrength,
                         std::max(light->range, 0.01f), lightmap_.Baked(object.Path())});
                }
                if (auto* mesh = dynamic_cast<const MeshRenderer*>(component.get()))
                    renderers.push_back(mesh);
                if (auto* mesh = dynamic_cast<const SkinnedMesh*>(component.get()))
                    skinned.push_back(mesh);
            }
        });
    // The lights nearest the eye light the frame: eight, four on the low tier.
    std::stable_sort(lights.begin(), lights.end(),
                     [&](const LightEntry& a, const LightEntry& b)
                     {
                         return glm::length(glm::vec3(a.position) - eye) * a.position.w <
                                glm::length(glm::vec3(b.position) - eye) * b.position.w;
                     });
    const bool low = settings_.tier == GraphicsTier::Low;
    lights.resize(std::min<size_t>(lights.size(), low ? 4 : 8));
    // The lights not in the lightmap first: a lightmapped surface takes only those. A software
    // rasteriser runs every pass of the loop whatever a pass skips, so the count must be short.
    const int dynamicLights = static_cast<int>(std::stable_partition(lights.begin(), lights.end(),
                                                                     [](const LightEntry& light)
                                                                     { return !light.baked; }) -
                                               lights.begin());
    frameUniforms_ = {viewProjection, eye, glm::vec2(drawable), {}, {}, {}, dynamicLights};
    frameUniforms_.ambient = kAmbient;
    for (const LightEntry& light : lights)
    {
        frameUniforms_.lightPosition.push_back(light.position);
        frameUniforms_.lightColor.push_back(light.color);
        frameUniforms_.lightRange.push_back(light.range);
    }

    std::vector<Draw> draws;
    std::vector<std::vector<glm::mat4>> poses;
    poses.reserve(skinned.size());
    for (const SkinnedMesh* mesh : skinned)
    {
        const GlSkinnedModel* model = SkinnedModelFor(*mesh);
        if (!model)
            continue;
        poses.push_back(model->SkinFor(mesh->Pose()));
        for (const GlSkinnedModel::Piece& piece : model->Pieces())
        {
            const glm::mat4 placed = mesh->Object().GetTransform().LocalToWorld();
            const glm::vec3 apart = glm::vec3(placed[3]) - eye;
            Draw draw{nullptr, model->SurfaceOf(piece), placed};
            draw.distance = glm::dot(apart, apart);
            draw.piece = &piece;
            draw.skinned = model;
            draw.joints = &poses.back();
            draws.push_back(draw);
        }
    }
    for (const MeshRenderer* renderer : renderers)
    {
        glm::vec3 centre;
        glm::vec3 half;
        renderer->Bounds(centre, half);
        if (!camera->SeesBox(centre, half))
            continue;
        const glm::vec3 apart = centre - eye;
        const float distance = glm::dot(apart, apart);
        const glm::mat4 placed = renderer->Object().GetTransform().LocalToWorld() *
                                 glm::translate(glm::mat4(1.0f), renderer->offset);
        const bool held = Holds(*camera, renderer->Object());
        const GlModel* model = nullptr;
        if (const auto* part = renderer->mesh.empty() ? nullptr : PartFor(*renderer, model))
        {
            const glm::mat4 fitted = Fitted(placed, renderer->size, *part);
            for (const GlModel::Piece& piece : part->pieces)
            {
                // A tiled face is mapped from the prop's own positions at the fitted scale.
                Draw draw{&piece.mesh, SurfaceOf(*model, piece), fitted,
                          FitScale(renderer->size, *part)};
                draw.held = held;
                draw.surface.emissive *= kEmissiveStrength;
                draw.surface.color.a *= renderer->color.a;
                draw.surface.blend = draw.surface.blend || renderer->color.a < 0.999f;
                draw.distance = distance;
                draw.centre = centre;
                draw.half = half;
                draws.push_back(draw);
            }
            continue;
        }
        Draw draw{&MeshFor(*renderer), SurfaceFor(*renderer),
                  placed * glm::scale(glm::mat4(1.0f), renderer->size), renderer->size, distance};
        draw.lightmap = renderer->shape == PrimitiveShape::Box
                            ? lightmap_.Find(renderer->Object().Path())
                            : nullptr;
        draw.centre = centre;
        draw.half = half;
        draw.held = held;
        draws.push_back(draw);
    }
    for (Draw& draw : draws)
        draw.features = FeaturesOf(draw);
    // Opaque surfaces first, the modelled furniture before the lightmapped rooms about it, each
    // program's draws together and near to far, so the depth test spares the shading of what
    // they hide; then see-through ones far to near without depth writes, so they blend over
    // what is behind.
    std::stable_sort(draws.begin(), draws.end(),
                     [](const Draw& a, const Draw& b)
                     {
                         if (a.surface.blend != b.surface.blend)
                             return !a.surface.blend;
                         if (a.surface.blend)
                             return a.distance > b.distance;
                         if ((a.features & kLightmapped) != (b.features & kLightmapped))
                             return (b.features & kLightmapped) != 0;
                         if (a.features != b.features)
                             return a.features < b.features;
                         return a.distance < b.distance;
                     });
    stats_ = {};
    if (!low)
    {
        const auto nearest = std::find_if(lights.begin(), lights.end(),
                                          [](const LightEntry& l) { return l.position.w == 1.0f; });
        if (nearest != lights.end())
            DrawShadows(draws, *nearest, *camera, static_cast<int>(nearest - lights.begin()));
    }

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    if (low)
    {
        // One mip level per sample instead of a blend of two: about half the texture work on
        // a software rasteriser, for a little shimmer in the distance.
        glBindSampler(0, lowSampler_);
        glBindSampler(3, lowSampler_);
    }
    lightmap_.Bind(3);
    // What the player holds comes last, over the room it would otherwise sink into.
    const auto held = std::stable_partition(draws.begin(), draws.end(),
                                            [](const Draw& draw) { return !draw.held; });
    DrawList(draws.begin(), held);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindSampler(0, 0);
    glBindSampler(3, 0);
    particles_.Draw(scenes, *camera, settings_.tier == GraphicsTier::High ? post_.SceneDepth() : 0,
                    drawable);
    if (held != draws.end())
        DrawHeld(held, draws.end());
    drawnView_ = viewProjection;
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

void Renderer::DrawList(DrawIterator first, DrawIterator last)
{
    WorldProgram* program = nullptr;
    unsigned features = ~0u;
    for (auto draw = first; draw != last; ++draw)
    {
        if (draw->features != features)
        {
            features = draw->features;
            program = Use(features);
        }
        if (!program)
            continue;
        if (const unsigned lights = LightsReaching(*draw); lights != program->lights)
            UseLights(*program, lights, features);
        const WorldUniforms& at = program->uniforms;
        if (draw->surface.blend)
        {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        Place(at, draw->model);
        UseSurface(at, draw->surface, draw->size);
        if (draw->lightmap)
            glUniform4fv(at.lightRect, 6, glm::value_ptr(draw->lightmap->front()));
        ++stats_.drawCalls;
        if (draw->skinned)
        {
            glUniformMatrix4fv(at.joints, static_cast<GLsizei>(draw->joints->size()), GL_FALSE,
                               glm::value_ptr(draw->joints->front()));
            draw->skinned->Draw(*draw->piece);
            stats_.triangles += draw->piece->count / 3;
            continue;
        }
        draw->mesh->Draw();
        stats_.triangles += draw->mesh->Triangles();
    }
}

void Renderer::DrawHeld(DrawIterator first, DrawIterator last)
{
    // In an even light of its own, so that it reads the same in the dark hall as by the fire,
    // and not as one more thing lying in the room.
    frameUniforms_.ambient = kHeldAmbient;
    ++frame_;
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    if (settings_.tier == GraphicsTier::Low)
        glBindSampler(0, lowSampler_);
    else
        shadow_.Bind(4);
    DrawList(first, last);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindSampler(0, 0);
    frameUniforms_.ambient = kAmbient;
}

bool Renderer::Encloses(const Draw& draw, glm::vec3 point)
{
    return glm::all(glm::lessThanEqual(glm::abs(point - draw.centre), draw.half));
}

bool Renderer::Holds(const Camera& camera, const SceneObject& object)
{
    for (const SceneObject* at = object.Parent(); at; at = at->Parent())
        if (at == &camera.Object())
            return true;
    return false;
}

bool Renderer::CastsShadow(const Draw& draw, glm::vec3 light)
{
    // The architecture's shadows are baked and its walls bound the rooms the lights reach, so
    // the furniture and what moves cast: half the draws of drawing them all. What holds the light
    // (a hearth about its fire, a shade about its bulb) would shut it in and throw its openings'
    // outlines over the room, so it casts none of this light's shadow.
    return !draw.lightmap && !draw.held && !draw.surface.blend &&
           draw.surface.emissive == glm::vec3(0.0f) && !(draw.mesh && Encloses(draw, light));
}

glm::vec3 Renderer::ShadowAim(const Camera& camera, glm::vec3 light)
{
    // Aimed at what lies before the player, so the map's texels go where they are seen; the aim
    // holds while the player looks about within the map's wide view, so a still room keeps its map.
    const Transform& eye = camera.GetTransform();
    const glm::vec3 target = eye.Position() + eye.Forward() * 2.0f - glm::vec3(0.0f, 0.8f, 0.0f);
    constexpr float kAimDrift = 0.6f; // metres
    if (!shadowAim_ || shadowAim_->first != light ||
        glm::distance(shadowAim_->second, target) > kAimDrift)
        shadowAim_ = std::make_pair(light, target);
    return shadowAim_->second;
}

void Renderer::DrawShadows(const std::vector<Draw>& draws, const LightEntry& light,
                           const Camera& camera, int index)
{
    const glm::vec3 from(light.position);
    const glm::mat4 view = ShadowPass::ViewOf(from, ShadowAim(camera, from), light.range);
    // The map is drawn again only when its view or a caster's place, pose or presence changed.
    ShadowPass::Casters casters(view);
    for (const Draw& draw : draws)
    {
        if (!CastsShadow(draw, from))
            continue;
        if (draw.skinned)
            casters.Add(draw.piece, draw.model, draw.joints);
        else
            casters.Add(draw.mesh, draw.model, nullptr);
    }
    if (!shadow_.Holds(casters))
    {
        shadow_.Begin(view);
        DrawShadowCasters(draws, from);
        shadow_.End(std::move(casters));
    }
    shadow_.Bind(4);
    frameUniforms_.shadowMatrix = view;
    frameUniforms_.shadowLight = index;
}

void Renderer::DrawShadowCasters(const std::vector<Draw>& draws, glm::vec3 light)
{
    for (const Draw& draw : draws)
    {
        if (!CastsShadow(draw, light))
            continue;
        if (draw.skinned)
        {
            shadow_.Draw(*draw.skinned, *draw.piece, *draw.joints, draw.model);
            stats_.triangles += draw.piece->count / 3;
        }
        else
        {
            shadow_.Draw(*draw.mesh, draw.model);
            stats_.triangles += draw.mesh->Triangles();
        }
        ++stats_.drawCalls;
    }
}

void Renderer::WaitForGpu() const
{
    glFinish();
}

bool Renderer::SavePng(const std::string& path, glm::ivec2 drawable, std::string& error) const
{
    std::vector<unsigned char> pixels(static_cast<size_t>(drawable.x * drawable.y * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, drawable.x, drawable.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom to top; PNG rows top to bottom.
    stbi_flip_vertically_on_write(1);
    // Encoded in memory, then written as every other output is: whole or not at all.
    std::string png;
    const auto append = [](void* context, void* data, int size)
    { static_cast<std::string*>(context)->append(static_cast<const char*>(data), size); };
    if (!stbi_write_png_to_func(append, &png, drawable.x, drawable.y, 4, pixels.data(),
                                drawable.x * 4))
    {
        error = "cannot encode the picture for " + path;
        return false;
    }
    if (const auto failure = WriteOutputFile(path, png))
    {
        error = *failure;
        return false;
    }
    return true;
}

} // namespace eh::desktop
