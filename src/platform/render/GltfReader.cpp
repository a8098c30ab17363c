#include "platform/render/GltfReader.h"

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include "platform/store/TextFile.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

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
/// its buffer. Every sum and product is checked before it is taken, so that no count or offset
/// in the file can wrap around.
std::string View(const tinygltf::Model& file, const tinygltf::Accessor& accessor,
                 size_t elementSize, const unsigned char*& base, size_t& stride)
{
    if (accessor.bufferView < 0 || accessor.bufferView >= static_cast<int>(file.bufferViews.size()))
        return "an accessor has no buffer view";
    const tinygltf::BufferView& view = file.bufferViews[accessor.bufferView];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(file.buffers.size()))
        return "a buffer view names no buffer";
    const std::vector<unsigned char>& data = file.buffers[view.buffer].data;
    stride = view.byteStride ? view.byteStride : elementSize;
    const std::string outside = "an accessor reaches past its buffer";
    if (stride < elementSize || view.byteOffset > data.size() ||
        view.byteLength > data.size() - view.byteOffset || accessor.byteOffset > view.byteLength)
        return outside;
    const size_t room = view.byteLength - accessor.byteOffset;
    if (accessor.count > 0 &&
        (room < elementSize || accessor.count - 1 > (room - elementSize) / stride))
        return outside;
    base = data.data() + view.byteOffset + accessor.byteOffset;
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

/// The JSON text of a .glb (its first chunk) or of a .gltf file, checked against its budget.
std::string JsonOf(std::span<const unsigned char> bytes, bool binary, std::string_view& json)
{
    const auto* text = reinterpret_cast<const char*>(bytes.data());
    json = {text, bytes.size()};
    if (binary)
    {
        // The header (magic, version, length) and the first chunk's length and type.
        if (bytes.size() < 20 || std::memcmp(text, "glTF", 4) != 0 ||
            std::memcmp(text + 16, "JSON", 4) != 0)
            return "not a binary glTF file (no \"glTF\" header and JSON chunk)";
        const uint32_t length = Load<uint32_t>(bytes.data() + 12);
        if (length > bytes.size() - 20)
            return "its JSON chunk of " + std::to_string(length) + " bytes reaches past the file";
        json = {text + 20, length};
    }
    if (json.size() > kMaxModelJsonBytes)
        return "its JSON of " + std::to_string(json.size()) + " bytes is over the limit of " +
               std::to_string(kMaxModelJsonBytes >> 20) + " MiB";
    return "";
}

/// Why `json` nests too deep for the glTF reader (which reads nested values recursively).
std::string JsonDepthProblem(std::string_view json)
{
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < json.size(); ++i)
    {
        const char c = json[i];
        if (inString)
        {
            i += c == '\\';
            inString = c != '"';
            continue;
        }
        inString = c == '"';
        depth += (c == '[' || c == '{') - (c == ']' || c == '}');
        if (depth > kMaxModelJsonDepth)
            return "its JSON nests deeper than " + std::to_string(kMaxModelJsonDepth) +
                   " levels (at byte " + std::to_string(i) + ")";
    }
    return "";
}

