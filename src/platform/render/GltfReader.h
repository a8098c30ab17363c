#pragma once

#include <cstdint>
#include <filesystem>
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

/// Reads a .glb or .gltf file; images are kept as their encoded bytes when `keepImages`, and
/// skipped unread otherwise.
[[nodiscard]] std::string ReadGltfFile(const std::filesystem::path& path, bool keepImages,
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
