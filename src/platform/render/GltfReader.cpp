/*
 * Loads glTF files through tinygltf and unpacks their accessors into flat float and index arrays.
 * ReadGltfFile fills the model, AttributeOf finds the accessor index of a vertex attribute, and
 * ReadFloats and ReadIndices copy the data out after View has checked its range. Errors are
 * returned as text, and an empty string means success. The file also compiles tinygltf's
 * implementation, which a program may contain only once.
 */
#include "platform/render/GltfReader.h"

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace eh
{
namespace
{

/// Keeps an image's encoded bytes: the renderer decodes them when it uploads the texture.
bool KeepEncoded(tinygltf::Image* image, int, std::string*, std::string*, int, int,
                 const unsigned char* bytes, int size, void*)
{
    // Copied because the bytes belong to the loader; as_is marks the image as still encoded.
    image->image.assign(bytes, bytes + size);
    image->as_is = true;
    return true;
}

bool SkipImage(tinygltf::Image*, int, std::string*, std::string*, int, int, const unsigned char*,
               int, void*)
{
    // Reports success without storing anything, so a model still loads when its images are not
    // wanted.
    return true;
}

template <typename T> T Load(const unsigned char* at)
{
    T value{};
    // Copied byte by byte because an element in the buffer need not be aligned for T.
    std::memcpy(&value, at, sizeof(value));
    return value;
}

/// A whole number as glTF reads it: normalised ones map onto 0..1 (or -1..1 when signed).
template <typename T> float Whole(const unsigned char* at, bool normalized)
{
    const float value = static_cast<float>(Load<T>(at));
    if (!normalized)
        return value;
    // Signed types have one more negative value than positive: -128 / 127 is just below -1 and is
    // raised to -1. An unsigned byte of 255 gives exactly 1.
    return std::max(value / static_cast<float>(std::numeric_limits<T>::max()), -1.0f);
}

float Component(const unsigned char* at, const tinygltf::Accessor& accessor)
{
    switch (accessor.componentType)
    {
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
        return Load<float>(at);
    case TINYGLTF_COMPONENT_TYPE_BYTE:
        return Whole<int8_t>(at, accessor.normalized);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return Whole<uint8_t>(at, accessor.normalized);
    case TINYGLTF_COMPONENT_TYPE_SHORT:
        return Whole<int16_t>(at, accessor.normalized);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return Whole<uint16_t>(at, accessor.normalized);
    default:
        // Meant for unsigned int alone; ReadFloats refuses other types through IsComponentType
        // before it gets here. Values above 2^24 may be rounded.
        return static_cast<float>(Load<uint32_t>(at));
    }
}

bool IsComponentType(int type)
{
    // Has to match the cases of Component, whose default would read any other type as a four-byte
    // whole number.
    return type == TINYGLTF_COMPONENT_TYPE_FLOAT || type == TINYGLTF_COMPONENT_TYPE_BYTE ||
           type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE || type == TINYGLTF_COMPONENT_TYPE_SHORT ||
           type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
           type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
}

bool IsIndexType(int type)
{
    // Signed and float types are refused because ReadIndices picks how to load a value by its size
    // alone.
    return type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
           type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
           type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
}

/// Where an accessor's data starts and the distance between its elements, checked to lie inside
/// its buffer.
std::string View(const tinygltf::Model& file, const tinygltf::Accessor& accessor,
                 size_t elementSize, const unsigned char*& base, size_t& stride)
{
    if (accessor.bufferView < 0 || accessor.bufferView >= static_cast<int>(file.bufferViews.size()))
        return "an accessor has no buffer view";
    const tinygltf::BufferView& view = file.bufferViews[accessor.bufferView];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(file.buffers.size()))
        return "a buffer view names no buffer";
    const std::vector<unsigned char>& data = file.buffers[view.buffer].data;
    // A byteStride of 0 means the elements are packed with no space between them.
    stride = view.byteStride ? view.byteStride : elementSize;
    const size_t start = view.byteOffset + accessor.byteOffset;
    // The last element needs only its own size, not a full stride: 3 elements of 12 bytes at
    // stride 32 span 2 * 32 + 12 = 76 bytes. An empty accessor is handled apart because count - 1
    // would wrap around.
    const size_t span = accessor.count == 0 ? 0 : (accessor.count - 1) * stride + elementSize;
    if (stride < elementSize || start + span > view.byteOffset + view.byteLength ||
        view.byteOffset + view.byteLength > data.size())
        return "an accessor reaches past its buffer";
    base = data.data() + start;
    return "";
}

/// The accessor at `index`, or nullptr with `problem` saying it does not exist.
const tinygltf::Accessor* AccessorAt(const tinygltf::Model& file, int index, std::string& problem)
{
    // Only the upper end is checked; callers deal with a negative index, which stands for an
    // absent accessor, before calling.
    if (index < static_cast<int>(file.accessors.size()))
        return &file.accessors[index];
    problem = "an accessor does not exist";
    return nullptr;
}

} // namespace

