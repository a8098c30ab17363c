#include "platform/desktop/Renderer.h"

#include "platform/core/SceneObject.h"
#include "platform/desktop/Gl.h"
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
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
void main()
{
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = normalize(uNormalMatrix * aNormal);
    gl_Position = uViewProjection * world;
}
)";

const char* kWorldFragment = R"(
precision mediump float;
in vec3 vWorld;
in vec3 vNormal;
uniform vec4 uColor;
uniform float uEmissive;
uniform vec3 uEye;
uniform int uLightCount;
uniform vec4 uLightPosition[8];
uniform vec3 uLightColor[8];
uniform float uLightRange[8];
out vec4 fragColor;
void main()
{
    vec3 n = normalize(vNormal);
    vec3 light = vec3(0.32, 0.31, 0.34) + 0.12 * vec3(max(n.y, 0.0));
    for (int i = 0; i < 8; ++i)
    {
        if (i >= uLightCount) break;
        vec4 p = uLightPosition[i];
        vec3 toLight = p.w == 0.0 ? -p.xyz : p.xyz - vWorld;
        float distance = length(toLight);
        vec3 l = toLight / max(distance, 0.0001);
        float attenuation = p.w == 0.0 ? 1.0 : clamp(1.0 - distance / uLightRange[i], 0.0, 1.0);
        light += uLightColor[i] * max(dot(n, l), 0.0) * attenuation * attenuation;
    }
    float fog = clamp((length(vWorld - uEye) - 12.0) / 30.0, 0.0, 0.6);
    vec3 lit = mix(uColor.rgb * light, uColor.rgb, uEmissive);
    fragColor = vec4(mix(lit, vec3(0.05, 0.05, 0.07), fog), uColor.a);
}
)";

const char* kFlatVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
uniform mat4 uProjection;
uniform float uPointSize;
out vec2 vUv;
void main()
{
    vUv = aUv;
    gl_PointSize = uPointSize;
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
    float p = length(gl_PointCoord - vec2(0.5)) * 2.0;
    fragColor = vec4(uColor.rgb, uColor.a * (1.0 - smoothstep(0.6, 1.0, p)));
}
)";

} // namespace

Renderer::Renderer() = default;

Renderer::~Renderer()
{
    if (world_.id)
    {
        world_.Destroy();
        flat_.Destroy();
        glDeleteVertexArrays(1, &pointVao_);
        glDeleteBuffers(1, &pointVbo_);
    }
}

