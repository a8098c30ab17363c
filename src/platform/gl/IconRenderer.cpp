#include "platform/gl/IconRenderer.h"

#include "platform/core/SceneObject.h"
#include "platform/gl/Gl.h"
#include "platform/gl/GlMesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace eh::desktop
{
namespace
{

const char* kIconVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec2 vUv;
void main()
{
    vNormal = normalize(uNormalMatrix * aNormal);
    vUv = aUv;
    gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}
)";

const char* kIconFragment = R"(
precision highp float;
in vec3 vNormal;
in vec2 vUv;
uniform sampler2D uBaseMap;
uniform float uHasBase;
uniform vec4 uColor;
uniform vec3 uEmissive;
uniform float uRoughness;
uniform vec3 uKey;
uniform vec3 uFill;
uniform vec3 uRim;
uniform vec3 uEye;
out vec4 fragColor;
void main()
{
    vec3 albedo = uColor.rgb;
    if (uHasBase > 0.5)
        albedo *= texture(uBaseMap, vUv).rgb;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing)
        n = -n;
    // A studio light: a warm key from the upper left, a cool fill, a rim that lifts the edge
    // off the dark slot, and a sheen whose size follows the surface's roughness.
    float key = max(dot(n, uKey), 0.0);
    float fill = max(dot(n, uFill), 0.0);
    float rim = pow(1.0 - max(dot(n, uEye), 0.0), 3.0) * max(dot(n, uRim) + 0.4, 0.0);
    float shininess = mix(80.0, 6.0, clamp(uRoughness, 0.0, 1.0));
    float sheen = pow(max(dot(n, normalize(uKey + uEye)), 0.0), shininess) *
                  (1.0 - uRoughness) * 0.8;
    vec3 light = vec3(1.0, 0.96, 0.9) * key * 1.15 + vec3(0.55, 0.62, 0.75) * fill * 0.45 +
                 vec3(0.32);
    vec3 lit = albedo * light + vec3(sheen) + vec3(0.9, 0.92, 1.0) * rim * 0.45 + uEmissive;
    lit = vec3(1.0) - exp(-lit * 1.35);
    fragColor = vec4(pow(lit, vec3(1.0 / 2.2)), 1.0);
}
)";

constexpr float kFieldOfView = 28.0f;

/// The prop's mesh renderers and those of its children that are switched on, placed relative to
/// the prop: the prop itself may be hidden by now (it left the room for the bar).
template <class Visit> void ForEachMesh(const SceneObject& prop, Visit visit)
{
    const glm::mat4 toProp = glm::inverse(prop.GetTransform().LocalToWorld());
    const auto walk = [&](const SceneObject& object, const auto& self) -> void
    {
        for (const auto& component : object.Components())
            if (const auto* mesh = dynamic_cast<const MeshRenderer*>(component.get());
                mesh && mesh->IsEnabled())
                visit(*mesh, toProp * object.GetTransform().LocalToWorld() *
                                 glm::translate(glm::mat4(1.0f), mesh->offset));
        for (int i = 0; i < object.ChildCount(); ++i)
            if (object.Child(i).ActiveSelf())
                self(object.Child(i), self);
    };
    walk(prop, walk);
}

struct Framing
{
    glm::mat4 viewProjection;
    glm::vec3 toEye;
    glm::vec3 right;
    glm::vec3 up;
};

/// A three-quarter view that fills the frame: the broad side turned to the camera, from well
/// above for a flat thing (a key, a sheet of foil), from a little above for an upright one.
Framing Frame(const std::vector<IconPiece>& pieces)
{
    glm::vec3 low(1e9f), high(-1e9f);
    for (const IconPiece& piece : pieces)
        for (int corner = 0; corner < 8; ++corner)
        {
            const glm::vec3 unit(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f,
                                 corner & 4 ? 0.5f : -0.5f);
            const glm::vec3 at = glm::vec3(piece.box * glm::vec4(unit, 1.0f));
            low = glm::min(low, at);
            high = glm::max(high, at);
        }
    const glm::vec3 extent = glm::max(high - low, glm::vec3(1e-4f));
    const glm::vec3 centre = (low + high) * 0.5f;
    const bool flat = extent.y < std::min(extent.x, extent.z);
    const float pitch = glm::radians(flat ? 52.0f : 20.0f);
    // Facing the longer horizontal side, turned by a third of a right angle.
    const float yaw = glm::radians(extent.x >= extent.z ? 30.0f : 120.0f);
    const glm::vec3 toEye(std::cos(pitch) * std::sin(yaw), std::sin(pitch),
                          std::cos(pitch) * std::cos(yaw));
    // The box seen from this side: its corners' spread across the view sets the distance.
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), toEye));
    const glm::vec3 up = glm::cross(toEye, right);
    float reach = 0.0f;
    for (int corner = 0; corner < 8; ++corner)
    {
        const glm::vec3 at = glm::vec3(corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y,
                                       corner & 4 ? high.z : low.z) -
                             centre;
        reach = std::max({reach, std::abs(glm::dot(at, right)), std::abs(glm::dot(at, up))});
    }
    const float radius = glm::length(extent) * 0.5f;
    const float distance = reach / std::tan(glm::radians(kFieldOfView) * 0.5f) * 1.12f + radius;
    const glm::vec3 eye = centre + toEye * distance;
    const glm::mat4 view = glm::lookAt(eye, centre, glm::vec3(0, 1, 0));
    const glm::mat4 projection =
        glm::perspective(glm::radians(kFieldOfView), 1.0f,
                         std::max(distance - radius * 2.0f, 1e-3f), distance + radius * 2.0f);
    return {projection * view, toEye, right, up};
}

} // namespace