std::string ReadGltfFile(const std::filesystem::path& path, bool keepImages, tinygltf::Model& file)
{
    tinygltf::TinyGLTF loader;
    // Has to be set before loading, since tinygltf calls it for the images while it reads the
    // file.
    loader.SetImageLoader(keepImages ? KeepEncoded : SkipImage, nullptr);
    std::string problem, warning;
    const bool read = path.extension() == ".glb"
                          ? loader.LoadBinaryFromFile(&file, &problem, &warning, path.string())
                          : loader.LoadASCIIFromFile(&file, &problem, &warning, path.string());
    while (!problem.empty() && problem.back() == '\n')
        problem.pop_back();
    // A failure must never return an empty string, as callers would take it for success.
    if (!read && problem.empty())
        problem = "not a glTF file";
    // Warnings are dropped; only errors reach the caller.
    return read ? "" : problem;
}

std::string ReadFloats(const tinygltf::Model& file, int index, int width, std::vector<float>& out)
{
    out.clear();
    // A missing attribute, for which AttributeOf gives -1, is no error: out stays empty and the
    // caller can tell by its size.
    if (index < 0)
        return "";
    std::string problem;
    const tinygltf::Accessor* accessor = AccessorAt(file, index, problem);
    if (!accessor)
        return problem;
    // The width is the caller's demand, such as 3 for positions, and sets the layout of out, so a
    // mismatch cannot be read.
    if (tinygltf::GetNumComponentsInType(accessor->type) != width)
        return "an accessor does not hold " + std::to_string(width) + " values an element";
    if (!IsComponentType(accessor->componentType))
        return "an accessor has an unknown component type";
    const size_t size = tinygltf::GetComponentSizeInBytes(accessor->componentType);
    const unsigned char* base = nullptr;
    size_t stride = 0;
    if (problem = View(file, *accessor, size * width, base, stride); !problem.empty())
        return problem;
    out.resize(accessor->count * width);
    // Strided data becomes packed: with width 3, four-byte components and stride 32, component 1
    // of element 2 is read at byte 68 and stored in out[7].
    for (size_t i = 0; i < accessor->count; ++i)
        for (int c = 0; c < width; ++c)
            out[i * width + c] = Component(base + i * stride + c * size, *accessor);
    return "";
}

std::string ReadIndices(const tinygltf::Model& file, int index, size_t vertexCount,
                        std::vector<uint32_t>& out)
{
    out.clear();
    if (index < 0)
    {
        // Without indices the vertices are used in their stored order, so 6 vertices give 0 to 5.
        for (uint32_t i = 0; i < vertexCount; ++i)
            out.push_back(i);
        return "";
    }
    std::string problem;
    const tinygltf::Accessor* accessor = AccessorAt(file, index, problem);
    if (!accessor)
        return "the index accessor does not exist";
    if (accessor->type != TINYGLTF_TYPE_SCALAR || !IsIndexType(accessor->componentType))
        return "the indices are not whole numbers";
    const size_t size = tinygltf::GetComponentSizeInBytes(accessor->componentType);
    const unsigned char* base = nullptr;
    size_t stride = 0;
    if (problem = View(file, *accessor, size, base, stride); !problem.empty())
        return problem;
    for (size_t i = 0; i < accessor->count; ++i)
    {
        const unsigned char* at = base + i * stride;
        const uint32_t value = size == 1   ? *at
                               : size == 2 ? Load<uint16_t>(at)
                                           : Load<uint32_t>(at);
        // Checked for each value, so on success every index can be used on an array of vertexCount
        // elements. On failure the indices before the bad one remain in out.
        if (value >= vertexCount)
            return "an index names no vertex";
        out.push_back(value);
    }
    return "";
}

// The -1 for a missing name can go straight to ReadFloats, which takes a negative index as absent.
int AttributeOf(const tinygltf::Primitive& primitive, const char* name)
{
    const auto found = primitive.attributes.find(name);
    return found == primitive.attributes.end() ? -1 : found->second;
}

} // namespace eh
