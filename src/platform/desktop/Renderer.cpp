#include "platform/desktop/Renderer.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/desktop/Gl.h"
#include "platform/desktop/Shader.h"
#include "platform/desktop/ShadowPass.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneManager.h"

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

const char* kWorldVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aTangent;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec2 aUv2;
layout(location = 5) in vec4 aJoints;
layout(location = 6) in vec4 aWeights;
uniform int uSkinned;
uniform mat4 uJoints[32];
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform float uTile;
uniform vec3 uSize;
uniform highp int uLightmapped;
uniform vec4 uLightRect[6]; // +X, -X, +Y, -Y, +Z, -Z faces of a box in the lightmap atlas
out vec3 vWorld;
out vec3 vNormal;
out vec3 vTangent;
out vec3 vBitangent;
out vec2 vUv;
out vec2 vLightUv;

vec2 LightmapUv()
{
    // The bake lays each face of a unit box out on its own, in the same order and orientation.
    vec3 p = aPosition + 0.5;
    vec3 a = abs(aNormal);
    int face;
    vec2 st;
    if (a.x > 0.5)
    {
        face = aNormal.x > 0.0 ? 0 : 1;
        st = p.zy;
    }
    else if (a.y > 0.5)
    {
        face = aNormal.y > 0.0 ? 2 : 3;
        st = p.xz;
    }
    else
    {
        face = aNormal.z > 0.0 ? 4 : 5;
        st = p.xy;
    }
    vec4 r = uLightRect[face];
    // The atlas counts rows from the bottom; the texture holds the top row first.
    return vec2(r.x + st.x * r.z, 1.0 - (r.y + st.y * r.w));
}

void main()
{
    mat4 skin = mat4(1.0);
    if (uSkinned == 1)
        skin = aWeights.x * uJoints[int(aJoints.x)] + aWeights.y * uJoints[int(aJoints.y)] +
               aWeights.z * uJoints[int(aJoints.z)] + aWeights.w * uJoints[int(aJoints.w)];
    vec4 world = uModel * skin * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = normalize(uNormalMatrix * mat3(skin) * aNormal);
    vec3 tangent = normalize(mat3(uModel) * mat3(skin) * aTangent.xyz);
    float handedness = aTangent.w;
    vUv = aUv;
    vLightUv = uLightmapped == 1 ? LightmapUv() : vec2(0.0);
    if (uTile > 0.0)
    {
        // A library surface on a primitive: mapped from its own faces at their true size, so a
        // pattern keeps its scale on every box and moves with a box that moves.
        vec3 p = aPosition * uSize;
        vec3 a = abs(aNormal);
        if (a.y > a.x && a.y > a.z)
        {
            vUv = p.xz;
            tangent = vec3(1.0, 0.0, 0.0);
        }
        else if (a.x > a.z)
        {
            vUv = vec2(-sign(aNormal.x) * p.z, p.y);
            tangent = vec3(0.0, 0.0, -sign(aNormal.x));
        }
        else
        {
            vUv = vec2(sign(aNormal.z) * p.x, p.y);
            tangent = vec3(sign(aNormal.z), 0.0, 0.0);
        }
        vUv /= uTile;
        tangent = normalize(mat3(uModel) * tangent);
        handedness = 1.0;
    }
    vTangent = tangent;
    vBitangent = cross(vNormal, tangent) * handedness;
    gl_Position = uViewProjection * world;
}
)";

const char* kWorldFragment = R"(
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec3 vTangent;
in vec3 vBitangent;
in vec2 vUv;
in vec2 vLightUv;
uniform sampler2D uBaseMap;
uniform sampler2D uLightmap;
uniform highp int uLightmapped;
uniform float uBakedRange;
uniform highp sampler2DShadow uShadowMap;
uniform int uShadowLight; // the light whose shadows the map holds, or -1
uniform mat4 uShadowMatrix;
uniform sampler2D uNormalMap;
uniform sampler2D uRoughnessMap;
uniform vec3 uMaps; // base, normal, roughness present
uniform vec4 uColor;
uniform vec3 uEmissive;
uniform float uRoughness;
uniform vec3 uEye;
uniform vec3 uAmbient;
uniform float uExposure;
uniform vec2 uScreen;
uniform float uHdr;    // 1 when drawing into the HDR target: linear light out, mapped later
uniform int uLightCount;
uniform vec4 uLightPosition[8];
uniform vec3 uLightColor[8];
uniform float uLightRange[8];
out vec4 fragColor;

