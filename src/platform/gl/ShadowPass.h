#pragma once

#include "platform/gl/GlProgram.h"
#include "platform/gl/GlSkinnedModel.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

namespace eh::desktop
{

class GlMesh;

/// The depth of the world seen from one light, for the shadows of the light nearest the player:
/// a depth texture compared in the shader (GLSL ES 3.00's sampler2DShadow, filtered by the
/// hardware). Needs a current GL context.
class ShadowPass
{
public:
    /// What a map is drawn from: the light's view and each caster's mesh, place and pose. Two
    /// equal sets draw the same map.
    class Casters
    {
    public:
        explicit Casters(const glm::mat4& view) { Add(nullptr, view, nullptr); }
        void Add(const void* mesh, const glm::mat4& model, const std::vector<glm::mat4>* joints);
        bool operator==(const Casters&) const = default;

    private:
        std::vector<const void*> meshes_;
        std::vector<glm::mat4> places_;
    };

    ShadowPass() = default;
    ShadowPass(const ShadowPass&) = delete;
    ShadowPass& operator=(const ShadowPass&) = delete;
    ~ShadowPass();
    bool Init(bool gles, std::string& error);
    /// Draws into the depth map from `lightViewProjection`; the framebuffer and viewport in use
    /// come back with End().
    void Begin(const glm::mat4& lightViewProjection);
    void Draw(const GlMesh& mesh, const glm::mat4& model);
    /// A skinned piece in the pose of its skin matrices, placed by `model`.
    void Draw(const GlSkinnedModel& skinned, const GlSkinnedModel::Piece& piece,
              const std::vector<glm::mat4>& joints, const glm::mat4& model);
    /// Ends the map drawn of `casters`.
    void End(Casters casters);
    /// Whether the map already holds what `casters` would draw.
    bool Holds(const Casters& casters) const { return drawn_ && *drawn_ == casters; }
    void Bind(int unit) const;
    /// The view of a point light at `light` looking at `target`, wide enough for the room
    /// about the player.
    static glm::mat4 ViewOf(glm::vec3 light, glm::vec3 target, float range);

private:
    void Use(const GlProgram& program);

    GlProgram program_;
    GlProgram skinnedProgram_; ///< the same depth, posed as the world shader poses a skin
    const GlProgram* current_ = nullptr;
    glm::mat4 viewProjection_{1.0f};
    std::optional<Casters> drawn_;
    uint32_t depth_ = 0;
    uint32_t framebuffer_ = 0;
    int previousFramebuffer_ = 0;
    int previousViewport_[4] = {};
};

} // namespace eh::desktop
