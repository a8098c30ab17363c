#include "platform/desktop/Renderer.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/desktop/Gl.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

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
out vec3 vWorld;
out vec3 vNormal;
out vec3 vTangent;
out vec3 vBitangent;
out vec2 vUv;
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
    if (uTile > 0.0)
    {
        // A library surface on a primitive: mapped from the world along the face's main axis,
        // so pieces of one wall continue each other's pattern at the same scale.
        vec3 a = abs(vNormal);
        if (a.y > a.x && a.y > a.z)
        {
            vUv = vWorld.xz;
            tangent = vec3(1.0, 0.0, 0.0);
        }
        else if (a.x > a.z)
        {
            vUv = vec2(-sign(vNormal.x) * vWorld.z, vWorld.y);
            tangent = vec3(0.0, 0.0, -sign(vNormal.x));
        }
        else
        {
            vUv = vec2(sign(vNormal.z) * vWorld.x, vWorld.y);
            tangent = vec3(sign(vNormal.z), 0.0, 0.0);
        }
        vUv /= uTile;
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
uniform sampler2D uBaseMap;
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

void main()
{
    vec4 albedo = uColor;
    if (uMaps.x > 0.5)
        albedo *= texture(uBaseMap, vUv);
    vec3 n = normalize(vNormal);
    if (uMaps.y > 0.5)
    {
        vec3 m = texture(uNormalMap, vUv).xyz * 2.0 - 1.0;
        n = normalize(mat3(normalize(vTangent), normalize(vBitangent), n) * m);
    }
    if (!gl_FrontFacing)
        n = -n;
    float roughness = uRoughness;
    if (uMaps.z > 0.5)
        roughness *= texture(uRoughnessMap, vUv).g;
    roughness = clamp(roughness, 0.08, 1.0);
    float shininess = 2.0 / (roughness * roughness * roughness * roughness) - 2.0;
    vec3 v = normalize(uEye - vWorld);
    vec3 diffuse = uAmbient * (0.6 + 0.4 * max(n.y, 0.0));
    vec3 specular = vec3(0.0);
    for (int i = 0; i < 8; ++i)
    {
        if (i >= uLightCount) break;
        vec4 p = uLightPosition[i];
        vec3 toLight = p.w == 0.0 ? -p.xyz : p.xyz - vWorld;
        float distance = length(toLight);
        vec3 l = toLight / max(distance, 0.0001);
        // Inverse-square falloff windowed to reach zero at the light's range.
        float window = clamp(1.0 - pow(distance / uLightRange[i], 4.0), 0.0, 1.0);
        float attenuation = p.w == 0.0 ? 1.0 : window * window / (distance * distance + 1.0);
        float lambert = max(dot(n, l), 0.0);
        vec3 radiance = uLightColor[i] * attenuation;
        diffuse += radiance * lambert;
        vec3 h = normalize(l + v);
        specular += radiance * lambert * pow(max(dot(n, h), 0.0), shininess) *
                    (shininess + 8.0) / 25.0 * (1.0 - roughness) * 0.25;
    }
    vec3 lit = albedo.rgb * diffuse + specular + uEmissive;
    vec2 q = gl_FragCoord.xy / uScreen - 0.5;
    float vignette = 1.0 - 0.55 * dot(q, q) * 1.6;
    fragColor = vec4(ToneMap(lit) * vignette, albedo.a);
}
)";

const char* kFlatVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
uniform mat4 uProjection;
out vec2 vUv;
void main()
{
    vUv = aUv;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

const char* kFlatFragment = R"(
precision mediump float;
in vec2 vUv;
uniform sampler2D uAtlas;
uniform vec4 uColor;
uniform int uMode;
out vec4 fragColor;
void main()
{
    if (uMode == 1)
    {
        fragColor = vec4(uColor.rgb, uColor.a * texture(uAtlas, vUv).r);
        return;
    }
    if (uMode == 2 || uMode == 3)
    {
        float d = length(vUv - vec2(0.5)) * 2.0;
        float edge = uMode == 2 ? 1.0 - smoothstep(0.94, 1.0, d) : smoothstep(0.78, 0.84, d) * (1.0 - smoothstep(0.94, 1.0, d));
        fragColor = vec4(uColor.rgb, uColor.a * edge);
        return;
    }
    fragColor = uColor;
}
)";