std::string IconKey(const SceneObject& prop)
{
    std::string key;
    ForEachMesh(prop,
                [&key](const MeshRenderer& mesh, const glm::mat4& placed)
                {
                    char numbers[160];
                    std::snprintf(numbers, sizeof(numbers),
                                  "|%d %.3g %.3g %.3g %.3g %.3g %.3g "
                                  "%.3g %.3g %.3g %.3g %.3g|",
                                  static_cast<int>(mesh.shape), mesh.size.x, mesh.size.y,
                                  mesh.size.z, mesh.color.r, mesh.color.g, mesh.color.b,
                                  placed[3].x, placed[3].y, placed[3].z, placed[0].x, placed[2].z);
                    key += mesh.mesh + "/" + mesh.material + numbers;
                });
    return key;
}

IconRenderer::~IconRenderer()
{
    if (!program_.id)
        return;
    program_.Destroy();
    for (const auto& [key, icon] : icons_)
        glDeleteTextures(1, &icon.texture);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &depth_);
}

bool IconRenderer::Init(bool gles, std::string& error)
{
    if (!program_.Build(kIconVertex, kIconFragment, gles, error))
        return false;
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kSize, kSize);
    return true;
}

void IconRenderer::Prepare(const SceneManager& scenes, const Gather& gather)
{
    scenes.ForEachObject(
        [&](SceneObject& object)
        {
            const Image* image = object.GetComponent<Image>();
            const SceneObject* prop = image ? image->prop.Get() : nullptr;
            if (!prop || !image->IsEnabled() || !object.ActiveInHierarchy())
                return;
            const std::string key = IconKey(*prop);
            auto [entry, added] = icons_.try_emplace(key);
            if (added)
            {
                std::vector<IconPiece> pieces;
                bool modelled = false;
                ForEachMesh(*prop, [&](const MeshRenderer& mesh, const glm::mat4& placed)
                            { modelled = gather(mesh, placed, pieces) || modelled; });
                entry->second = {pieces.empty() ? 0u : Render(pieces), modelled};
            }
            lastBySprite_[image->sprite] = entry->second;
        });
}

Icon IconRenderer::IconOf(const Image& image) const
{
    const SceneObject* prop = image.prop.Get();
    const auto& table = prop ? icons_ : lastBySprite_;
    const auto found = table.find(prop ? IconKey(*prop) : image.sprite);
    return found == table.end() ? Icon{} : found->second;
}

uint32_t IconRenderer::Render(const std::vector<IconPiece>& pieces)
{
    GLint previous = 0;
    GLint viewport[4];
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGetIntegerv(GL_VIEWPORT, viewport);

    uint32_t texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    glViewport(0, 0, kSize, kSize);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);

    const Framing framing = Frame(pieces);
    const glm::vec3 key =
        glm::normalize(-framing.right * 0.55f + framing.up * 0.8f + framing.toEye * 0.6f);
    const glm::vec3 fill = glm::normalize(framing.right * 0.8f + framing.toEye * 0.6f);
    const glm::vec3 rim = glm::normalize(framing.up * 0.4f - framing.toEye);
    glUseProgram(program_.id);
    glUniformMatrix4fv(program_.Uniform("uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(framing.viewProjection));
    glUniform3fv(program_.Uniform("uKey"), 1, glm::value_ptr(key));
    glUniform3fv(program_.Uniform("uFill"), 1, glm::value_ptr(fill));
    glUniform3fv(program_.Uniform("uRim"), 1, glm::value_ptr(rim));
    glUniform3fv(program_.Uniform("uEye"), 1, glm::value_ptr(framing.toEye));
    glUniform1i(program_.Uniform("uBaseMap"), 0);
    glActiveTexture(GL_TEXTURE0);
    for (const IconPiece& piece : pieces)
    {
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(piece.model)));
        glUniformMatrix4fv(program_.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(piece.model));
        glUniformMatrix3fv(program_.Uniform("uNormalMatrix"), 1, GL_FALSE,
                           glm::value_ptr(normalMatrix));
        const Surface& surface = piece.surface;
        if (surface.base)
            surface.base->Bind(0);
        glUniform1f(program_.Uniform("uHasBase"), surface.base ? 1.0f : 0.0f);
        glUniform4fv(program_.Uniform("uColor"), 1, glm::value_ptr(surface.color));
        glUniform3fv(program_.Uniform("uEmissive"), 1, glm::value_ptr(surface.emissive));
        glUniform1f(program_.Uniform("uRoughness"), surface.roughnessFactor);
        piece.mesh->Draw();
    }

    // Mipmaps, so the 256-pixel picture shrinks to a slot without shimmering edges.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glDisable(GL_DEPTH_TEST);
    return texture;
}

} // namespace eh::desktop
