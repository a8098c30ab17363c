#include "platform/render/Model.h"

#include "platform/render/GltfReader.h"

#include <tiny_gltf.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <tuple>

namespace eh
{
namespace
{

class Reader
{
public:
    Reader(const tinygltf::Model& file, Model& model) : file_(file), model_(model) {}

    /// Fills the model; returns an empty string or what is wrong.
    std::string Read()
    {
        // Every image is kept in file order, which lets ImageOf return the file's own image index
        // as an index into the model.
        for (const tinygltf::Image& image : file_.images)
            model_.images.push_back({image.mimeType, image.image});
        for (const tinygltf::Material& material : file_.materials)
            model_.materials.push_back(ReadMaterial(material));
        // A file that names no default scene has -1 here and gets its first scene.
        const int scene = file_.defaultScene >= 0 ? file_.defaultScene : 0;
        // A file without scenes still loads: its images and materials are kept and it has no
        // meshes.
        if (scene >= static_cast<int>(file_.scenes.size()))
            return file_.scenes.empty() ? "" : "the default scene does not exist";
        for (int node : file_.scenes[scene].nodes)
            if (std::string problem = ReadNode(node, glm::mat4(1.0f), 0); !problem.empty())
                return problem;
        return "";
    }

private:
    // Follows two steps, from texture to its source image. A missing texture or source gives -1,
    // so the material goes without that image and the load continues.
    int ImageOf(int texture) const
    {
        if (texture < 0 || texture >= static_cast<int>(file_.textures.size()))
            return -1;
        const int source = file_.textures[texture].source;
        return source >= 0 && source < static_cast<int>(model_.images.size()) ? source : -1;
    }

    // Factors the file gives too few of keep ModelMaterial's defaults, as both loops also stop at
    // the end of the file's list.
    ModelMaterial ReadMaterial(const tinygltf::Material& material) const
    {
        const auto& pbr = material.pbrMetallicRoughness;
        ModelMaterial out;
        out.name = material.name;
        for (int i = 0; i < 4 && i < static_cast<int>(pbr.baseColorFactor.size()); ++i)
            out.baseColor[i] = static_cast<float>(pbr.baseColorFactor[i]);
        for (int i = 0; i < 3 && i < static_cast<int>(material.emissiveFactor.size()); ++i)
            out.emissive[i] = static_cast<float>(material.emissiveFactor[i]);
        out.roughness = static_cast<float>(pbr.roughnessFactor);
        out.metallic = static_cast<float>(pbr.metallicFactor);
        // Just "BLEND" counts as see-through; a "MASK" material stays with the opaque ones.
        out.blend = material.alphaMode == "BLEND";
        out.baseColorImage = ImageOf(pbr.baseColorTexture.index);
        out.roughnessImage = ImageOf(pbr.metallicRoughnessTexture.index);
        out.normalImage = ImageOf(material.normalTexture.index);
        out.emissiveImage = ImageOf(material.emissiveTexture.index);
        return out;
    }

