#include "platform/nav/BakedNavFile.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/Collider.h"
#include "support/EngineFixture.h"
#include "support/HostileFiles.h"

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <iterator>
#include <limits>
#include <tuple>

using namespace eh;
using namespace eh::test;
using eh::test::CraftedInput;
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

/// Where Detour's arrays lie in its mesh data (32-bit polygon references): a 100-byte header,
/// then vertices (12 bytes), polygons (32), links (12), detail meshes (12), detail vertices (12),
/// detail triangles (4), bounding-volume nodes (16) and off-mesh connections (36).
struct DetourLayout
{
    explicit DetourLayout(const std::vector<unsigned char>& data)
    {
        const auto count = [&](size_t at)
        {
            int value = 0;
            std::memcpy(&value, data.data() + at, sizeof value);
            return static_cast<size_t>(value);
        };
        polyCount = count(24);
        links = 100 + 12 * count(28) + 32 * polyCount;
        bvNodes = links + 12 * count(32) + 12 * count(36) + 12 * count(40) + 4 * count(44);
    }
    size_t Poly(size_t index) const { return 100 + (links - 100 - 32 * polyCount) + 32 * index; }
    size_t polyCount = 0;
    size_t links = 0;
    size_t bvNodes = 0;
};

template <class T> void Put(std::vector<unsigned char>& data, size_t at, T value)
{
    std::memcpy(data.data() + at, &value, sizeof value);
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
        EXPECT_EQ(WriteBakedNavFile(file_, {fresh.inputs, data}), "");
        return ReadBytes(file_);
    };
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
             std::memcpy(data.data() + 100 + 12 * vertices + 4, &beyond, sizeof beyond);
             return Rewritten(data);
         },
         "do not hold together (polygon 0 names a vertex that does not exist)"},
    };
    // Data whose counts add up but whose contents would send Detour's queries astray.
    const auto Changed =
        [&](std::function<void(std::vector<unsigned char>&, const DetourLayout&)> change)
    {
        return [&, change]
        {
            auto data = fresh.data;
            change(data, DetourLayout(data));
            return Rewritten(data);
        };
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* what;
        std::function<void(std::vector<unsigned char>&, const DetourLayout&)> change;
        const char* error;
    } kContents[] = {
        {"a tree leaf naming polygon 0x7fffffff",
         [](auto& data, const DetourLayout& at) { Put<int>(data, at.bvNodes + 12, 0x7fffffff); },
         "bounding-volume node 0 names polygon 2147483647"},
        {"a tree escape of INT_MIN",
         [](auto& data, const DetourLayout& at) { Put<int>(data, at.bvNodes + 12, INT_MIN); },
         "bounding-volume node 0 escapes to"},
        {"a NaN vertex", [=](auto& data, const DetourLayout&) { Put<float>(data, 100, nan); },
         "vertex 0 is not finite or lies outside the mesh's bounds"},
        {"a vertex at 1e38", [](auto& data, const DetourLayout&) { Put<float>(data, 104, 1e38f); },
         "vertex 0 is not finite or lies outside the mesh's bounds"},
        {"inside-out bounds", [](auto& data, const DetourLayout&) { Put<float>(data, 72, 1e6f); },
         "its bounds are inside out"},
        {"a NaN climb", [=](auto& data, const DetourLayout&) { Put<float>(data, 68, nan); },
         "its bounds, agent sizes or quantisation are not finite"},
        {"a neighbour beyond the polygons",
         [](auto& data, const DetourLayout& at)
         { Put<uint16_t>(data, at.Poly(0) + 16, static_cast<uint16_t>(at.polyCount + 1)); },
         "polygon 0 names a neighbour that does not exist"},
        {"a polygon of seven corners",
         [](auto& data, const DetourLayout& at) { data[at.Poly(0) + 30] = 7; },
         "polygon 0 has 7 vertices"},
        {"a ground polygon marked as an off-mesh connection",
         [](auto& data, const DetourLayout& at) { data[at.Poly(0) + 31] |= 0x40; },
         "polygon 0 is of the wrong kind"},
        {"off-mesh connections counted but not there",
         [](auto& data, const DetourLayout&) { Put<int>(data, 56, 0); },
         "its polygon, detail and off-mesh connection counts do not agree"},
        {"no room for links",
         [](auto& data, const DetourLayout& at)
         {
             // The link area cut to one link, the header saying so.
             int links = 0;
             std::memcpy(&links, data.data() + 32, sizeof links);
             data.erase(data.begin() + static_cast<long>(at.links) + 12,
                        data.begin() + static_cast<long>(at.links) + 12 * links);
             Put<int>(data, 32, 1);
         },
         "room for 1 links, fewer than its"},
    };
    std::vector<std::tuple<std::string, std::function<std::string()>, std::string>> damages;
    for (const auto& damage : kDamages)
        damages.emplace_back(damage.what, damage.bytes, damage.error);
    for (const auto& damage : kContents)
        damages.emplace_back(damage.what, Changed(damage.change),
                             std::string("do not hold together (") + damage.error);
    for (const auto& [what, bytes, error] : damages)
    {
        SCOPED_TRACE(what);
        WriteBytes(file_, bytes());
        LoadWithBaked(Room(0));
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_THAT(Errors()[0], HasSubstr("the baked mesh " + file_.string() + " is refused: "));
        EXPECT_THAT(Errors()[0], HasSubstr(error));
        EXPECT_EQ(Nav().MeshData(), fresh.data);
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

namespace
{
/// Level 1's baked mesh data with one field changed (fuzz/regressions/navmesh): each would send
/// Detour's path queries outside its arrays or leave the level unplayable.
TEST_F(BakedNavTest, CraftedMeshDataAreRefusedBeforeDetourReadsThem)
{
    const struct
    {
        const char* file;
        const char* says; ///< "" for data that are taken
    } cases[] = {
        {"ok", ""},
        {"bv-leaf-polygon-0x7fffffff",
         "bounding-volume node 0 names polygon 2147483647, which does not exist"},
        {"bv-escape-int-min", "bounding-volume node 0 escapes to 2147483648, past the tree's"},
        {"bv-escape-past-the-end", "bounding-volume node 0 escapes to 73, past the tree's 72"},
        {"vertex-nan", "vertex 0 is not finite or lies outside the mesh's bounds"},
        {"vertex-1e38", "vertex 0 is not finite or lies outside the mesh's bounds"},
        {"last-vertex-infinite", "is not finite or lies outside the mesh's bounds"},
        {"no-link-room", "room for 1 links, fewer than its 149 edges"},
        {"neighbour-beyond-the-polygons", "polygon 0 names a neighbour that does not exist"},
        {"polygon-vertex-0xffff", "polygon 0 names a vertex that does not exist"},
        {"polygon-of-seven-corners", "polygon 0 has 7 vertices"},
        {"ground-polygon-as-off-mesh", "polygon 0 is of the wrong kind"},
        {"off-mesh-base-0", "off-mesh connection counts do not agree"},
        {"bounds-inside-out", "its bounds are inside out"},
        {"bounds-1e38", "its bounds reach beyond 200000 m"},
        {"bounds-without-width", "its bounds have no width or depth"},
        {"bv-quantisation-1e30", "more than 65535 bounding-volume steps"},
        {"climb-nan", "agent sizes or quantisation are not finite"},
        {"detail-triangles-beyond", "polygon 0's detail mesh points outside the data"},
        {"detail-triangle-corner-beyond", "polygon 0's detail mesh names a vertex"},
        {"polygon-count-negative", "a count in Detour's header is out of range"},
        // Found by the fuzzer: Detour's nearest point read through a null pointer.
        {"detail-meshes-without-triangles",
         "detail mesh has no triangle edge on the polygon's boundary"},
        // Found by the fuzzer: queries over bounds a hair wide visited millions of tiles.
        {"header-without-polygons", "its bounds have no width or depth"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        std::vector<unsigned char> data = CraftedInput("navmesh", c.file);
        ASSERT_FALSE(data.empty());
        std::string error;
        const bool taken = Nav().UseMeshData(data, error);
        ASSERT_EQ(taken, *c.says == '\0') << error;
        EXPECT_EQ(Nav().HasMesh(), taken);
        if (!taken)
        {
            EXPECT_THAT(error, HasSubstr(c.says));
            continue;
        }
        // Level 1's hall, on the mesh.
        glm::vec3 onMesh;
        EXPECT_TRUE(Nav().NearestPoint(glm::vec3(0, 0, 0), onMesh));
    }
}
} // namespace
