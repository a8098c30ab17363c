#include "platform/gl/ParticleRenderer.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/gl/Gl.h"
#include "platform/gl/Png.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/SceneManager.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace eh::desktop
{
namespace
{

const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec3 aLife; // alpha, flipbook frame, metres over which it fades
uniform mat4 uViewProjection;
uniform float uColumns;
out vec2 vCorner;
out vec2 vUv;
out float vAlpha;
out float vSoftness;
void main()
{
    vCorner = aCorner;
    float frame = aLife.y;
    vec2 cell = vec2(mod(frame, uColumns), floor(frame / uColumns));
    vUv = (cell + vec2(aCorner.x, 1.0 - aCorner.y)) / uColumns;
    vAlpha = aLife.x;
    vSoftness = aLife.z;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* kSpriteFragment = R"(
in vec2 vCorner;
in vec2 vUv;
in float vAlpha;
in float vSoftness;
uniform sampler2D uFlipbook;
uniform highp sampler2D uDepth;
uniform int uHasFlipbook;
uniform int uSoft;
uniform vec2 uScreen;
uniform vec2 uClip; // near, far
uniform vec4 uColor;
out vec4 fragColor;
// Metres from the eye of a depth-buffer value.
float Distance(float depth)
{
    float z = depth * 2.0 - 1.0;
    return 2.0 * uClip.x * uClip.y / (uClip.y + uClip.x - z * (uClip.y - uClip.x));
}
void main()
{
    vec4 colour;
    if (uHasFlipbook == 1)
    {
        vec4 frame = texture(uFlipbook, vUv);
        colour = vec4(uColor.rgb * frame.rgb, frame.a * vAlpha);
    }
    else
    {
        // A soft disc: full in the middle, fading to nothing at the rim.
        float d = length(vCorner - vec2(0.5)) * 2.0;
        float edge = 1.0 - smoothstep(0.2, 1.0, d);
        colour = vec4(uColor.rgb, edge * edge * vAlpha);
    }
    if (uSoft == 1)
    {
        // Fades out as it nears the surface behind it, so a sprite never shows a hard seam
        // where it cuts into the hearth, a wall or the floor.
        float behind = Distance(texture(uDepth, gl_FragCoord.xy / uScreen).r) -
                       Distance(gl_FragCoord.z);
        colour.a *= clamp(behind / vSoftness, 0.0, 1.0);
    }
    fragColor = colour;
}
)";

constexpr int kFloatsPerVertex = 8;

/// One sprite, centred on the particle; one that lies on its floor stands on it instead, so
/// that resting glass is not cut in half by the floor.
void AddSprite(std::vector<float>& vertices, const Particle& particle, float floor, glm::vec3 right,
               glm::vec3 up, float frame)
{
    const float half = particle.size * 0.5f;
    const glm::vec3 centre =
        particle.position +
        glm::vec3(0.0f, particle.position.y <= floor + 1e-4f ? half : 0.0f, 0.0f);
    const glm::vec2 corners[6] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (glm::vec2 c : corners)
    {
        const glm::vec3 p =
            centre + right * (c.x * 2.0f - 1.0f) * half + up * (c.y * 2.0f - 1.0f) * half;
        vertices.insert(vertices.end(), {p.x, p.y, p.z, c.x, c.y, particle.alpha, frame, half});
    }
}

} // namespace

ParticleRenderer::~ParticleRenderer()
{
    if (program_.id)
    {
        glDeleteProgram(program_.id);
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
        for (auto& [name, texture] : flipbooks_)
            glDeleteTextures(1, &texture);
    }
}

bool ParticleRenderer::Init(bool gles, std::string& error)
{
    program_.Build(kSpriteVertex, kSpriteFragment, gles, error);
    if (!error.empty())
    {
        return false;
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(5 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

uint32_t ParticleRenderer::Flipbook(const std::string& name)
{
    if (const auto found = flipbooks_.find(name); found != flipbooks_.end())
    {
        return found->second;
    }
    uint32_t texture = 0;
    Picture picture;
    std::string error;
    if (ReadPng((assets_ / name).string(), picture, error))
    {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, picture.rgba.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    else
    {
        Log::Error("particle flipbook " + error);
    }
    flipbooks_.emplace(name, texture);
    return texture;
}

void ParticleRenderer::Draw(const SceneManager& scenes, const Camera& camera, uint32_t sceneDepth,
                            glm::ivec2 screen)
{
    const glm::mat4 view = camera.View();
    const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
    const glm::vec3 up(view[0][1], view[1][1], view[2][1]);
    const glm::vec3 eye = camera.GetTransform().Position();
    const glm::mat4 viewProjection = camera.Projection() * view;

    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glUseProgram(program_.id);
    glUniformMatrix4fv(program_.Uniform("uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    glUniform1i(program_.Uniform("uFlipbook"), 0);
    glUniform1i(program_.Uniform("uDepth"), 1);
    glUniform1i(program_.Uniform("uSoft"), sceneDepth ? 1 : 0);
    glUniform2f(program_.Uniform("uScreen"), static_cast<float>(screen.x),
                static_cast<float>(screen.y));
    glUniform2f(program_.Uniform("uClip"), camera.nearClip, camera.farClip);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, sceneDepth);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    std::vector<float> vertices;
    scenes.ForEachObject(
        [&](SceneObject& object)
        {
            const auto* effect = object.GetComponent<ParticleEffect>();
            if (!effect || !effect->IsPlaying() || !object.ActiveInHierarchy())
                return;
            std::vector<Particle> particles = effect->Particles();
            if (!effect->glow)
            {
                std::sort(
                    particles.begin(), particles.end(),
                    [&](const Particle& a, const Particle& b)
                    { return glm::distance(a.position, eye) > glm::distance(b.position, eye); });
            }
            const uint32_t flipbook = effect->flipbook.empty() ? 0 : Flipbook(effect->flipbook);
            const int columns = std::max(effect->flipbookColumns, 1);
            const int frames = columns * columns;
            vertices.clear();
            const float floor = object.GetTransform().Position().y - effect->floor;
            for (const Particle& particle : particles)
            {
                const float frame = static_cast<float>(
                    std::min(static_cast<int>(particle.age * frames), frames - 1));
                AddSprite(vertices, particle, floor, right, up, frame);
            }
            if (vertices.empty())
                return;
            glBlendFunc(GL_SRC_ALPHA, effect->glow ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, flipbook);
            glUniform1i(program_.Uniform("uHasFlipbook"), flipbook ? 1 : 0);
            glUniform1f(program_.Uniform("uColumns"), static_cast<float>(columns));
            glUniform4fv(program_.Uniform("uColor"), 1, glm::value_ptr(effect->color));
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                         vertices.data(), GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size() / kFloatsPerVertex));
        });
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

} // namespace eh::desktop