/// Item pictures are drawn, not loaded: a coloured disc per item with its name on it.
constexpr std::string_view kItemPictures = "items/";

/// `rect` grown or shrunk about its centre by an object's scale (the aiming dot's two looks).
glm::vec4 Scaled(glm::vec4 rect, glm::vec3 scale)
{
    const glm::vec2 size = glm::vec2(rect.z, rect.w) * glm::vec2(scale);
    const glm::vec2 centre = glm::vec2(rect.x, rect.y) + glm::vec2(rect.z, rect.w) * 0.5f;
    return {centre - size * 0.5f, size};
}

/// The scenes' light intensities were chosen for a clamped linear falloff; the inverse-square
/// falloff and the tone curve need them this much stronger.
constexpr float kLightStrength = 2.2f;
constexpr float kEmissiveStrength = 4.0f;
constexpr float kExposure = 1.0f;
/// Moonlight through the windows and light bounced about the house: dim and cool, as at night.
constexpr glm::vec3 kAmbient{0.045f, 0.05f, 0.07f};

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

glm::vec4 Shade(glm::vec4 color, float factor)
{
    return {glm::vec3(color) * factor, color.a};
}

} // namespace

Renderer::Renderer() = default;

Renderer::~Renderer()
{
    if (world_.id)
    {
        glDeleteProgram(world_.id);
        glDeleteProgram(flat_.id);
        glDeleteTextures(1, &fontTexture_);
        glDeleteVertexArrays(1, &quadVao_);
        glDeleteBuffers(1, &quadVbo_);
    }
}

