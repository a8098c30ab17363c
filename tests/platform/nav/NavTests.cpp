#include "platform/nav/NavAgent.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "support/EngineFixture.h"

#include <functional>
#include <gmock/gmock.h>
#include <limits>

using namespace eh;
using namespace eh::test;
using ::testing::HasSubstr;

namespace
{

// The position is the box's centre, so a floor 0.2 thick placed at y = -0.1 has its top at y = 0,
// the height the tests measure from.
void AddBox(Scene& scene, const std::string& name, glm::vec3 centre, glm::vec3 size,
            bool trigger = false)
{
    SceneObject& object = scene.CreateObject(name);
    object.GetTransform().SetPosition(centre);
    auto& box = object.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
}

/// A 12 m square room split by a wall along x = 0 that leaves a gap at z > 3.
void BuildRoomWithWall(Scene& scene)
{
    AddBox(scene, "Floor", {0, -0.1f, 0}, {12, 0.2f, 12});
    // Centre -1.5 and length 9 put the wall from z = -6 to 3, closed against one edge of the
    // floor, with 3 m left open at the other.
    AddBox(scene, "Wall", {0, 1, -1.5f}, {0.4f, 2, 9});
    // Things an agent must not treat as obstacles.
    AddBox(scene, "Zone", {3, 1, 0}, {2, 2, 2}, true);
    SceneObject& crate = scene.CreateObject("Crate");
    crate.GetTransform().SetPosition({-3, 0.5f, 1});
    crate.AddComponent<BoxCollider>();
    crate.AddComponent<RigidBody>().isKinematic = true;
}

class NavTest : public EngineFixture
{
protected:
    NavWorld& Nav() { return GetEngine().Nav(); }
    /// Loads a one-scene game built by `build`, as a level load does.
    void Load(const std::string& name, std::function<void(Scene&)> build)
    {
        GetEngine().Scenes().SetScenes({name},
                                       [build](int, Scene& scene)
                                       {
                                           build(scene);
                                           return true;
                                       });
        ASSERT_TRUE(GetEngine().Scenes().LoadSceneNow(0));
    }
    // Call this after Load, which puts a new scene in place. The agent gets its position before
    // the component is added.
    NavAgent& Agent(glm::vec3 at)
    {
        SceneObject& object = Spawn("Enemy");
        object.GetTransform().SetPosition(at);
        return object.AddComponent<NavAgent>();
    }
};

TEST_F(NavTest, PathAroundAWallGoesThroughTheGap)
{
    Load("Room", BuildRoomWithWall);
    ASSERT_TRUE(Nav().HasMesh());
    std::vector<glm::vec3> corners;
    ASSERT_TRUE(Nav().FindPath({-3, 0, -3}, {3, 0, -3}, corners));
    // A straight path has two corners, so a third proves at least one bend.
    ASSERT_GE(corners.size(), 3u);
    EXPECT_NEAR(corners.front().x, -3.0f, 0.05f);
    EXPECT_NEAR(corners.back().x, 3.0f, 0.05f);
    const bool throughGap =
        std::any_of(corners.begin(), corners.end(), [](glm::vec3 c) { return c.z > 3.0f; });
    EXPECT_TRUE(throughGap);

    glm::vec3 onMesh;
    ASSERT_TRUE(Nav().NearestPoint({-3, 1.2f, -3}, onMesh));
    EXPECT_NEAR(onMesh.y, 0.0f, 0.15f);
    // Neither the trigger zone nor the body's crate cut holes in the floor.
    for (glm::vec3 spot : {glm::vec3(3, 0, 0), glm::vec3(-3, 0, 1)})
    {
        ASSERT_TRUE(Nav().NearestPoint(spot, onMesh));
        // Compared in plan only, because the mesh may lie a little above the floor. A hole cut for
        // either box would push the nearest point out to its edge, much farther than 0.05 m.
        EXPECT_LT(glm::distance(glm::vec2(onMesh.x, onMesh.z), glm::vec2(spot.x, spot.z)), 0.05f);
    }
    EXPECT_FALSE(Nav().NearestPoint({40, 0, 40}, onMesh));
    EXPECT_FALSE(Nav().FindPath({40, 0, 40}, {3, 0, -3}, corners));
    // The vector still held the first path, so a failed search has to clear it.
    EXPECT_TRUE(corners.empty());
}

struct NearestCase
{
    const char* name;
    glm::vec3 from;
    glm::vec3 expected; ///< on the floor (y 0) or on the low step's top (y 0.2)
};

// The nearest point is looked for close by first and farther only when nothing close is found;
// either way it must be the nearest: on the surface below, the step's top over the floor.
TEST_F(NavTest, NearestPointIsTheSurfaceBelowAtEveryHeight)
{
    Load("Step",
         [](Scene& scene)
         {
             AddBox(scene, "Floor", {0, -0.1f, 0}, {12, 0.2f, 12});
             // The step covers x from 1.5 to 4.5 and z from -1.5 to 1.5, with its top at 0.2, so
             // the two cases at x = 3 stand over it and the others do not.
             AddBox(scene, "Step", {3, 0.1f, 0}, {3, 0.2f, 3});
         });
    const NearestCase cases[] = {
        {"standing on the floor", {-2, 0.01f, 1}, {-2, 0, 1}},
        {"a hand above the floor", {-2, 0.15f, 1}, {-2, 0, 1}},
        {"out of the close search", {-2, 0.6f, 1}, {-2, 0, 1}},
        {"high over the floor", {-2, 1.5f, 1}, {-2, 0, 1}},
        {"just below the floor", {-2, -0.05f, 1}, {-2, 0, 1}},
        {"on the step", {3, 0.21f, 0.5f}, {3, 0.2f, 0.5f}},
        {"over the step", {3, 0.8f, 0.5f}, {3, 0.2f, 0.5f}},
    };
    // The mesh lies a little above the colliders' tops (its voxels round up); measure from it.
    glm::vec3 floor;
    ASSERT_TRUE(Nav().NearestPoint({-4, 0, -4}, floor));
    for (const NearestCase& c : cases)
    {
        glm::vec3 onMesh;
        ASSERT_TRUE(Nav().NearestPoint(c.from, onMesh)) << c.name;
        EXPECT_NEAR(onMesh.x, c.expected.x, 1e-3f) << c.name;
        EXPECT_NEAR(onMesh.z, c.expected.z, 1e-3f) << c.name;
        // The tolerance is half the step's height, so an answer on the floor cannot pass for one
        // on the step.
        EXPECT_NEAR(onMesh.y - floor.y, c.expected.y, 0.1f) << c.name;
    }
}

TEST_F(NavTest, AgentReachesATargetBehindAWallAndStopsWithinItsStoppingDistance)
{
    Load("Room", BuildRoomWithWall);
    NavAgent& agent = Agent({-3, 0, -3});
    agent.stoppingDistance = 0.5f;
    Step(30);
    EXPECT_EQ(agent.GetTransform().Position(), glm::vec3(-3, 0, -3)); // no destination yet

    const glm::vec3 target(3, 0, -3);
    agent.SetDestination(target);
    bool crossedWall = false;
    // The position is checked after each frame, since a short cut through the wall would not show
    // in the final position.
    for (int frame = 0; frame < 600; ++frame)
    {
        Step(1);
        const glm::vec3 p = agent.GetTransform().Position();
        // The wall is 0.2 m to either side of x = 0 and ends at z = 3. The forbidden band reaches
        // 0.4 m past its faces but stops 0.4 m short of its end, which leaves room to round the
        // corner.
        crossedWall |= std::abs(p.x) < 0.6f && p.z < 2.6f;
    }
    const glm::vec3 end = agent.GetTransform().Position();
    EXPECT_FALSE(crossedWall);
    EXPECT_LE(glm::distance(end, target), agent.stoppingDistance + 0.05f);
    // With a stopping distance of 0.5 the agent must end between 0.4 and 0.55 m away; the lower
    // bound catches one that ignores the distance and walks on to the target.
    EXPECT_GE(glm::distance(end, target), agent.stoppingDistance - 0.1f);
    EXPECT_EQ(agent.Velocity(), glm::vec3(0.0f));
    // It faces the way it last walked: toward the target, away from the gap.
    EXPECT_LT(agent.GetTransform().Forward().z, 0.0f);
}

TEST_F(NavTest, SceneWithNothingWalkableLogsOneErrorAndAgentsStay)
{
    // The pole's top is 0.1 m wide, too narrow to stand on, so the scene has a collider but no
    // mesh.
    Load("Empty Attic", [](Scene& scene) { AddBox(scene, "Pole", {0, 1, 0}, {0.1f, 2, 0.1f}); });
    EXPECT_FALSE(Nav().HasMesh());
    NavAgent& agent = Agent({1, 0, 1});
    agent.SetDestination({4, 0, 4});
    Step(60);
    std::vector<glm::vec3> corners;
    EXPECT_FALSE(Nav().FindPath({1, 0, 1}, {4, 0, 4}, corners));
    EXPECT_EQ(agent.GetTransform().Position(), glm::vec3(1, 0, 1));
    // The load, 60 frames of an agent with a destination and a direct FindPath all meet the
    // missing mesh, yet one error is logged.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("Empty Attic"), std::string::npos);
}

TEST_F(NavTest, AnEmptySceneStaysQuietUntilSomethingAsksForAPath)
{
    Load("Menu", [](Scene&) {});
    // A scene without colliders, such as a menu, is no fault by itself; the error waits for the
    // first request and is not repeated over the five frames.
    EXPECT_TRUE(Errors().empty());
    NavAgent& agent = Agent({0, 0, 0});
    agent.SetDestination({1, 0, 1});
    Step(5);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("Menu"), std::string::npos);
}