vec3 ToneMap(vec3 c)
{
    // A filmic curve: highlights roll off instead of clipping to white.
    c *= uExposure;
    c = (c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14);
    return pow(clamp(c, 0.0, 1.0), vec3(1.0 / 2.2));
}

float Shadow()
{
    vec4 s = uShadowMatrix * vec4(vWorld, 1.0);
    if (s.w <= 0.0)
        return 1.0;
    vec3 c = s.xyz / s.w * 0.5 + 0.5;
    if (any(lessThan(c, vec3(0.0))) || any(greaterThan(c, vec3(1.0))))
        return 1.0;
    // Nine filtered taps: flames and lamps are not points, so their shadows' edges are soft.
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            lit += texture(uShadowMap, c + vec3(vec2(x, y) * 2.5 / 1024.0, 0.0));
    return lit / 9.0;
}

void main()
{
    vec4 albedo = uColor;
    if (uMaps.x > 0.5)
        albedo *= texture(uBaseMap, vUv);
    vec3 n = normalize(vNormal);
#ifdef DETAIL
    if (uMaps.y > 0.5)
    {
        vec3 m = texture(uNormalMap, vUv).xyz * 2.0 - 1.0;
        n = normalize(mat3(normalize(vTangent), normalize(vBitangent), n) * m);
    }
#endif
    if (!gl_FrontFacing)
        n = -n;
#ifdef DETAIL
    float roughness = uRoughness;
    if (uMaps.z > 0.5)
        roughness *= texture(uRoughnessMap, vUv).g;
    roughness = clamp(roughness, 0.08, 1.0);
    float shininess = 2.0 / (roughness * roughness * roughness * roughness) - 2.0;
    vec3 v = normalize(uEye - vWorld);
    vec3 specular = vec3(0.0);
#endif
    vec3 diffuse = uAmbient * (0.6 + 0.4 * max(n.y, 0.0));
    bool lightmapped = uLightmapped == 1;
    if (lightmapped)
    {
        // The fixed lamps, their shadows and bounce are in the lightmap. Their highlights are
        // left out too: unshadowed, they shone through the shades onto matte walls.
        vec3 stored = texture(uLightmap, vLightUv).rgb;
        diffuse = stored * stored * uBakedRange + 0.5 * diffuse;
    }
    for (int i = 0; i < 8; ++i)
    {
        if (i >= uLightCount) break;
        vec4 p = uLightPosition[i];
        vec3 toLight = p.w == 0.0 ? -p.xyz : p.xyz - vWorld;
        float distance2 = dot(toLight, toLight);
        vec3 l = toLight * inversesqrt(max(distance2, 1e-8));
        // Inverse-square falloff windowed to reach zero at the light's range; a lamp is not a
        // point, so the light softens within a metre of it instead of burning what it touches.
        float reach = distance2 / (uLightRange[i] * uLightRange[i]);
        float window = clamp(1.0 - reach * reach, 0.0, 1.0);
        float attenuation = p.w == 0.0 ? 1.0 : window * window / (distance2 + 1.6);
        float lambert = max(dot(n, l), 0.0);
#ifdef DETAIL
        if (i == uShadowLight)
            attenuation *= Shadow();
#endif
        vec3 radiance = uLightColor[i] * attenuation;
        diffuse += radiance * lambert;
#ifdef DETAIL
        vec3 h = normalize(l + v);
        specular += radiance * lambert * pow(max(dot(n, h), 0.0), shininess) *
                    (shininess + 8.0) / 25.0 * (1.0 - roughness) * 0.25;
#endif
    }
    vec3 lit = albedo.rgb * diffuse + uEmissive;
#ifdef DETAIL
    lit += specular;
    if (uHdr > 0.5)
    {
        fragColor = vec4(lit, albedo.a);
        return;
    }
    vec2 q = gl_FragCoord.xy / uScreen - 0.5;
    lit *= 1.0 - 0.88 * dot(q, q);
#endif
    fragColor = vec4(ToneMap(lit), albedo.a);
}
)";

