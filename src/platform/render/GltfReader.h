#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace tinygltf
{
class Model;
struct Primitive;
} // namespace tinygltf

namespace eh
{

/// What the static and the skinned model readers share: the file and its accessors. Every
/// function returns an empty string, or what is wrong in words that follow the file's name.

/// What a model may cost: its file (and each buffer file beside it), its JSON text, how deep
/// that JSON and the node tree nest.
inline constexpr std::size_t kMaxModelFileBytes = std::size_t{64} << 20;
inline constexpr std::size_t kMaxModelJsonBytes = std::size_t{4} << 20;
inline constexpr int kMaxModelJsonDepth = 64;
inline constexpr int kMaxModelNodeDepth = 64;

/// Reads a .glb or .gltf file whole within kMaxModelFileBytes, then as ReadGltfBytes.
[[nodiscard]] std::string ReadGltfFile(const std::filesystem::path& path, bool keepImages,
                                       tinygltf::Model& file);

/// Reads a model held in memory: a .glb when `binary`, else glTF's JSON text; buffers in files
/// of their own are read from `folder`. Images are kept as their encoded bytes when
/// `keepImages`, and skipped unread otherwise. The JSON's size and depth are checked before it
/// is parsed, and its nodes after: they must form trees (no node the child of two parents, of
/// itself or of its own child, no scene root that is another node's child), kMaxModelNodeDepth
/// deep at most.
[[nodiscard]] std::string ReadGltfBytes(std::span<const unsigned char> bytes, bool binary,
                                        const std::filesystem::path& folder, bool keepImages,
                                        tinygltf::Model& file);

/// The accessor's elements as floats, `width` per element, from floats or from whole numbers
/// (normalised or not); `out` is left empty when the accessor is absent (-1). Every element is
/// checked to lie inside its buffer.
[[nodiscard]] std::string ReadFloats(const tinygltf::Model& file, int accessor, int width,
                                     std::vector<float>& out);

/// A primitive's vertex indices, each checked to name one of `vertexCount` vertices; without an
/// index accessor (-1), the vertices in their order.
[[nodiscard]] std::string ReadIndices(const tinygltf::Model& file, int accessor, size_t vertexCount,
                                      std::vector<uint32_t>& out);

/// The accessor of the primitive's attribute `name`, or -1.
int AttributeOf(const tinygltf::Primitive& primitive, const char* name);

} // namespace eh