TEST_F(NavTest, ExplicitBuildSeesCollidersAddedAfterTheLoad)
{
    Load("Menu", [](Scene&) {});
    AddBox(World(), "Floor", {0, -0.1f, 0}, {8, 0.2f, 8});
    // The load found no colliders, so the floor added since then comes in through this explicit
    // build.
    ASSERT_TRUE(Nav().Build(World()));
    NavAgent& agent = Agent({-2, 0, -2});
    agent.SetDestination({2, 0, 2});
    // The way is about 5.66 m, so the agent must average at least 1.9 m/s to arrive in time.
    StepSeconds(3.0f);
    const glm::vec3 end = agent.GetTransform().Position();
    EXPECT_LT(glm::distance(glm::vec2(end.x, end.z), glm::vec2(2, 2)), 0.05f);
    EXPECT_NEAR(end.y, 0.0f, 0.15f); // the mesh lies within a cell height of the floor
    EXPECT_TRUE(Errors().empty());
}

TEST_F(NavTest, ReloadingAnUnchangedSceneGivesTheSameMeshAndAChangedOneANewMesh)
{
    std::vector<glm::vec3> first;
    std::vector<glm::vec3> again;
    std::vector<glm::vec3> moved;
    Load("Room", BuildRoomWithWall);
    ASSERT_TRUE(Nav().FindPath({-3, 0, -3}, {3, 0, -3}, first));
    Load("Room", BuildRoomWithWall);
    ASSERT_TRUE(Nav().FindPath({-3, 0, -3}, {3, 0, -3}, again));
    // Compared without a tolerance: the same scene must give exactly the same corners.
    EXPECT_EQ(again, first);

    // The same room with the gap at the other end: the path must go round the other way.
    Load("Room",
         [](Scene& scene)
         {
             AddBox(scene, "Floor", {0, -0.1f, 0}, {12, 0.2f, 12});
             AddBox(scene, "Wall", {0, 1, 1.5f}, {0.4f, 2, 9});
         });
    ASSERT_TRUE(Nav().FindPath({-3, 0, 3}, {3, 0, 3}, moved));
    // The scene kept its name, so a mesh reused by name alone would still have its gap at z > 3
    // and send the path that way.
    EXPECT_TRUE(std::any_of(moved.begin(), moved.end(), [](glm::vec3 c) { return c.z < -3.0f; }));
}

