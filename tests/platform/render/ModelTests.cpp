#include "platform/render/Model.h"
#include "support/HostileFiles.h"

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

// Packs three bytes into 24 bits and writes them as four digits of 6 bits, so {1, 2, 3} becomes
// "AQID". A short last group is filled up with '=': the triangle's 44 bytes leave two over and end
// in one '='.
std::string Base64(const std::vector<unsigned char>& bytes)
{
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    const size_t n = bytes.size();
    for (size_t i = 0; i < n; i += 3)
    {
        // Bytes beyond the end count as zero, so the last digit written for a short group has
        // zeros in its unused low bits.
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
    // Only three indices are used. The fourth pads the block to 8 bytes, giving the 36 + 8 = 44
    // bytes the file declares.
    const uint16_t indices[] = {0, 1, 2, 0};
    std::vector<unsigned char> bytes(sizeof(positions) + sizeof(indices));
    std::memcpy(bytes.data(), positions, sizeof(positions));
    std::memcpy(bytes.data() + sizeof(positions), indices, sizeof(indices));
    return bytes;
}

/// Writes `text` as a .gltf file, its BUFFER standing for `bytes`.
std::filesystem::path WriteText(const std::string& name, std::string text,
                                const std::vector<unsigned char>& bytes)
{
    const std::string marker = "BUFFER";
    // The text must contain the marker: if find() fails, replace() throws std::out_of_range. Only
    // the first occurrence is replaced.
    text.replace(text.find(marker), marker.size(), Base64(bytes));
    // The path depends on `name` alone, so two files with the same name overwrite each other.
    const auto path = std::filesystem::temp_directory_path() / ("eh_model_" + name + ".gltf");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the path is handed to a loader.
    std::ofstream(path) << text;
    return path;
}

/// A .gltf file: node "Outer" moved by +2 on X holds node "Inner", scaled by 3, which draws
/// the triangle. `replace` swaps one piece of the text for another, to damage it.
std::filesystem::path WriteFile(const std::string& name, const std::string& from = "",
                                const std::string& to = "")
{
    // The byte ranges must match TriangleBuffer(): positions in bytes 0 to 35, then three 16-bit
    // indices in the 6 bytes from 36.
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
    if (!from.empty())
    {
        // `from` must match the template character for character, spaces included, and the first
        // match is the one swapped. A stale pattern is reported here instead of silently leaving
        // the file undamaged.
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    return WriteText(name, text, TriangleBuffer());
}

/// A copy of a form of the triangle's file that stores its numbers otherwise: interleaved
/// positions and texture coordinates (normalised bytes), second coordinates as normalised signed
/// shorts and the indices as bytes.
std::filesystem::path WritePackedFile(const std::string& name, const std::string& indexType)
{
    // Must stay 16 bytes, the byteStride in the text: 12 for the position, 2 for the coordinates
    // at byteOffset 12, and 2 of padding that keep the next position aligned to four bytes.
    struct Packed
    {
        float position[3];
        uint8_t uv[2];
        uint8_t pad[2];
    };
    // Unsigned bytes are divided by 255 when normalised, so 255 reads as 1 and 51 as 0.2.
    const Packed vertices[] = {
        {{0, 0, 0}, {0, 0}, {}}, {{1, 0, 0}, {255, 0}, {}}, {{0, 1, 0}, {0, 51}, {}}};
    // Signed shorts are divided by 32767: the second pair reads as (-1, 1) and 16384 as just over
    // 0.5. The lowest value, -32768, would fall slightly below -1 and so tests the clamp.
    const int16_t uv2[] = {0, 0, -32767, 32767, 16384, -32768};
    // Reversed, so a loader that ignored the indices and counted 0, 1, 2 would be noticed. The
    // fourth byte is padding.
    const uint8_t indices[] = {2, 1, 0, 0};
    // 48 + 12 + 4 = 64 bytes. The blocks start at 0, 48 and 60, the offsets of the three buffer
    // views below.
    std::vector<unsigned char> bytes(sizeof(vertices) + sizeof(uv2) + sizeof(indices));
    std::memcpy(bytes.data(), vertices, sizeof(vertices));
    std::memcpy(bytes.data() + sizeof(vertices), uv2, sizeof(uv2));
    std::memcpy(bytes.data() + sizeof(vertices) + sizeof(uv2), indices, sizeof(indices));
    const std::string text = R"({"asset": {"version": "2.0"}, "scene": 0,
  "scenes": [{"nodes": [0]}],
  "nodes": [{"name": "Packed", "mesh": 0}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "TEXCOORD_0": 1, "TEXCOORD_1": 2},
                              "indices": 3}]}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"},
                {"bufferView": 0, "byteOffset": 12, "componentType": 5121, "normalized": true,
                 "count": 3, "type": "VEC2"},
                {"bufferView": 1, "componentType": 5122, "normalized": true, "count": 3,
                 "type": "VEC2"},
                {"bufferView": 2, "componentType": )" +
                             indexType + R"(, "count": 3, "type": "SCALAR"}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 48, "byteStride": 16},
                  {"buffer": 0, "byteOffset": 48, "byteLength": 12},
                  {"buffer": 0, "byteOffset": 60, "byteLength": 4}],
  "buffers": [{"byteLength": 64, "uri": "data:application/octet-stream;base64,BUFFER"}]})";
    return WriteText(name, text, bytes);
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
    // Scaled first, then moved: 1 * 3 + 2 = 5. Applying the parent's move before the child's scale
    // would give (1 + 2) * 3 = 9.
    EXPECT_EQ(triangle.vertices[1].position, glm::vec3(5, 0, 0));
    EXPECT_EQ(triangle.vertices[2].position, glm::vec3(2, 3, 0));
    // The bounds are taken from the baked positions, so they include the node transforms too.
    EXPECT_EQ(mesh->low, glm::vec3(2, 0, 0));
    EXPECT_EQ(mesh->high, glm::vec3(5, 3, 0));
    // Fatal, because the value indexes the material list in the lines below.
    ASSERT_EQ(triangle.material, 0);
    EXPECT_EQ(model.materials[0].name, "Paint");
    EXPECT_EQ(model.materials[0].baseColor, glm::vec4(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(model.materials[0].roughness, 0.4f);
}

TEST(ModelTest, StridedNormalisedAndByteSizedNumbersAreRead)
{
    Model model;
    std::string error;
    ASSERT_TRUE(LoadModel(WritePackedFile("packed", "5121"), model, error)) << error;
    const ModelMesh* mesh = model.Find("Packed");
    ASSERT_NE(mesh, nullptr);
    const ModelPrimitive& triangle = mesh->primitives.at(0);
    EXPECT_EQ(triangle.indices, (std::vector<uint32_t>{2, 1, 0}));
    ASSERT_EQ(triangle.vertices.size(), 3u);
    EXPECT_EQ(triangle.vertices[1].position, glm::vec3(1, 0, 0)) << "read across the stride";
    EXPECT_EQ(triangle.vertices[2].position, glm::vec3(0, 1, 0));
    EXPECT_EQ(triangle.vertices[1].uv, glm::vec2(1, 0));
    EXPECT_FLOAT_EQ(triangle.vertices[2].uv.y, 0.2f);
    EXPECT_EQ(triangle.vertices[1].uv2, glm::vec2(-1, 1));
    EXPECT_NEAR(triangle.vertices[2].uv2.x, 0.5f, 1e-4f);
    EXPECT_EQ(triangle.vertices[2].uv2.y, -1.0f) << "the lowest short clamps to -1";

    // Indices stored as floats are not indices: their bits would be read as whole numbers.
    const auto floats = WritePackedFile("float_indices", "5126");
    // The float form also asks for more bytes than its view holds, so the wording is checked to
    // make sure the type is what gets refused.
    EXPECT_FALSE(LoadModel(floats, model, error));
    EXPECT_NE(error.find("whole numbers"), std::string::npos) << error;
}

TEST(ModelTest, DamagedFilesAreRefusedNamingTheFile)
{
    const struct
    {
        const char* name;
        const char* from;
        const char* to;
        // A piece the error must contain. Where it is empty, only the refusal, the path and the
        // emptied model are checked.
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
        // Each case breaks one thing. Lowering the vertex count to 2 leaves index 2 without a
        // vertex, and a view of 24 bytes holds two positions where three need 36.
        const auto path = WriteFile(c.name, c.from, c.to);
        Model model;
        std::string error;
        EXPECT_FALSE(LoadModel(path, model, error));
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // A refused file must leave nothing half loaded behind, so callers never see meshes
        // without their materials.
        EXPECT_TRUE(model.meshes.empty() && model.materials.empty());
    }
    Model model;
    std::string error;
    EXPECT_FALSE(LoadModel("/nonexistent/prop.glb", model, error));
    EXPECT_NE(error.find("/nonexistent/prop.glb"), std::string::npos);
}

/// Crafted .glb files (fuzz/regressions/model): node graphs that are not trees, counts and
/// offsets that overflow, JSON nested deep, and the neighbouring inputs that read.
TEST(ModelTest, CraftedModelsAreRefusedBeforeTheyCostMoreThanTheirBudget)
{
    const struct
    {
        const char* file;
        const char* says; ///< "" for a model that reads
    } cases[] = {
        {"ok", ""},
        {"chain-65-deep-ok", ""},
        {"nodes-within-the-vertex-budget-ok", ""},
        {"shared-children", "node 2 is the child of more than one node or of itself"},
        {"own-child", "node 0 is the child of more than one node or of itself"},
        {"cyclic-children", "nests deeper than 64 levels or lies in a loop"},
        {"chain-66-deep", "node 65 nests deeper than 64 levels"},
        {"child-that-does-not-exist", "node 0 names child 7, which does not exist"},
        {"scene-root-twice", "a scene names node 0 twice"},
        {"accessor-count-2e62", "POSITION: an accessor reaches past its buffer"},
        {"accessor-count-2e64-minus-1", "POSITION: an accessor reaches past its buffer"},
        {"accessor-offset-2e63", "POSITION: an accessor reaches past its buffer"},
        {"view-offset-2e63", "POSITION: an accessor reaches past its buffer"},
        {"view-stride-over-the-buffer", "POSITION: an accessor reaches past its buffer"},
        {"json-nested-100000-deep", "its JSON nests deeper than 64 levels"},
        {"nodes-over-the-vertex-budget", "the model's nodes draw more than 1048576 vertices"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::vector<unsigned char> bytes = eh::test::CraftedInput("model", c.file);
        ASSERT_FALSE(bytes.empty());
        Model model;
        std::string error;
        const bool read = ReadModelBytes(bytes, "crafted.glb", model, error);
        EXPECT_EQ(read, *c.says == '\0') << error;
        if (!read)
        {
            EXPECT_EQ(error.rfind("crafted.glb: ", 0), 0u) << error;
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
            EXPECT_TRUE(model.meshes.empty());
        }
    }
}

TEST(ModelTest, APipeADeviceOrABufferOutsideTheFileIsRefusedAtOnce)
{
    const eh::test::ScratchFolder folder("models");
    for (const auto& file : {folder.Fifo("pipe.glb"), folder.LinkTo("zero.glb", "/dev/zero")})
    {
        SCOPED_TRACE(file.string());
        Model model;
        std::string error;
        EXPECT_FALSE(LoadModel(file, model, error));
        EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    }
    // A buffer in a file of its own goes through the same reader: a device is refused.
    folder.LinkTo("zero.bin", "/dev/zero");
    const auto gltf = folder.Write(
        "outside.gltf",
        R"({"asset": {"version": "2.0"}, "buffers": [{"uri": "zero.bin", "byteLength": 12}]})");
    Model model;
    std::string error;
    EXPECT_FALSE(LoadModel(gltf, model, error));
    EXPECT_NE(error.find("zero.bin"), std::string::npos) << error;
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
        // The fatal checks guard the lookups that follow, since a negative index means there is no
        // material or image.
        ASSERT_GE(primitive.material, 0);
        const ModelMaterial& material = model.materials[primitive.material];
        ASSERT_GE(material.baseColorImage, 0) << material.name;
        ASSERT_GE(material.normalImage, 0) << material.name;
        const auto& bytes = model.images[material.baseColorImage].bytes;
        // Makes sure there is data before the first byte is read. A JPEG stream starts with 0xFF.
        ASSERT_GT(bytes.size(), 2u);
        EXPECT_EQ(bytes[0], 0xFF) << "JPEG";
        // A single vertex away from (0, 0) is enough. If all were zero, the whole primitive would
        // sample one spot of its texture.
        const bool mapped = std::any_of(primitive.vertices.begin(), primitive.vertices.end(),
                                        [](const ModelVertex& v) { return v.uv != glm::vec2(0); });
        EXPECT_TRUE(mapped);
    }
}

} // namespace