/// Why the nodes do not form trees, or "": a graph with shared children would be read once for
/// every path to each node, and one with a loop for ever.
std::string NodeTreeProblem(const tinygltf::Model& file)
{
    const int count = static_cast<int>(file.nodes.size());
    std::vector<int> parent(file.nodes.size(), -1);
    for (int n = 0; n < count; ++n)
        for (int child : file.nodes[n].children)
        {
            if (child < 0 || child >= count)
                return "node " + std::to_string(n) + " names child " + std::to_string(child) +
                       ", which does not exist";
            if (child == n || parent[child] >= 0)
                return "node " + std::to_string(child) + " is the child of more than one node " +
                       "or of itself; glTF nodes form trees";
            parent[child] = n;
        }
    // Each node has one parent at most; walking up from each finds a loop or a deep tree.
    for (int n = 0; n < count; ++n)
    {
        int depth = 0;
        for (int up = parent[n]; up >= 0; up = parent[up])
            if (++depth > kMaxModelNodeDepth)
                return "node " + std::to_string(n) + " nests deeper than " +
                       std::to_string(kMaxModelNodeDepth) + " levels or lies in a loop";
    }
    for (const tinygltf::Scene& scene : file.scenes)
    {
        std::vector<bool> listed(file.nodes.size(), false);
        for (int root : scene.nodes)
        {
            if (root < 0 || root >= count)
                return "a scene names node " + std::to_string(root) + ", which does not exist";
            if (parent[root] >= 0 || listed[root])
                return "a scene names node " + std::to_string(root) +
                       " twice or as a root although it is a child";
            listed[root] = true;
        }
    }
    return "";
}

/// `folder` is the model's folder, empty for a model read from memory, which reads no files.
bool FileIsThere(const std::string& file, void* folder)
{
    std::error_code error;
    return !static_cast<const std::filesystem::path*>(folder)->empty() &&
           std::filesystem::is_regular_file(file, error);
}

/// File names are taken as they are: no shell-like expansion of what a model file says.
std::string SamePath(const std::string& file, void*)
{
    return file;
}

bool ReadBuffer(std::vector<unsigned char>* out, std::string* error, const std::string& file,
                void* folder)
{
    if (!FileIsThere(file, folder))
    {
        if (error)
            *error += file + ": not a file beside the model\n";
        return false;
    }
    std::string bytes;
    std::string problem;
    if (ReadWholeFile(file, bytes, problem, kMaxModelFileBytes) != ReadResult::Read)
    {
        if (error)
            *error += file + ": " + (problem.empty() ? "does not exist" : problem) + "\n";
        return false;
    }
    out->assign(bytes.begin(), bytes.end());
    return true;
}

bool WriteNothing(std::string* error, const std::string&, const std::vector<unsigned char>&, void*)
{
    if (error)
        *error += "models are never written\n";
    return false;
}

} // namespace

std::string ReadGltfFile(const std::filesystem::path& path, bool keepImages, tinygltf::Model& file)
{
    std::string bytes;
    std::string problem;
    switch (ReadWholeFile(path, bytes, problem, kMaxModelFileBytes))
    {
    case ReadResult::Missing:
        return "does not exist";
    case ReadResult::Failed:
        return problem;
    case ReadResult::Read:
        break;
    }
    return ReadGltfBytes({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()},
                         path.extension() == ".glb",
                         path.has_parent_path() ? path.parent_path() : ".", keepImages, file);
}

std::string ReadGltfBytes(std::span<const unsigned char> bytes, bool binary,
                          const std::filesystem::path& folder, bool keepImages,
                          tinygltf::Model& file)
{
    std::string_view json;
    if (std::string problem = JsonOf(bytes, binary, json); !problem.empty())
        return problem;
    if (std::string problem = JsonDepthProblem(json); !problem.empty())
        return problem;
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(keepImages ? KeepEncoded : SkipImage, nullptr);
    loader.SetFsCallbacks({FileIsThere, SamePath, ReadBuffer, WriteNothing,
                           const_cast<std::filesystem::path*>(&folder)});
    std::string problem, warning;
    const std::string base = folder.string();
    const bool read = binary
                          ? loader.LoadBinaryFromMemory(&file, &problem, &warning, bytes.data(),
                                                        static_cast<unsigned>(bytes.size()), base)
                          : loader.LoadASCIIFromString(&file, &problem, &warning,
                                                       reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<unsigned>(bytes.size()), base);
    while (!problem.empty() && problem.back() == '\n')
        problem.pop_back();
    if (!read)
        return problem.empty() ? "not a glTF file" : problem;
    return NodeTreeProblem(file);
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