    // A full matrix takes precedence; otherwise the matrix is built from whichever of translation,
    // rotation and scale the node has, and is the identity when it has none.
    static glm::mat4 LocalMatrix(const tinygltf::Node& node)
    {
        if (node.matrix.size() == 16)
        {
            glm::dmat4 m;
            // glTF and glm both store matrices column by column, so the sixteen values copy
            // straight across.
            std::copy(node.matrix.begin(), node.matrix.end(), glm::value_ptr(m));
            return glm::mat4(m);
        }
        // Each part multiplies on the right, so a point is scaled first, then rotated, then moved:
        // with scale 2 and translation (5, 0, 0), the point (1, 0, 0) ends at x = 7.
        glm::mat4 m(1.0f);
        if (node.translation.size() == 3)
            m = glm::translate(
                m, glm::vec3(node.translation[0], node.translation[1], node.translation[2]));
        // glTF stores a quaternion as x, y, z, w, while glm's constructor takes w first.
        if (node.rotation.size() == 4)
            m *= glm::mat4_cast(glm::quat(
                static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
        if (node.scale.size() == 3)
            m = glm::scale(m, glm::vec3(node.scale[0], node.scale[1], node.scale[2]));
        return m;
    }

    // Reads the node's mesh, then its children with this node's world matrix as their parent. The
    // first problem ends the whole walk.
    std::string ReadNode(int index, const glm::mat4& parent, int depth)
    {
        // A node graph that loops would recurse for ever: glTF allows a tree only.
        if (index < 0 || index >= static_cast<int>(file_.nodes.size()) || depth > 64)
            return "node " + std::to_string(index) + " does not exist or nests too deep";
        const tinygltf::Node& node = file_.nodes[index];
        const glm::mat4 world = parent * LocalMatrix(node);
        if (node.mesh >= 0)
        {
            if (node.mesh >= static_cast<int>(file_.meshes.size()))
                return "node '" + node.name + "' names a mesh that does not exist";
            ModelMesh mesh;
            // The name comes from the node, not the glTF mesh, so two nodes sharing one mesh give
            // two entries, each with its own baked vertices.
            mesh.name = node.name;
            for (const tinygltf::Primitive& primitive : file_.meshes[node.mesh].primitives)
            {
                ModelPrimitive out;
                if (std::string problem = ReadPrimitive(primitive, world, out); !problem.empty())
                    return "mesh of node '" + node.name + "': " + problem;
                mesh.primitives.push_back(std::move(out));
            }
            Measure(mesh);
            model_.meshes.push_back(std::move(mesh));
        }
        for (int child : node.children)
            if (std::string problem = ReadNode(child, world, depth + 1); !problem.empty())
                return problem;
        return "";
    }

    std::string ReadPrimitive(const tinygltf::Primitive& primitive, const glm::mat4& world,
                              ModelPrimitive& out)
    {
        if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != -1)
            return "only triangle lists are drawn";
        std::vector<float> positions, normals, tangents, uvs, uvs2;
        for (auto [name, width, target] :
             {std::tuple{"POSITION", 3, &positions}, std::tuple{"NORMAL", 3, &normals},
              std::tuple{"TANGENT", 4, &tangents}, std::tuple{"TEXCOORD_0", 2, &uvs},
              std::tuple{"TEXCOORD_1", 2, &uvs2}})
        {
            if (std::string problem =
                    ReadFloats(file_, AttributeOf(primitive, name), width, *target);
                !problem.empty())
                return std::string(name) + ": " + problem;
        }
        const size_t count = positions.size() / 3;
        if (count == 0)
            return "no positions";
        // Meshes may be drawn by many nodes, each read anew: the model's total is held in check.
        vertices_ += count;
        if (vertices_ > kMaxModelVertices)
            return "the model's nodes draw more than " + std::to_string(kMaxModelVertices) +
                   " vertices";
        for (auto [values, width] : {std::pair{&normals, 3}, std::pair{&tangents, 4},
                                     std::pair{&uvs, 2}, std::pair{&uvs2, 2}})
            if (!values->empty() && values->size() != count * width)
                return "attributes of different lengths";
        if (primitive.material >= static_cast<int>(model_.materials.size()))
            return "its material does not exist";
        out.material = primitive.material;
        const glm::mat3 linear(world);
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
        out.vertices.resize(count);
        for (size_t i = 0; i < count; ++i)
        {
            ModelVertex& v = out.vertices[i];
            v.position = glm::vec3(world * glm::vec4(glm::make_vec3(&positions[i * 3]), 1.0f));
            if (!normals.empty())
                v.normal = glm::normalize(normalMatrix * glm::make_vec3(&normals[i * 3]));
            if (!tangents.empty())
                v.tangent = glm::vec4(glm::normalize(linear * glm::make_vec3(&tangents[i * 4])),
                                      tangents[i * 4 + 3]);
            if (!uvs.empty())
                v.uv = glm::make_vec2(&uvs[i * 2]);
            v.uv2 = uvs2.empty() ? v.uv : glm::make_vec2(&uvs2[i * 2]);
        }
        if (std::string problem = ReadIndices(file_, primitive.indices, count, out.indices);
            !problem.empty())
            return problem;
        indices_ += out.indices.size();
        if (indices_ > kMaxModelIndices)
            return "the model's nodes draw more than " + std::to_string(kMaxModelIndices) +
                   " indices";
        if (out.indices.size() % 3 != 0)
            return "the index count is not a multiple of three";
        return "";
    }

    // The box starts from the first vertex, not from the zero defaults, which would stretch a mesh
    // lying between x = 5 and 6 back to 0. Without vertices it stays at zero.
    static void Measure(ModelMesh& mesh)
    {
        bool first = true;
        for (const ModelPrimitive& primitive : mesh.primitives)
            for (const ModelVertex& vertex : primitive.vertices)
            {
                mesh.low = first ? vertex.position : glm::min(mesh.low, vertex.position);
                mesh.high = first ? vertex.position : glm::max(mesh.high, vertex.position);
                first = false;
            }
    }

    const tinygltf::Model& file_;
    Model& model_;
    size_t vertices_ = 0;
    size_t indices_ = 0;
};

} // namespace

// When several nodes share a name, the first one read wins. The pointer leads into `meshes`, so
// changing that list can invalidate it.
const ModelMesh* Model::Find(const std::string& name) const
{
    for (const ModelMesh& mesh : meshes)
        if (mesh.name == name)
            return &mesh;
    return nullptr;
}

namespace
{
/// The model of a glTF file read with `problem` (empty when it read), or the error naming `name`.
bool Finish(std::string problem, const tinygltf::Model& file, const std::string& name, Model& model,
            std::string& error)
{
    if (problem.empty())
        problem = Reader(file, model).Read();
    if (problem.empty())
        return true;
    error = name + ": " + problem;
    model = Model{};
    return false;
}
} // namespace

bool LoadModel(const std::filesystem::path& path, Model& model, std::string& error)
{
    model = Model{};
    tinygltf::Model file;
    std::string problem = ReadGltfFile(path, true, file);
    return Finish(std::move(problem), file, path.string(), model, error);
}

bool ReadModelBytes(std::span<const unsigned char> bytes, const std::string& name, Model& model,
                    std::string& error)
{
    model = Model{};
    tinygltf::Model file;
    std::string problem = ReadGltfBytes(bytes, true, {}, true, file);
    return Finish(std::move(problem), file, name, model, error);
}

} // namespace eh
