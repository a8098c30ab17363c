#include "MediaTargets.h"

#include "FuzzCheck.h"
#include "platform/audio/ClipDecoder.h"
#include "platform/gl/Png.h"
#include "platform/nav/NavWorld.h"
#include "platform/render/Model.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace eh::fuzz
{
namespace
{
std::span<const unsigned char> Bytes(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const unsigned char*>(data), size};
}

/// Detour's tile bounds (bytes 72 to 96 of its header), as the queries' corners.
std::vector<glm::vec3> QueryPoints(const std::vector<unsigned char>& data)
{
    float bounds[6];
    std::memcpy(bounds, data.data() + 72, sizeof bounds);
    const glm::vec3 low(bounds[0], bounds[1], bounds[2]);
    const glm::vec3 high(bounds[3], bounds[4], bounds[5]);
    std::vector<glm::vec3> points;
    for (float x : {0.1f, 0.5f, 0.9f})
        for (float z : {0.1f, 0.5f, 0.9f})
            points.push_back(glm::mix(low, high, glm::vec3(x, 0.5f, z)));
    return points;
}
} // namespace

void FuzzNavMeshData(const std::uint8_t* data, std::size_t size)
{
    static NavWorld& nav = *new NavWorld;
    std::vector<unsigned char> mesh(data, data + size);
    std::string error;
    if (!nav.UseMeshData(mesh, error))
    {
        Require(!error.empty(), "mesh data refused without a reason");
        Require(!nav.HasMesh(), "refused mesh data left a mesh in use");
        return;
    }
    Require(nav.HasMesh(), "mesh data taken but no mesh in use");
    const std::vector<glm::vec3> points = QueryPoints(mesh);
    std::vector<glm::vec3> corners;
    for (size_t i = 0; i < points.size(); ++i)
    {
        glm::vec3 onMesh;
        nav.NearestPoint(points[i], onMesh);
        nav.FindPath(points[i], points[points.size() - 1 - i], corners);
    }
}

void FuzzModelFile(const std::uint8_t* data, std::size_t size)
{
    Model model;
    std::string error;
    if (!ReadModelBytes(Bytes(data, size), "fuzz.glb", model, error))
    {
        Require(error.starts_with("fuzz.glb: ") && error.size() > 10,
                "a model refused without its file and reason: " + error);
        Require(model.meshes.empty(), "a refused model kept meshes");
        return;
    }
    size_t vertices = 0;
    for (const ModelMesh& mesh : model.meshes)
        for (const ModelPrimitive& primitive : mesh.primitives)
        {
            vertices += primitive.vertices.size();
            Require(std::all_of(primitive.indices.begin(), primitive.indices.end(),
                                [&](uint32_t i) { return i < primitive.vertices.size(); }),
                    "a model read with an index past its vertices");
            Require(primitive.material < static_cast<int>(model.materials.size()),
                    "a model read with a material that does not exist");
        }
    Require(vertices <= kMaxModelVertices, "a model read beyond its vertex budget");
}

void FuzzPictureFile(const std::uint8_t* data, std::size_t size)
{
    desktop::Picture picture;
    std::string error;
    if (!desktop::DecodePicture(Bytes(data, size), picture, error))
    {
        Require(!error.empty(), "a picture refused without a reason");
        return;
    }
    Require(picture.width >= 1 && picture.height >= 1 &&
                picture.width <= desktop::kMaxPictureSide &&
                picture.height <= desktop::kMaxPictureSide,
            "a picture decoded beyond the size allowed");
    Require(picture.rgba.size() == static_cast<size_t>(picture.width) * picture.height * 4,
            "a picture decoded to the wrong number of bytes");
}

void FuzzClipFile(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    const auto clip = DecodeOggBytes(Bytes(data, size), error);
    if (!clip)
    {
        Require(!error.empty(), "a clip refused without a reason");
        return;
    }
    Require(clip->channels == 1 || clip->channels == 2, "a clip decoded with 0 or 3+ channels");
    Require(clip->rate >= static_cast<int>(kMinClipRate) &&
                clip->rate <= static_cast<int>(kMaxClipRate),
            "a clip decoded at a rate outside the range");
    Require(!clip->samples.empty() && clip->samples.size() <= kMaxClipSamples,
            "a clip decoded to no samples or beyond its budget");
    const ClipSamples mixed = Resample(*clip, 48000);
    Require(mixed.Frames() <= static_cast<size_t>(kMaxClipSeconds * 48000) + 1,
            "a clip resampled beyond its length budget");
}

} // namespace eh::fuzz
