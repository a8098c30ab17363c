#include "platform/render/Model.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace eh;

namespace
{

std::string Base64(const std::vector<unsigned char>& bytes)
{
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    const size_t n = bytes.size();
    for (size_t i = 0; i < n; i += 3)
    {
        const unsigned value =
            bytes[i] << 16 | (i + 1 < n ? bytes[i + 1] << 8 : 0) | (i + 2 < n ? bytes[i + 2] : 0);
        out += digits[(value >> 18) & 63];
        out += digits[(value >> 12) & 63];
        out += i + 1 < n ? digits[(value >> 6) & 63] : '=';
        out += i + 2 < n ? digits[value & 63] : '=';
    }
    return out;
}

/// A triangle at (0,0,0), (1,0,0), (0,1,0) with indices 0 1 2, as one buffer.
std::vector<unsigned char> TriangleBuffer()
{
    const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const uint16_t indices[] = {0, 1, 2, 0};
    std::vector<unsigned char> bytes(sizeof(positions) + sizeof(indices));
    std::memcpy(bytes.data(), positions, sizeof(positions));
    std::memcpy(bytes.data() + sizeof(positions), indices, sizeof(indices));
    return bytes;
}

/// A .gltf file: node "Outer" moved by +2 on X holds node "Inner", scaled by 3, which draws
/// the triangle. `replace` swaps one piece of the text for another, to damage it.
std::filesystem::path WriteFile(const std::string& name, const std::string& from = "",
                                const std::string& to = "")
{
    std::string text = R"({"asset": {"version": "2.0"}, "scene": 0,
  "scenes": [{"nodes": [0]}],
  "nodes": [{"name": "Outer", "translation": [2, 0, 0], "children": [1]},
            {"name": "Inner", "scale": [3, 3, 3], "mesh": 0}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0}]}],
  "materials": [{"name": "Paint", "pbrMetallicRoughness": {"baseColorFactor": [0.5, 0.25, 1, 1],
                 "roughnessFactor": 0.4}}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"},
                {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36},
                  {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
  "buffers": [{"byteLength": 44, "uri": "data:application/octet-stream;base64,BUFFER"}]})";
    const std::string marker = "BUFFER";
    text.replace(text.find(marker), marker.size(), Base64(TriangleBuffer()));
    if (!from.empty())
    {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    const auto path = std::filesystem::temp_directory_path() / ("eh_model_" + name + ".gltf");
    std::ofstream(path) << text;
    return path;
}

TEST(ModelTest, NodeTransformsAreBakedIntoTheVertices)
{
    Model model;
    std::string error;
    ASSERT_TRUE(LoadModel(WriteFile("good"), model, error)) << error;
    const ModelMesh* mesh = model.Find("Inner");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(model.Find("Outer"), nullptr) << "a node without a mesh draws nothing";
    ASSERT_EQ(mesh->primitives.size(), 1u);
    const ModelPrimitive& triangle = mesh->primitives[0];
    ASSERT_EQ(triangle.vertices.size(), 3u);
    EXPECT_EQ(triangle.indices, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(triangle.vertices[1].position, glm::vec3(5, 0, 0));
    EXPECT_EQ(triangle.vertices[2].position, glm::vec3(2, 3, 0));
    EXPECT_EQ(mesh->low, glm::vec3(2, 0, 0));
    EXPECT_EQ(mesh->high, glm::vec3(5, 3, 0));
    ASSERT_EQ(triangle.material, 0);
    EXPECT_EQ(model.materials[0].name, "Paint");
    EXPECT_EQ(model.materials[0].baseColor, glm::vec4(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(model.materials[0].roughness, 0.4f);
}

TEST(ModelTest, DamagedFilesAreRefusedNamingTheFile)
{
    const struct
    {
        const char* name;
        const char* from;
        const char* to;
        const char* says;
    } cases[] = {
        {"index_past_vertices", "\"count\": 3, \"type\": \"VEC3\"",
         "\"count\": 2, \"type\": \"VEC3\"", "index names no vertex"},
        {"accessor_past_buffer", "\"byteLength\": 36}", "\"byteLength\": 24}", "past its buffer"},
        {"missing_mesh", "\"mesh\": 0", "\"mesh\": 4", ""},
        {"missing_material", "\"material\": 0", "\"material\": 3", "material"},
        {"wrong_attribute_type", "\"type\": \"VEC3\"", "\"type\": \"VEC2\"", "POSITION"},
        {"missing_child", "\"children\": [1]", "\"children\": [9]", ""},
        {"not_json", "{\"asset\"", "{{\"asset\"", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto path = WriteFile(c.name, c.from, c.to);
        Model model;
        std::string error;
        EXPECT_FALSE(LoadModel(path, model, error));
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_TRUE(model.meshes.empty() && model.materials.empty());
    }
    Model model;
    std::string error;
    EXPECT_FALSE(LoadModel("/nonexistent/prop.glb", model, error));
    EXPECT_NE(error.find("/nonexistent/prop.glb"), std::string::npos);
}

TEST(ModelTest, TheShippedPropsHaveTexturedMaterials)
{
    Model model;
    std::string error;
    ASSERT_TRUE(LoadModel(std::filesystem::path(EH_ASSETS_DIR) / "props/living.glb", model, error))
        << error;
    const ModelMesh* sofa = model.Find("Sofa");
    ASSERT_NE(sofa, nullptr);
    EXPECT_NEAR(sofa->high.x - sofa->low.x, 2.0f, 0.05f) << "modelled at its size in metres";
    EXPECT_NEAR(sofa->low.y, 0.0f, 0.01f) << "standing on its origin";
    for (const ModelPrimitive& primitive : sofa->primitives)
    {
        ASSERT_GE(primitive.material, 0);
        const ModelMaterial& material = model.materials[primitive.material];
        ASSERT_GE(material.baseColorImage, 0) << material.name;
        ASSERT_GE(material.normalImage, 0) << material.name;
        const auto& bytes = model.images[material.baseColorImage].bytes;
        ASSERT_GT(bytes.size(), 2u);
        EXPECT_EQ(bytes[0], 0xFF) << "JPEG";
        const bool mapped = std::any_of(primitive.vertices.begin(), primitive.vertices.end(),
                                        [](const ModelVertex& v) { return v.uv != glm::vec2(0); });
        EXPECT_TRUE(mapped);
    }
}

} // namespace