bool Renderer::Init(const RenderSettings& settings, std::string& error)
{
    settings_ = settings;
    world_ = LinkProgram(kWorldVertex, kWorldFragment, error);
    flat_ = LinkProgram(kFlatVertex, kFlatFragment, error);
    if (!error.empty() || !particles_.Init(error))
    {
        return false;
    }
    particles_.SetAssetFolder(settings_.assets);
    // Without its library the house still draws, in plain colours.
    if (std::string problem; !library_.Load(settings_.assets / "materials", problem))
        Log::Error(problem);
    primitives_.emplace(static_cast<int>(PrimitiveShape::Box), GlMesh(MeshData::Box()));
    primitives_.emplace(static_cast<int>(PrimitiveShape::Sphere), GlMesh(MeshData::Sphere()));
    primitives_.emplace(static_cast<int>(PrimitiveShape::Capsule), GlMesh(MeshData::Capsule()));
    primitives_.emplace(static_cast<int>(PrimitiveShape::Cylinder), GlMesh(MeshData::Cylinder()));
    primitives_.emplace(static_cast<int>(PrimitiveShape::Plane), GlMesh(MeshData::Plane()));

    const std::string fontPath = Font::FindDefault();
    if (fontPath.empty() || !font_.Load(fontPath, 48.0f, error))
    {
        if (error.empty())
            error = "no DejaVu font found (install fonts-dejavu-core)";
        return false;
    }
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.AtlasSize(), font_.AtlasSize(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, font_.Atlas().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glBindVertexArray(0);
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
    glViewport(0, 0, drawable.x, drawable.y);
    glClearColor(0.05f, 0.05f, 0.07f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawWorld(scenes, drawable);
    DrawInterface(scenes, drawable);
    DrawOverlay(overlay, drawable);
}

const GlModel* Renderer::ModelFor(const std::string& file)
{
    return Cached(models_, settings_.assets, file);
}

const GlSkinnedModel* Renderer::SkinnedModelFor(const SkinnedMesh& mesh)
{
    return Cached(skinnedModels_, settings_.assets, mesh.model);
}

const std::vector<GlModel::Piece>* Renderer::PiecesFor(const MeshRenderer& renderer,
                                                       const GlModel*& model)
{
    const size_t hash = renderer.mesh.find('#');
    model = hash == std::string::npos ? nullptr : ModelFor(renderer.mesh.substr(0, hash));
    const auto* pieces = model ? model->Find(renderer.mesh.substr(hash + 1)) : nullptr;
    if (model && !pieces && missingMeshes_.insert(renderer.mesh).second)
        Log::Error(settings_.assets.string() + ": no node '" + renderer.mesh + "'");
    return pieces;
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

void Renderer::UseSurface(const Surface& surface)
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
    const glm::mat4 viewProjection = camera->Projection() * camera->View();
    const glm::vec3 eye = camera->GetTransform().Position();

    struct LightEntry
    {
        glm::vec4 position;
        glm::vec3 color;
        float range;
    };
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
                    lights.push_back({light->type == LightType::Directional
                                          ? glm::vec4(t.Forward(), 0.0f)
                                          : glm::vec4(t.Position(), 1.0f),
                                      light->color * light->intensity * kLightStrength,
                                      std::max(light->range, 0.01f)});
                }
                if (auto* mesh = dynamic_cast<const MeshRenderer*>(component.get()))
                    renderers.push_back(mesh);
                if (auto* mesh = dynamic_cast<const SkinnedMesh*>(component.get()))
                    skinned.push_back(mesh);
            }
        });
    // The eight lights nearest the eye light the frame.
    std::stable_sort(lights.begin(), lights.end(),
                     [&](const LightEntry& a, const LightEntry& b)
                     {
                         return glm::length(glm::vec3(a.position) - eye) * a.position.w <
                                glm::length(glm::vec3(b.position) - eye) * b.position.w;
                     });
    lights.resize(std::min<size_t>(lights.size(), 8));

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glUseProgram(world_.id);
    glUniformMatrix4fv(world_.Uniform("uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    glUniform3fv(world_.Uniform("uEye"), 1, glm::value_ptr(eye));
    glUniform3fv(world_.Uniform("uAmbient"), 1, glm::value_ptr(kAmbient));
    glUniform1f(world_.Uniform("uExposure"), kExposure);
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

    struct Draw
    {
        const GlMesh* mesh;
        Surface surface;
        glm::mat4 model;
        const GlSkinnedModel::Piece* piece = nullptr;
        const GlSkinnedModel* skinned = nullptr;
        const std::vector<glm::mat4>* joints = nullptr;
    };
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
            draws.push_back({nullptr, model->SurfaceOf(piece),
                             mesh->Object().GetTransform().LocalToWorld(), &piece, model,
                             &poses.back()});
    }
    for (const MeshRenderer* renderer : renderers)
    {
        const glm::mat4 placed = renderer->Object().GetTransform().LocalToWorld();
        const GlModel* model = nullptr;
        if (const auto* pieces = renderer->mesh.empty() ? nullptr : PiecesFor(*renderer, model))
        {
            for (const GlModel::Piece& piece : *pieces)
            {
                Surface surface = model->SurfaceOf(piece);
                surface.color.a *= renderer->color.a;
                surface.blend = surface.blend || renderer->color.a < 0.999f;
                draws.push_back({&piece.mesh, surface, placed});
            }
            continue;
        }
        draws.push_back({&MeshFor(*renderer), SurfaceFor(*renderer),
                         placed * glm::translate(glm::mat4(1.0f), renderer->offset) *
                             glm::scale(glm::mat4(1.0f), renderer->size)});
    }
    // Opaque first, then see-through surfaces without depth writes.
    std::stable_partition(draws.begin(), draws.end(),
                          [](const Draw& draw) { return !draw.surface.blend; });
    stats_ = {};
    for (const Draw& draw : draws)
    {
        if (draw.surface.blend)
        {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        Place(draw.model);
        UseSurface(draw.surface);
        glUniform1i(world_.Uniform("uSkinned"), draw.skinned ? 1 : 0);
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
    particles_.Draw(scenes, *camera);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

void Renderer::Rect(glm::vec4 rect, glm::vec4 color, int mode)
{
    const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.z, y1 = rect.y + rect.w;
    const float quad[] = {x0, y0, 0, 1, x1, y0, 1, 1, x1, y1, 1, 0,
                          x0, y0, 0, 1, x1, y1, 1, 0, x0, y1, 0, 0};
    glUniform4fv(flat_.Uniform("uColor"), 1, glm::value_ptr(color));
    glUniform1i(flat_.Uniform("uMode"), mode);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

void Renderer::ItemPicture(const std::string& item, glm::vec4 box, glm::vec4 tint, float scale)
{
    // The same item always gets the same colour, from its name.
    const size_t hash = std::hash<std::string>{}(item);
    const glm::vec3 hue(0.45f + 0.5f * static_cast<float>(hash & 0xff) / 255.0f,
                        0.45f + 0.5f * static_cast<float>((hash >> 8) & 0xff) / 255.0f,
                        0.45f + 0.5f * static_cast<float>((hash >> 16) & 0xff) / 255.0f);
    const float side = std::min(box.z, box.w);
    const glm::vec4 disc(box.x + (box.z - side) * 0.5f, box.y + (box.w - side) * 0.5f, side, side);
    Rect(disc, glm::vec4(hue, 1.0f) * tint, 2);
    std::string name = item;
    std::replace(name.begin(), name.end(), '_', ' ');
    Label(name, {disc.x + side * 0.1f, disc.y, side * 0.8f, side}, 28.0f * scale,
          {0.08f, 0.08f, 0.1f, tint.a}, 1);
}

void Renderer::Label(const std::string& text, glm::vec4 rect, float size, glm::vec4 color,
                     int alignment)
{
    if (text.empty())
        return;
    // Shrink long captions to fit their box rather than spill over neighbours.
    const float width = font_.Width(text, size);
    if (width > rect.z && width > 0.0f)
        size *= rect.z / width;
    const float textWidth = font_.Width(text, size);
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    const float height = size * (1.0f + 1.2f * static_cast<float>(lines - 1));
    const float left = alignment == 0   ? rect.x
                       : alignment == 2 ? rect.x + rect.z - textWidth
                                        : rect.x + (rect.z - textWidth) * 0.5f;
    const float top = rect.y + (rect.w + height) * 0.5f;
    std::vector<float> vertices;
    for (const GlyphQuad& q : font_.Layout(text, size))
    {
        const float x0 = left + q.min.x, x1 = left + q.max.x;
        const float y0 = top - q.max.y, y1 = top - q.min.y;
        vertices.insert(vertices.end(),
                        {x0, y0, q.uvMin.x, q.uvMax.y, x1, y0, q.uvMax.x, q.uvMax.y,
                         x1, y1, q.uvMax.x, q.uvMin.y, x0, y0, q.uvMin.x, q.uvMax.y,
                         x1, y1, q.uvMax.x, q.uvMin.y, x0, y1, q.uvMin.x, q.uvMin.y});
    }
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glUniform4fv(flat_.Uniform("uColor"), 1, glm::value_ptr(color));
    glUniform1i(flat_.Uniform("uMode"), 1);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size() / 4));
}

void Renderer::DrawInterface(SceneManager& scenes, glm::ivec2 drawable)
{
    const glm::vec2 screen(drawable);
    const float scale = UiSystem::Scale(screen);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(flat_.id);
    const glm::mat4 projection = glm::ortho(0.0f, screen.x, 0.0f, screen.y);
    glUniformMatrix4fv(flat_.Uniform("uProjection"), 1, GL_FALSE, glm::value_ptr(projection));
    scenes.ForEachObject(
        [&](SceneObject& object)
        {
            if (!object.ActiveInHierarchy())
                return;
            const UiRect* rect = object.GetComponent<UiRect>();
            if (!rect)
                return;
            const glm::vec4 box =
                Scaled(rect->ScreenRect(screen), object.GetTransform().LossyScale());
            const Button* button = object.GetComponent<Button>();
            if (const Image* image = object.GetComponent<Image>(); image && image->IsEnabled())
            {
                glm::vec4 color = image->color;
                if (button && button->IsEnabled() && button->pressed)
                    color = Shade(color, 0.7f);
                else if (button && !button->interactable)
                    color.a *= 0.5f;
                if (image->sprite.starts_with(kItemPictures))
                    ItemPicture(image->sprite.substr(kItemPictures.size()), box, color, scale);
                else
                    Rect(box, color,
                         image->sprite == "circle" ? 2
                         : image->sprite == "ring" ? 3
                                                   : 0);
            }
            if (const Text* text = object.GetComponent<Text>(); text && text->IsEnabled())
                Label(text->text, box, text->fontSize * scale, text->color, text->alignment);
            if (const Joystick* stick = object.GetComponent<Joystick>();
                stick && stick->IsEnabled())
            {
                const float radius = stick->radius * scale;
                const bool held = stick->Finger() >= 0;
                const glm::vec2 centre =
                    held ? stick->Origin() : glm::vec2(box.x + box.z * 0.5f, box.y + box.w * 0.5f);
                const float alpha = held ? 0.55f : 0.18f;
                Rect({centre.x - radius, centre.y - radius, 2 * radius, 2 * radius},
                     {1, 1, 1, alpha}, 3);
                const glm::vec2 handle = centre + stick->Direction() * radius;
                const float knob = radius * 0.45f;
                Rect({handle.x - knob, handle.y - knob, 2 * knob, 2 * knob},
                     {1, 1, 1, alpha + 0.2f}, 2);
            }
        });
    glDisable(GL_BLEND);
}

glm::vec4 Renderer::AdvertisementCloseRect(glm::ivec2 drawable)
{
    const float size = 0.08f * static_cast<float>(std::min(drawable.x, drawable.y));
    return {static_cast<float>(drawable.x) - size * 1.4f,
            static_cast<float>(drawable.y) - size * 1.4f, size, size};
}

void Renderer::DrawOverlay(const Overlay& overlay, glm::ivec2 drawable)
{
    const glm::vec2 screen(drawable);
    const float scale = UiSystem::Scale(screen);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(flat_.id);
    glUniformMatrix4fv(flat_.Uniform("uProjection"), 1, GL_FALSE,
                       glm::value_ptr(glm::ortho(0.0f, screen.x, 0.0f, screen.y)));
    if (overlay.advertisement.showing)
    {
        Rect({0, 0, screen.x, screen.y}, {0.12f, 0.16f, 0.3f, 0.97f});
        Label(overlay.advertisement.title, {0, screen.y * 0.45f, screen.x, screen.y * 0.2f},
              90 * scale, {1, 1, 1, 1}, 1);
        char line[64];
        std::snprintf(line, sizeof(line),
                      overlay.advertisement.closable ? "Tap X to close" : "%.0f",
                      std::ceil(overlay.advertisement.secondsLeft));
        Label(line, {0, screen.y * 0.3f, screen.x, screen.y * 0.12f}, 50 * scale,
              {0.8f, 0.85f, 1, 1}, 1);
        if (overlay.advertisement.closable)
        {
            const glm::vec4 close = AdvertisementCloseRect(drawable);
            Rect(close, {1, 1, 1, 0.9f}, 2);
            Label("X", close, close.w * 0.7f, {0.1f, 0.1f, 0.2f, 1}, 1);
        }
    }
    if (overlay.showStats)
    {
        char stats[96];
        std::snprintf(stats, sizeof(stats), "frame %llu  %.0f fps  %.2f ms", overlay.frame,
                      overlay.framesPerSecond, overlay.frameMilliseconds);
        Rect({8, screen.y - 48 * scale - 8, 420 * scale, 48 * scale}, {0, 0, 0, 0.5f});
        Label(stats, {16, screen.y - 48 * scale - 8, 400 * scale, 48 * scale}, 32 * scale,
              {0.6f, 1, 0.6f, 1}, 0);
    }
    glDisable(GL_BLEND);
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