/// The scenes' light intensities were chosen for a clamped linear falloff; the inverse-square
/// falloff and the tone curve need them this much stronger.
constexpr float kLightStrength = 2.0f;
constexpr float kEmissiveStrength = 4.0f;
/// The bake's light against the dynamic lamps' scale.
constexpr float kBakedStrength = 1.0f;
constexpr float kExposure = 0.85f;
/// Moonlight through the windows and light bounced about the house: dim and cool, as at night.
constexpr glm::vec3 kAmbient{0.028f, 0.03f, 0.042f};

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
glm::mat4 Fitted(const glm::mat4& placed, glm::vec3 size, const GlModel::Part& part)
{
    const glm::vec3 extent = glm::max(part.high - part.low, glm::vec3(1e-4f));
    return placed * glm::scale(glm::mat4(1.0f), size / extent) *
           glm::translate(glm::mat4(1.0f), -(part.low + part.high) * 0.5f);
}

} // namespace

Renderer::Renderer() = default;

Renderer::~Renderer()
{
    if (world_.id)
    {
        world_.Destroy();
    }
    if (lowSampler_)
        glDeleteSamplers(1, &lowSampler_);
}

bool Renderer::Init(const RenderSettings& settings, std::string& error)
{
    settings_ = settings;
    // The low tier's program is built without normal maps, highlights, shadows or vignette.
    const std::string fragment =
        std::string(settings.tier == GraphicsTier::Low ? "" : "#define DETAIL 1\n") +
        kWorldFragment;
    if (!world_.Build(kWorldVertex, fragment.c_str(), settings.gles, error) ||
        !painter_.Init(settings.gles, error) || !outline_.Init(settings.gles, error) ||
        (settings.tier == GraphicsTier::High && !post_.Init(settings.gles, error)) ||
        (settings.tier != GraphicsTier::Low && !shadow_.Init(settings.gles, error)) ||
        !particles_.Init(settings.gles, error) || !icons_.Init(settings.gles, error))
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

void Renderer::DrawFrame(SceneManager& scenes, glm::ivec2 drawable, const Overlay& overlay)
{
    screen_ = drawable;
    if (overlay.interface)
        icons_.Prepare(scenes, [this](const MeshRenderer& mesh, const glm::mat4& placed,
                                      std::vector<IconPiece>& pieces)
                       { return IconPieces(mesh, placed, pieces); });
    const bool hdr = settings_.tier == GraphicsTier::High;
    if (hdr)
        post_.Begin(drawable);
    glViewport(0, 0, drawable.x, drawable.y);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawnView_.reset();
    DrawWorld(scenes, drawable);
    if (hdr)
        post_.Finish(kExposure);
    // After the tone curve, so that the outline keeps its own colour on every tier.
    if (drawnView_)
        outline_.Draw(*drawnView_, drawable,
                      [this](const MeshRenderer& mesh) -> const GlMesh& { return MeshFor(mesh); });
    glDisable(GL_DEPTH_TEST); // the interface lies over everything
    if (overlay.interface)
        painter_.DrawInterface(scenes, drawable, {icons_, drawnView_, overlay.clock});
    painter_.DrawOverlay(overlay, drawable);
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
            pieces.push_back({&piece.mesh, model->SurfaceOf(piece), fitted, box});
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

void Renderer::UseSurface(const Surface& surface, glm::vec3 size)
{
    const Texture* maps[] = {surface.base, surface.normal, surface.roughness};
    for (int unit = 0; unit < 3; ++unit)
        if (maps[unit])
            maps[unit]->Bind(unit);
    glUniform3f(world_.Uniform("uMaps"), surface.base ? 1.0f : 0.0f, surface.normal ? 1.0f : 0.0f,
                surface.roughness ? 1.0f : 0.0f);
    glUniform4fv(world_.Uniform("uColor"), 1, glm::value_ptr(surface.color));
    glUniform3fv(world_.Uniform("uEmissive"), 1, glm::value_ptr(surface.emissive));
    glUniform1f(world_.Uniform("uRoughness"), surface.roughnessFactor);
    glUniform1f(world_.Uniform("uTile"), surface.tile);
    glUniform3fv(world_.Uniform("uSize"), 1, glm::value_ptr(size));
}

void Renderer::UseLightmapOf(const std::string& level)
{
    if (lightmap_.Level() == level)
        return;
    // A damaged lightmap leaves the level in dynamic light, which still plays.
    if (std::string error; !lightmap_.Load(settings_.assets / "lightmaps", level, error))
        Log::Error(error);
}

void Renderer::Place(const glm::mat4& model)
{
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(world_.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(world_.Uniform("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix));
}

void Renderer::DrawWorld(SceneManager& scenes, glm::ivec2 drawable)
{
    Camera* camera = ChooseCamera(scenes);
    if (!camera)
    {
        return;
    }
    UseLightmapOf(scenes.ActiveName());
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

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glUseProgram(world_.id);
    glUniformMatrix4fv(world_.Uniform("uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    glUniform3fv(world_.Uniform("uEye"), 1, glm::value_ptr(eye));
    glUniform3fv(world_.Uniform("uAmbient"), 1, glm::value_ptr(kAmbient));
    glUniform1f(world_.Uniform("uExposure"), kExposure);
    glUniform1f(world_.Uniform("uHdr"), settings_.tier == GraphicsTier::High ? 1.0f : 0.0f);
    glUniform2f(world_.Uniform("uScreen"), static_cast<float>(drawable.x),
                static_cast<float>(drawable.y));
    glUniform1i(world_.Uniform("uBaseMap"), 0);
    glUniform1i(world_.Uniform("uNormalMap"), 1);
    glUniform1i(world_.Uniform("uRoughnessMap"), 2);
    const int lightCount = static_cast<int>(lights.size());
    glUniform1i(world_.Uniform("uLightCount"), lightCount);
    for (int i = 0; i < lightCount; ++i)
    {
        const std::string index = "[" + std::to_string(i) + "]";
        glUniform4fv(world_.Uniform(("uLightPosition" + index).c_str()), 1,
                     glm::value_ptr(lights[i].position));
        glUniform3fv(world_.Uniform(("uLightColor" + index).c_str()), 1,
                     glm::value_ptr(lights[i].color));
        glUniform1f(world_.Uniform(("uLightRange" + index).c_str()), lights[i].range);
    }
    glUniform1i(world_.Uniform("uLightmap"), 3);
    if (low)
    {
        // One mip level per sample instead of a blend of two: about half the texture work on
        // a software rasteriser, for a little shimmer in the distance.
        glBindSampler(0, lowSampler_);
        glBindSampler(3, lowSampler_);
    }
    glUniform1i(world_.Uniform("uShadowMap"), 4);
    glUniform1f(world_.Uniform("uBakedRange"), lightmap_.Range() * kBakedStrength);
    lightmap_.Bind(3);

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
            draws.push_back({nullptr, model->SurfaceOf(piece), placed, glm::vec3(1.0f),
                             glm::dot(apart, apart), &piece, model, &poses.back()});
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
        const GlModel* model = nullptr;
        if (const auto* part = renderer->mesh.empty() ? nullptr : PartFor(*renderer, model))
        {
            const glm::mat4 fitted = Fitted(placed, renderer->size, *part);
            for (const GlModel::Piece& piece : part->pieces)
            {
                Surface surface = model->SurfaceOf(piece);
                surface.emissive *= kEmissiveStrength;
                surface.color.a *= renderer->color.a;
                surface.blend = surface.blend || renderer->color.a < 0.999f;
                draws.push_back({&piece.mesh, surface, fitted, glm::vec3(1.0f), distance});
            }
            continue;
        }
        const LightmapLayout::Faces* baked = renderer->shape == PrimitiveShape::Box
                                                 ? lightmap_.Find(renderer->Object().Path())
                                                 : nullptr;
        draws.push_back({&MeshFor(*renderer), SurfaceFor(*renderer),
                         placed * glm::scale(glm::mat4(1.0f), renderer->size), renderer->size,
                         distance, nullptr, nullptr, nullptr, baked});
    }
    // Opaque surfaces near to far, so the depth test spares the shading of what they hide; then
    // see-through ones far to near without depth writes, so they blend over what is behind.
    std::stable_sort(draws.begin(), draws.end(),
                     [](const Draw& a, const Draw& b)
                     {
                         if (a.surface.blend != b.surface.blend)
                             return !a.surface.blend;
                         return a.surface.blend ? a.distance > b.distance : a.distance < b.distance;
                     });
    stats_ = {};
    glUniform1i(world_.Uniform("uShadowLight"), -1);
    if (settings_.tier != GraphicsTier::Low)
    {
        const auto nearest = std::find_if(lights.begin(), lights.end(),
                                          [](const LightEntry& l) { return l.position.w == 1.0f; });
        if (nearest != lights.end())
            DrawShadows(draws, *nearest, *camera, static_cast<int>(nearest - lights.begin()));
    }
    for (const Draw& draw : draws)
    {
        if (draw.surface.blend)
        {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        Place(draw.model);
        UseSurface(draw.surface, draw.size);
        glUniform1i(world_.Uniform("uSkinned"), draw.skinned ? 1 : 0);
        glUniform1i(world_.Uniform("uLightmapped"), draw.lightmap ? 1 : 0);
        glUniform1i(world_.Uniform("uLightCount"), draw.lightmap ? dynamicLights : lightCount);
        if (draw.lightmap)
            glUniform4fv(world_.Uniform("uLightRect"), 6, glm::value_ptr(draw.lightmap->front()));
        ++stats_.drawCalls;
        if (draw.skinned)
        {
            glUniformMatrix4fv(world_.Uniform("uJoints"), static_cast<GLsizei>(draw.joints->size()),
                               GL_FALSE, glm::value_ptr(draw.joints->front()));
            draw.skinned->Draw(*draw.piece);
            stats_.triangles += draw.piece->count / 3;
            continue;
        }
        draw.mesh->Draw();
        stats_.triangles += draw.mesh->Triangles();
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindSampler(0, 0);
    glBindSampler(3, 0);
    particles_.Draw(scenes, *camera, settings_.tier == GraphicsTier::High ? post_.SceneDepth() : 0,
                    drawable);
    drawnView_ = viewProjection;
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

void Renderer::DrawShadows(const std::vector<Draw>& draws, const LightEntry& light,
                           const Camera& camera, int index)
{
    // Aimed at what lies before the player, so the map's texels go where they are seen.
    const Transform& eye = camera.GetTransform();
    const glm::vec3 target = eye.Position() + eye.Forward() * 2.0f - glm::vec3(0.0f, 0.8f, 0.0f);
    const glm::mat4 view = ShadowPass::ViewOf(glm::vec3(light.position), target, light.range);
    shadow_.Begin(view);
    // The architecture's shadows are baked and its walls bound the rooms the lights reach, so
    // the furniture and what moves cast: half the draws of drawing them all.
    for (const Draw& draw : draws)
        if (draw.mesh && !draw.lightmap && !draw.surface.blend &&
            draw.surface.emissive == glm::vec3(0.0f))
        {
            shadow_.Draw(*draw.mesh, draw.model);
            ++stats_.drawCalls;
            stats_.triangles += draw.mesh->Triangles();
        }
    shadow_.End();
    glEnable(GL_CULL_FACE);
    glUseProgram(world_.id);
    shadow_.Bind(4);
    glUniformMatrix4fv(world_.Uniform("uShadowMatrix"), 1, GL_FALSE, glm::value_ptr(view));
    glUniform1i(world_.Uniform("uShadowLight"), index);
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
    if (!stbi_write_png(path.c_str(), drawable.x, drawable.y, 4, pixels.data(), drawable.x * 4))
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace eh::desktop