// A nearest polygon is first looked for among the polygons found last. Whatever those are, the
// answers must be the ones a mesh with nothing remembered gives: over the floor and its edges,
// a step within the climb, a crate's top (a second layer) and next to the wall, at heights
// around the climb.
TEST_F(NavTest, NearestPointsAndPathsDoNotDependOnThePolygonsFoundBefore)
{
    Load("Room",
         [](Scene& scene)
         {
             BuildRoomWithWall(scene);
             // The step's top is at 0.2 and the table's at 1.0, so the heights queried below fall
             // under, between and over the surfaces.
             AddBox(scene, "Step", {3, 0.1f, -3}, {2, 0.2f, 2});
             AddBox(scene, "Table", {-3, 0.5f, -3}, {2.4f, 1.0f, 2.4f});
         });
    Scene& room = GetEngine().Scenes().Active();
    glm::vec3 previous(-4, 0, 4);
    int found = 0;
    for (float x = -5.8f; x <= 5.8f; x += 0.29f)
    {
        for (float z = -5.8f; z <= 5.8f; z += 0.41f)
        {
            for (float y : {-0.05f, 0.25f, 0.55f, 1.1f})
            {
                const glm::vec3 at(x, y, z);
                // Both results start at zero, so they also compare equal where neither query finds
                // a point and the output is left alone.
                glm::vec3 warm(0.0f);
                std::vector<glm::vec3> warmPath;
                const bool warmFound = Nav().NearestPoint(at, warm);
                Nav().FindPath(previous, at, warmPath);
                // The order matters: the first queries run with whatever the previous round left
                // remembered, and the rebuild clears that before they are repeated. The repeated
                // ones then leave their polygons for the next round.
                ASSERT_TRUE(Nav().Build(room));
                glm::vec3 cold(0.0f);
                std::vector<glm::vec3> coldPath;
                ASSERT_EQ(Nav().NearestPoint(at, cold), warmFound) << x << " " << y << " " << z;
                Nav().FindPath(previous, at, coldPath);
                EXPECT_EQ(warm, cold) << x << " " << y << " " << z;
                EXPECT_EQ(warmPath, coldPath) << x << " " << y << " " << z;
                found += warmFound ? 1 : 0;
                previous = at;
            }
        }
    }
    // About 4700 points are tried; this guards against a run where nearly all of them found
    // nothing and the comparisons meant little.
    EXPECT_GT(found, 1000);
}

