/*
 * Checks that a scene load takes its navigation mesh from a baked file when that file fits the
 * scene, and builds the mesh itself when it does not. The tests build a small room, bake it to a
 * temporary file, change or damage the file and load the room again. Comparing MeshData with a
 * fresh build's bytes shows which mesh was used, and the log shows how the file was judged:
 * missing and stale files give an info line, damaged ones an error.
 */
#include "platform/nav/BakedNavFile.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/Collider.h"
#include "support/EngineFixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <iterator>

using namespace eh;
using namespace eh::test;
using ::testing::HasSubstr;

namespace
{

/// A 10 m floor and a wall across it at `wallX`, leaving a gap at z > 2.
std::function<void(Scene&)> Room(float wallX)
{
    // The wall runs from z = -5 to 2 on a floor that ends at z = 5, and the floor's top lies at y
    // = 0. wallX is captured by value because the builder outlives this call.
    return [wallX](Scene& scene)
    {
        for (auto [name, centre, size] :
             {std::tuple{"Floor", glm::vec3(0, -0.1f, 0), glm::vec3(10, 0.2f, 10)},
              std::tuple{"Wall", glm::vec3(wallX, 1, -1.5f), glm::vec3(0.4f, 2, 7)}})
        {
            SceneObject& object = scene.CreateObject(name);
            object.GetTransform().SetPosition(centre);
            object.AddComponent<BoxCollider>().size = size;
        }
    };
}

std::string ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // next load reads them.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class BakedNavTest : public EngineFixture
{
protected:
    // The test's name in the path keeps tests that run side by side off each other's file. A file
    // left by an earlier run is removed, as it would defeat the test of a missing one.
    BakedNavTest()
        : file_(std::filesystem::temp_directory_path() /
                ("eh-baked-" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 ".navmesh"))
    {
        std::filesystem::remove(file_);
    }
    ~BakedNavTest() override { std::filesystem::remove(file_); }

    NavWorld& Nav() { return GetEngine().Nav(); }
    /// Loads `build` as a first load does: nothing kept from before, the baked file offered.
    void LoadWithBaked(std::function<void(Scene&)> build)
    {
        Nav().ForgetBuiltMeshes();
        Nav().UseBakedFile(file_);
        Load(std::move(build));
    }
    void Load(std::function<void(Scene&)> build)
    {
        GetEngine().Scenes().SetScenes({"Room"},
                                       [build](int, Scene& scene)
                                       {
                                           build(scene);
                                           return true;
                                       });
        // ASSERT returns from this function alone, which is why it is void; the calling test goes
        // on after a failure.
        ASSERT_TRUE(GetEngine().Scenes().LoadSceneNow(0));
    }
    /// The mesh a fresh build of `build` gives.
    BakedNavMesh Fresh(std::function<void(Scene&)> build)
    {
        Load(std::move(build));
        const auto baked = Nav().Bake(World());
        EXPECT_TRUE(baked && !baked->data.empty());
        // Drops the lines of this build, so that callers count what their own load logs.
        ClearLog();
        return baked.value_or(BakedNavMesh{});
    }
    void Bake(std::function<void(Scene&)> build)
    {
        // The writer returns an error text, empty when it succeeded.
        ASSERT_EQ(WriteBakedNavFile(file_, Fresh(std::move(build))), "");
    }

    std::filesystem::path file_;
};

TEST_F(BakedNavTest, LoadTakesTheBakedMeshWhichIsTheBytesOfAFreshBuild)
{
    const BakedNavMesh fresh = Fresh(Room(0));
    Bake(Room(0));
    LoadWithBaked(Room(0));
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(Nav().MeshData(), fresh.data);
    std::vector<glm::vec3> corners;
    EXPECT_TRUE(Nav().FindPath({-3, 0, -3}, {3, 0, -3}, corners));

    // The load reads the file: another room's mesh filed under this room's inputs is what it
    // takes (which is why the inputs must be exactly what the build reads).
    const BakedNavMesh other = Fresh(Room(2));
    // If both rooms gave the same bytes, the check below could not tell a read file from a rebuilt
    // mesh.
    ASSERT_NE(other.data, fresh.data);
    ASSERT_EQ(WriteBakedNavFile(file_, {fresh.inputs, other.data}), "");
    LoadWithBaked(Room(0));
    EXPECT_EQ(Nav().MeshData(), other.data);
}

TEST_F(BakedNavTest, MissingOrStaleBakedMeshIsBuiltWithAnInfoLine)
{
    const BakedNavMesh fresh = Fresh(Room(0));
    LoadWithBaked(Room(0));
    EXPECT_EQ(CountLines("no baked mesh " + file_.string() + "; building the mesh"), 1);
    EXPECT_EQ(Nav().MeshData(), fresh.data);

    // Each change leaves a file that is sound but baked from other inputs than the load below
    // uses.
    const struct
    {
        const char* what;
        std::function<void()> change;
    } kChanges[] = {
        {"a moved wall", [&] { Bake(Room(1)); }},
        {"other settings",
         [&]
         {
             NavSettings settings;
             settings.agentRadius = 0.3f;
             Nav().SetSettings(settings);
             Bake(Room(0));
             // The defaults must be back before the load, or the file would match its inputs and
             // not be stale.
             Nav().SetSettings(NavSettings{});
         }},
    };
    for (const auto& change : kChanges)
    {
        SCOPED_TRACE(change.what);
        change.change();
        LoadWithBaked(Room(0));
        // Bake clears the log through Fresh, so the count covers this load alone.
        EXPECT_EQ(CountLines("the baked mesh " + file_.string() + " is stale"), 1);
        EXPECT_TRUE(Errors().empty());
        EXPECT_EQ(Nav().MeshData(), fresh.data);
    }
}

TEST_F(BakedNavTest, DamagedBakedMeshIsRefusedWithAnErrorAndBuilt)
{
    const BakedNavMesh fresh = Fresh(Room(0));
    Bake(Room(0));
    const std::string good = ReadBytes(file_);
    // Mesh data under a right header and checksum.
    const auto Rewritten = [&](const std::vector<unsigned char>& data)
    {
        // Keeping the inputs right stops the file from being merely stale, so the check of the
        // mesh data itself has to refuse it.
        EXPECT_EQ(WriteBakedNavFile(file_, {fresh.inputs, data}), "");
        return ReadBytes(file_);
    };
    // The bytes are made by functions because Rewritten goes through file_, which the loop
    // overwrites for each case. The JSON text is 14 characters long and replaces 14 bytes, so that
    // file keeps its size.
    const struct
    {
        const char* what;
        std::function<std::string()> bytes;
        const char* error;
    } kDamages[] = {
        {"cut in the header", [&] { return good.substr(0, 20); },
         "truncated: 20 bytes, shorter than the 32-byte header"},
        {"cut in the data", [&] { return good.substr(0, good.size() - 100); },
         "truncated: the header gives"},
        {"grown", [&] { return good + "xx"; }, "too long: the header gives"},
        {"another kind of file", [&] { return "{\"scenes\": []}" + good.substr(14); },
         "not a baked navigation mesh"},
        {"a changed byte",
         [&]
         {
             // One flipped bit leaves the size as it was, so the checksum is what has to notice
             // it.
             std::string bytes = good;
             bytes[bytes.size() / 2] ^= 0x10;
             return bytes;
         },
         "do not match the checksum"},
        {"data that are not Detour's",
         [&] {
             return Rewritten({1, 2, 3, 4, 5, 6, 7, 8});
         },
         "do not hold together (shorter than Detour's header)"},
        {"Detour data grown",
         [&]
         {
             auto data = fresh.data;
             data.insert(data.end(), 4, 0);
             return Rewritten(data);
         },
         "do not hold together (the counts in Detour's header do not add up to its size)"},
        {"a polygon corner beyond the vertices",
         [&]
         {
             // Detour's layout: a 100-byte header (the vertex count at byte 28), the vertices,
             // then the polygons, whose corners start 4 bytes in.
             auto data = fresh.data;
             int vertices = 0;
             std::memcpy(&vertices, data.data() + 28, sizeof vertices);
             const uint16_t beyond = 0xffff;
             // A vertex is three floats, 12 bytes, so with 10 vertices the first corner index sits
             // at 100 + 120 + 4 = 224. The index 65535 lies past them all.
             std::memcpy(data.data() + 100 + 12 * vertices + 4, &beyond, sizeof beyond);
             return Rewritten(data);
         },
         "do not hold together (polygon 0 points outside the data)"},
    };
    for (const auto& damage : kDamages)
    {
        SCOPED_TRACE(damage.what);
        WriteBytes(file_, damage.bytes());
        LoadWithBaked(Room(0));
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_THAT(Errors()[0], HasSubstr("the baked mesh " + file_.string() + " is refused: "));
        EXPECT_THAT(Errors()[0], HasSubstr(damage.error));
        EXPECT_EQ(Nav().MeshData(), fresh.data);
        // Errors pile up over the loop, and each case expects exactly one.
        ClearLog();
    }

    // A file of another format version is not damaged, only to be baked again.
    std::string other = good;
    other[8] = 7;
    WriteBytes(file_, other);
    LoadWithBaked(Room(0));
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(CountLines("is of format version 7, this game reads 1"), 1);
    EXPECT_EQ(Nav().MeshData(), fresh.data);
}

TEST_F(BakedNavTest, BakedNothingWalkableLoadsNoMesh)
{
    // A post too narrow for the agent: colliders, but no polygon.
    const auto post = [](Scene& scene) {
        scene.CreateObject("Post").AddComponent<BoxCollider>().size = {0.3f, 0.3f, 0.3f};
    };
    // Fresh cannot be used here, since it expects a mesh with data. A bake that finds nothing
    // walkable still succeeds, with empty data, and that result can be written and loaded.
    Load(post);
    const auto baked = Nav().Bake(World());
    ASSERT_TRUE(baked);
    EXPECT_TRUE(baked->data.empty());
    ASSERT_EQ(WriteBakedNavFile(file_, *baked), "");
    ClearLog();
    LoadWithBaked(post);
    EXPECT_FALSE(Nav().HasMesh());
    // The lines for a missing, stale or refused file all contain these words, so a count of zero
    // means the file was accepted.
    EXPECT_EQ(CountLines("baked mesh"), 0);
    EXPECT_EQ(CountLines("nothing walkable in scene \"Room\""), 1);
}

} // namespace
