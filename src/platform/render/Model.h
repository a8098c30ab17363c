#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <span>
#include <string>
#include <vector>

namespace eh
{

/// A vertex of a modelled prop: two texture coordinates (the material's, then the lightmap's)
/// and the tangent frame the normal map needs (w is the bitangent's sign).
struct ModelVertex
{
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec4 tangent{1.0f, 0.0f, 0.0f, 1.0f};
    glm::vec2 uv{0.0f};
    glm::vec2 uv2{0.0f};
};

/// One material's part of a mesh: a triangle list.
struct ModelPrimitive
{
    std::vector<ModelVertex> vertices;
    std::vector<uint32_t> indices;
    int material = -1; ///< index into Model::materials, or -1 for the default look
};

struct ModelMesh
{
    std::string name; ///< the node's name, which the art scripts keep equal to the object's
    std::vector<ModelPrimitive> primitives;
    glm::vec3 low{0.0f};
    glm::vec3 high{0.0f};
};

/// An image as stored in the file (PNG or JPEG bytes); the renderer decodes it.
struct ModelImage
{
    std::string mimeType;
    std::vector<unsigned char> bytes;
};

struct ModelMaterial
{
    std::string name;
    glm::vec4 baseColor{1.0f};
    glm::vec3 emissive{0.0f};
    float roughness = 1.0f;
    float metallic = 0.0f;
    bool blend = false; ///< see-through: drawn after the opaque surfaces
    int baseColorImage = -1;
    int normalImage = -1;
    int roughnessImage = -1; ///< glTF's metallic-roughness map: roughness in G, metal in B
    int emissiveImage = -1;
};

/// The static meshes of one glTF 2.0 file. Node transforms are baked into the vertices, so a
/// mesh is in the file's own space (metres, Y up).
struct Model
{
    std::vector<ModelMesh> meshes;
    std::vector<ModelMaterial> materials;
    std::vector<ModelImage> images;

    /// The mesh of the node called `name`, or nullptr.
    const ModelMesh* Find(const std::string& name) const;
};

/// The most vertices and indices a model's nodes may draw in all: far above any shipped model
/// (tens of thousands), far below what would exhaust a phone's memory.
inline constexpr std::size_t kMaxModelVertices = std::size_t{1} << 20;
inline constexpr std::size_t kMaxModelIndices = std::size_t{1} << 22;

/// Reads a .glb or .gltf file. On failure returns false with `error` naming the file and what is
/// wrong with it; `model` is then left empty.
[[nodiscard]] bool LoadModel(const std::filesystem::path& path, Model& model, std::string& error);

/// As LoadModel, from a .glb held in memory; `name` stands for the file in `error`.
[[nodiscard]] bool ReadModelBytes(std::span<const unsigned char> bytes, const std::string& name,
                                  Model& model, std::string& error);

} // namespace eh