// One row of the budget table: settings and a floor box to check, and the first problem expected
// from them.
struct BudgetCase
{
    const char* name;
    NavSettings settings;
    glm::vec3 floorSize;
    glm::vec3 floorScale;
    const char* field;   ///< "" when the scene builds
    const char* message; ///< a part of the problem's message
};

// The pointer to member lets a row change one setting and keep the defaults for the rest.
NavSettings With(float NavSettings::*member, float value)
{
    NavSettings settings;
    settings.*member = value;
    return settings;
}

TEST_F(NavTest, BuildsOnlyWithinTheGridAndMemoryBudgets)
{
    const glm::vec3 floor(12, 0.2f, 12);
    const glm::vec3 one(1.0f);
    const std::vector<BudgetCase> cases = {
        {"defaults", {}, floor, one, "", ""},
        {"cells as wide as the floor", With(&NavSettings::cellSize, 12), floor, one, "", ""},
        {"cells wider than the floor", With(&NavSettings::cellSize, 80), floor, one,
         "navigation.cellSize", "under one cell across"},
        {"cells too small", With(&NavSettings::cellSize, 1e-30f), floor, one, "navigation.cellSize",
         "over the budget of 4194304"},
        {"just within the cell budget", With(&NavSettings::cellSize, 12.0f / 2048), floor, one, "",
         ""},
        {"just over the cell budget", With(&NavSettings::cellSize, 12.0f / 2049), floor, one,
         "navigation.cellSize", "2049 x 2049 cells"},
        {"a floor 1000 m wide",
         {},
         {1000, 0.2f, 1000},
         one,
         "navigation.cellSize",
         "10000 x 10000 cells"},
        {"a collider of 1e30 m", {}, {1e30f, 0.2f, 12}, one, "BoxCollider", "reaches beyond"},
        {"an object scaled by 1e30", {}, floor, {1, 1e30f, 1}, "BoxCollider", "reaches beyond"},
        {"cell height of zero", With(&NavSettings::cellHeight, 0), floor, one,
         "navigation.cellHeight", "must be above 0"},
        {"negative agent height", With(&NavSettings::agentHeight, -1), floor, one,
         "navigation.agentHeight", "must be above 0"},
        {"agent radius of 1e30", With(&NavSettings::agentRadius, 1e30f), floor, one,
         "navigation.agentRadius", "the build takes 0 to 127"},
        {"negative climb", With(&NavSettings::agentMaxClimb, -1), floor, one,
         "navigation.agentMaxClimb", "the build takes 0 to 8191"},
        {"agent taller than a span holds", With(&NavSettings::agentHeight, 1000), floor, one,
         "navigation.agentHeight", "the build takes 3 to 8191"},
        {"edge length beyond an int", With(&NavSettings::edgeMaxLength, 1e30f), floor, one,
         "navigation.edgeMaxLength", "cells"},
        {"region beyond an int", With(&NavSettings::regionMinSize, 1e20f), floor, one,
         "navigation.regionMinSize", "from 0 to 46340 cells across"},
        {"cells too thin for the height", With(&NavSettings::cellHeight, 1e-6f), floor, one,
         "navigation.cellHeight", "cells"},
    };
    for (const BudgetCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene(0, "Budget", false);
        SceneObject& object = scene.CreateObject("Floor");
        object.GetTransform().SetLocalScale(c.floorScale);
        object.AddComponent<BoxCollider>().size = c.floorSize;
        const auto problems = CheckNavBuild(scene, c.settings);
        if (std::string_view(c.field).empty())
        {
            EXPECT_TRUE(problems.empty())
                << problems.front().field << ": " << problems.front().message;
            continue;
        }
        ASSERT_FALSE(problems.empty());
        EXPECT_EQ(problems.front().field, c.field) << problems.front().message;
        EXPECT_EQ(problems.front().object, c.field[0] == 'n' ? nullptr : &object);
        EXPECT_NE(problems.front().message.find(c.message), std::string::npos)
            << problems.front().message;
    }
}

