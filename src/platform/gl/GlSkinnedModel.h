#pragma once

#include "platform/anim/SkinnedMesh.h"
#include "platform/anim/SkinnedModel.h"
#include "platform/gl/GlModel.h"

#include <filesystem>
#include <string>
#include <vector>

namespace eh::desktop
{

/// A skinned glTF model on the GPU: its bind-pose meshes with joint indices and weights (vertex
/// attributes 5 and 6 beside the world shader's 0 to 4), the file's materials, and its skeleton
/// and clips for posing on the CPU. The world shader skins each vertex with up to `kMaxJoints`
/// matrices (GLES 3.0 gives a vertex shader room for at least 64).
class GlSkinnedModel
{
public:
    static constexpr int kMaxJoints = 32;

    struct Piece
    {
        uint32_t vao = 0;
        uint32_t vbo = 0;
        uint32_t ibo = 0;
        int count = 0;
        int material = -1;
    };

    GlSkinnedModel() = default;
    GlSkinnedModel(const GlSkinnedModel&) = delete;
    GlSkinnedModel& operator=(const GlSkinnedModel&) = delete;
    ~GlSkinnedModel();

    /// Reads and uploads the file. Returns false with `error` naming the file on failure.
    [[nodiscard]] bool Load(const std::filesystem::path& path, std::string& error);
    const std::vector<Piece>& Pieces() const { return pieces_; }
    const Surface& SurfaceOf(const Piece& piece) const;
    /// The skin matrices for a posing: its clip at its time, faded from the clip it left.
    std::vector<glm::mat4> SkinFor(const SkinnedMesh::Posing& posing) const;
    void Draw(const Piece& piece) const;

private:
    SkinnedModel skin_;
    GlModel materials_;
    std::vector<Piece> pieces_;
};

} // namespace eh::desktop