bool Renderer::Init(std::string& error)
{
    if (!world_.Build(kWorldVertex, kWorldFragment, error) ||
        !flat_.Build(kFlatVertex, kFlatFragment, error) || !painter_.Init(error) ||
        !outline_.Init(error))
    {
        return false;
    }
    primitives_.emplace(static_cast<int>(PrimitiveShape::Box), GlMesh(MeshData::Box()));
    primitives_.emplace(static_cast<int>(PrimitiveShape::Sphere), GlMesh(MeshData::Sphere()));
    primitives_.emplace(static_cast<int>(PrimitiveShape::Capsule), GlMesh(MeshData::Capsule()));
    primitives_.emplace(static_cast<int>(PrimitiveShape::Cylinder), GlMesh(MeshData::Cylinder()));
    primitives_.emplace(static_cast<int>(PrimitiveShape::Plane), GlMesh(MeshData::Plane()));

    glGenVertexArrays(1, &pointVao_);
    glGenBuffers(1, &pointVbo_);
    glBindVertexArray(pointVao_);
    glBindBuffer(GL_ARRAY_BUFFER, pointVbo_);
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
    if (overlay.interface)
        painter_.DrawInterface(scenes, drawable);
    painter_.DrawOverlay(overlay, drawable);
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

    std::vector<glm::vec4> lightPositions;
    std::vector<glm::vec3> lightColors;
    std::vector<float> lightRanges;
    std::vector<std::pair<const MeshRenderer*, bool>> solids;
    scenes.ForEachObject(
        [&](SceneObject& object)
        {
            if (!object.ActiveInHierarchy())
                return;
            for (auto& component : object.Components())
            {
                if (!component->IsEnabled())
                    continue;
                if (auto* light = dynamic_cast<const Light*>(component.get());
                    light && lightPositions.size() < 8)
                {
                    const Transform& t = object.GetTransform();
                    lightPositions.push_back(light->type == LightType::Directional
                                                 ? glm::vec4(t.Forward(), 0.0f)
                                                 : glm::vec4(t.Position(), 1.0f));
                    lightColors.push_back(light->color * light->intensity);
                    lightRanges.push_back(std::max(light->range, 0.01f));
                }
                if (auto* mesh = dynamic_cast<const MeshRenderer*>(component.get()))
                    solids.emplace_back(mesh, mesh->color.a < 0.999f);
            }
        });

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glUseProgram(world_.id);
    glUniformMatrix4fv(world_.Uniform("uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    glUniform3fv(world_.Uniform("uEye"), 1, glm::value_ptr(eye));
    const int lights = static_cast<int>(lightPositions.size());
    glUniform1i(world_.Uniform("uLightCount"), lights);
    if (lights > 0)
    {
        glUniform4fv(world_.Uniform("uLightPosition"), lights, glm::value_ptr(lightPositions[0]));
        glUniform3fv(world_.Uniform("uLightColor"), lights, glm::value_ptr(lightColors[0]));
        glUniform1fv(world_.Uniform("uLightRange"), lights, lightRanges.data());
    }
    // Opaque first, then see-through surfaces without depth writes.
    std::stable_partition(solids.begin(), solids.end(),
                          [](const auto& entry) { return !entry.second; });
    for (auto& [mesh, transparent] : solids)
    {
        if (transparent)
        {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        const glm::mat4 model = mesh->Object().GetTransform().LocalToWorld() *
                                glm::translate(glm::mat4(1.0f), mesh->offset) *
                                glm::scale(glm::mat4(1.0f), mesh->size);
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix4fv(world_.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(model));
        glUniformMatrix3fv(world_.Uniform("uNormalMatrix"), 1, GL_FALSE,
                           glm::value_ptr(normalMatrix));
        glUniform4fv(world_.Uniform("uColor"), 1, glm::value_ptr(mesh->color));
        glUniform1f(world_.Uniform("uEmissive"), mesh->emissive ? 1.0f : 0.0f);
        MeshFor(*mesh).Draw();
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    outline_.Draw(viewProjection, drawable,
                  [this](const MeshRenderer& mesh) -> const GlMesh& { return MeshFor(mesh); });
    DrawParticles(scenes, viewProjection);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

void Renderer::DrawParticles(SceneManager& scenes, const glm::mat4& viewProjection)
{
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_PROGRAM_POINT_SIZE);
    glUseProgram(flat_.id);
    glBindVertexArray(pointVao_);
    glBindBuffer(GL_ARRAY_BUFFER, pointVbo_);
    scenes.ForEachObject(
        [&](SceneObject& object)
        {
            auto* effect = object.GetComponent<ParticleEffect>();
            if (!effect || !effect->IsPlaying() || !object.ActiveInHierarchy())
                return;
            const float t = effect->Elapsed();
            const glm::vec3 origin = object.GetTransform().Position();
            std::vector<float> points;
            for (int i = 0; i < effect->count; ++i)
            {
                // A fixed spread per particle index, so the burst looks the same every run.
                const float a = static_cast<float>(i) * 2.39996f;
                const float up = 0.4f + 0.6f * std::fmod(static_cast<float>(i) * 0.618f, 1.0f);
                const glm::vec3 direction(std::cos(a) * 0.6f, up, std::sin(a) * 0.6f);
                const glm::vec3 position =
                    origin + direction * effect->speed * t + glm::vec3(0, -2.0f * t * t, 0);
                const glm::vec4 clip = viewProjection * glm::vec4(position, 1.0f);
                if (clip.w <= 0.05f)
                    continue;
                points.insert(points.end(), {clip.x / clip.w, clip.y / clip.w, 0.5f, 0.5f});
            }
            if (points.empty())
                return;
            const float fade =
                effect->loop ? 1.0f
                             : std::clamp(1.0f - t / std::max(effect->duration, 0.01f), 0.0f, 1.0f);
            glUniformMatrix4fv(flat_.Uniform("uProjection"), 1, GL_FALSE,
                               glm::value_ptr(glm::mat4(1.0f)));
            glUniform1f(flat_.Uniform("uPointSize"), 10.0f);
            const glm::vec4 color(glm::vec3(effect->color), effect->color.a * fade);
            glUniform4fv(flat_.Uniform("uColor"), 1, glm::value_ptr(color));
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(points.size() * sizeof(float)),
                         points.data(), GL_STREAM_DRAW);
            glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(points.size() / 4));
        });
    glDisable(GL_PROGRAM_POINT_SIZE);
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