/// Every setting against the range the build takes, at and just beyond each end; the values
/// just inside build a mesh (0.89 cells between detail samples crashed the build once).
TEST_F(NavTest, EverySettingIsRefusedOutsideTheRangeTheBuildTakes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float below09 = std::nextafter(0.9f, 0.0f);
    const struct
    {
        const char* field;
        std::function<void(NavSettings&)> set;
        bool accepted;
    } cases[] = {
        {"detailSampleDistance", [](NavSettings& s) { s.detailSampleDistance = 0.9f; }, true},
        {"detailSampleDistance", [=](NavSettings& s) { s.detailSampleDistance = below09; }, false},
        {"detailSampleDistance", [](NavSettings& s) { s.detailSampleDistance = 0.5f; }, false},
        {"detailSampleDistance", [](NavSettings& s) { s.detailSampleDistance = 0; }, false},
        {"detailSampleDistance", [](NavSettings& s) { s.detailSampleDistance = -1; }, false},
        {"detailSampleDistance", [](NavSettings& s) { s.detailSampleDistance = 1e-30f; }, false},
        {"detailSampleDistance", [=](NavSettings& s) { s.detailSampleDistance = nan; }, false},
        {"detailSampleDistance", [](NavSettings& s) { s.detailSampleDistance = 1e30f; }, true},
        {"detailSampleMaxError", [](NavSettings& s) { s.detailSampleMaxError = 0; }, true},
        {"detailSampleMaxError", [](NavSettings& s) { s.detailSampleMaxError = -0.01f; }, false},
        {"detailSampleMaxError", [=](NavSettings& s) { s.detailSampleMaxError = nan; }, false},
        {"vertsPerPoly", [](NavSettings& s) { s.vertsPerPoly = 3; }, true},
        {"vertsPerPoly", [](NavSettings& s) { s.vertsPerPoly = 6; }, true},
        {"vertsPerPoly", [](NavSettings& s) { s.vertsPerPoly = 2; }, false},
        {"vertsPerPoly", [](NavSettings& s) { s.vertsPerPoly = 7; }, false},
        {"vertsPerPoly", [](NavSettings& s) { s.vertsPerPoly = -6; }, false},
        {"agentMaxSlope", [](NavSettings& s) { s.agentMaxSlope = 0.5f; }, true},
        {"agentMaxSlope", [](NavSettings& s) { s.agentMaxSlope = 89.9f; }, true},
        {"agentMaxSlope", [](NavSettings& s) { s.agentMaxSlope = 90; }, false},
        {"agentMaxSlope", [](NavSettings& s) { s.agentMaxSlope = -1; }, false},
        {"edgeMaxError", [](NavSettings& s) { s.edgeMaxError = 0; }, true},
        {"edgeMaxError", [](NavSettings& s) { s.edgeMaxError = -0.1f; }, false},
        {"edgeMaxLength", [](NavSettings& s) { s.edgeMaxLength = 0; }, true},
        {"edgeMaxLength", [](NavSettings& s) { s.edgeMaxLength = -1; }, false},
        {"regionMinSize", [](NavSettings& s) { s.regionMinSize = 0; }, true},
        {"regionMinSize", [](NavSettings& s) { s.regionMinSize = -1; }, false},
        {"regionMinSize", [=](NavSettings& s) { s.regionMinSize = nan; }, false},
        {"regionMergeSize", [](NavSettings& s) { s.regionMergeSize = 46341; }, false},
        {"regionMergeSize", [=](NavSettings& s) { s.regionMergeSize = nan; }, false},
        {"agentHeight", [](NavSettings& s) { s.agentHeight = 0.3f; }, true},
        {"agentHeight", [](NavSettings& s) { s.agentHeight = 0.2f; }, false},
        {"agentRadius", [](NavSettings& s) { s.agentRadius = 0; }, true},
        {"agentRadius", [](NavSettings& s) { s.agentRadius = -0.1f; }, false},
        {"agentRadius", [=](NavSettings& s) { s.agentRadius = nan; }, false},
        {"agentMaxClimb", [=](NavSettings& s) { s.agentMaxClimb = nan; }, false},
        {"cellSize", [=](NavSettings& s) { s.cellSize = nan; }, false},
        {"cellHeight", [](NavSettings& s) { s.cellHeight = -0.1f; }, false},
    };
    for (const auto& c : cases)
    {
        NavSettings settings;
        c.set(settings);
        SCOPED_TRACE(std::string(c.field) + (c.accepted ? " accepted" : " refused"));
        Scene room(0, "Range", false);
        BuildRoomWithWall(room);
        const auto problems = CheckNavBuild(room, settings);
        if (c.accepted)
        {
            EXPECT_TRUE(problems.empty())
                << problems.front().field << ": " << problems.front().message;
            Nav().SetSettings(settings);
            Load("Room", BuildRoomWithWall);
            EXPECT_TRUE(Nav().HasMesh());
            continue;
        }
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems.front().field, std::string("navigation.") + c.field);
        EXPECT_THAT(problems.front().message,
                    ::testing::AnyOf(HasSubstr("must be"), HasSubstr("the build takes")));
    }
}

TEST_F(NavTest, SceneOverTheBudgetGetsNoMeshAndOneLineSayingWhy)
{
    NavSettings settings;
    settings.cellSize = 80;
    // The settings have to be in place before Load, because the load builds the mesh.
    Nav().SetSettings(settings);
    Load("Tiny Grid", [](Scene& scene) { AddBox(scene, "Floor", {0, -0.1f, 0}, {12, 0.2f, 12}); });
    EXPECT_FALSE(Nav().HasMesh());
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("Navigation of scene \"Tiny Grid\": navigation.cellSize: cells of "
                               "80 m leave the grid"),
              std::string::npos)
        << Errors()[0];
}

} // namespace
