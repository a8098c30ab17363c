/*
 * Checks where enemies are spawned and how spawn points decide whether the camera sees them.
 * Points are children of the spawner object and refresh their visibility flag each frame, so the
 * tests step once before they call SpawnEnemy. The spawner then takes the first unseen point, or
 * the farthest one if all are seen. Spawned enemies are found again by their tag.
 */
#include "enemy/EnemySpawner.h"
#include "enemy/SpawnPointScript.h"

#include "platform/render/Camera.h"
#include "support/EngineFixture.h"

#include <glm/glm.hpp>

using namespace eh;
using namespace eh::test;

namespace
{

/// A main camera at the origin looking along -Z, a spawner and an enemy template.
class EnemySpawnerTest : public EngineFixture
{
protected:
    EnemySpawnerTest()
    {
        camera.tag = "MainCamera";
        camera.AddComponent<Camera>();
        enemyTemplate.tag = "Enemy";
        spawner._enemyPrefab = enemyTemplate;
    }

    // Made a child of the spawner object, since the spawner gathers its points from there; the
    // first test expects to find three after one frame.
    SpawnPointScript& AddPoint(const std::string& name, glm::vec3 position)
    {
        SceneObject& point = spawnerObject.AddChild(name);
        point.GetTransform().SetPosition(position);
        return point.AddComponent<SpawnPointScript>();
    }

    std::vector<SceneObject*> Enemies() { return GetEngine().Scenes().FindAllWithTag("Enemy"); }

    // These initialisers run before the constructor body and in this order: spawner is made from
    // spawnerObject, so it has to stay below it.
    SceneObject& camera = Spawn("Camera");
    // Lives among the templates, not in the scene, so Enemies() does not count it although it
    // carries the same tag.
    SceneObject& enemyTemplate = GetEngine().Scenes().Templates().CreateObject("Enemy");
    SceneObject& spawnerObject = Spawn("Spawner");
    EnemySpawner& spawner = spawnerObject.AddComponent<EnemySpawner>();
};

TEST_F(EnemySpawnerTest, SpawnsAtTheFirstPointTheCameraDoesNotSee)
{
    // The camera looks along -Z, so A is in view while B and C are behind it. B must win as the
    // first unseen point even though C is farther away.
    AddPoint("A", {0, 0, -5});
    AddPoint("B", {0, 0, 5});
    AddPoint("C", {0, 0, 8});
    Step();
    EXPECT_EQ(spawner.enemySpawnPoints.Count(), 3);

    spawner.SpawnEnemy();
    const auto enemies = Enemies();
    ASSERT_EQ(enemies.size(), 1u);
    EXPECT_EQ(enemies[0]->GetTransform().Position(), glm::vec3(0, 0, 5));
    // The enemy is placed unrotated and without a parent, not under the point or the spawner.
    EXPECT_EQ(enemies[0]->GetTransform().Rotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(enemies[0]->Parent(), nullptr);
}

TEST_F(EnemySpawnerTest, EverySpawnPointSeenSpawnsAtTheFarthest)
{
    AddPoint("Ahead", {0, 0, -5});
    // At exactly 90 degrees from the view direction this point still counts as seen. The distances
    // are 5, 9 and 2, so it is also the farthest, and neither the first nor the last in the list.
    AddPoint("FarSide", {9, 0, 0});
    AddPoint("Near", {0, 0, -2});
    Step();
    spawner.SpawnEnemy();
    const auto enemies = Enemies();
    ASSERT_EQ(enemies.size(), 1u);
    EXPECT_EQ(enemies[0]->GetTransform().Position(), glm::vec3(9, 0, 0));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(EnemySpawnerTest, NoSpawnPointsSpawnsNothing)
{
    Step();
    spawner.SpawnEnemy();
    // With an empty list the call returns without an enemy and without logging an error.
    EXPECT_TRUE(Enemies().empty());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(EnemySpawnerTest, SecondSpawnerDoesNotTakeTheSlot)
{
    EnemySpawner& second = Spawn("Spawner2").AddComponent<EnemySpawner>();
    // The fixture's spawner came first and keeps the shared slot; a later one must not replace it.
    EXPECT_EQ(EnemySpawner::_instance.Get(), &spawner);
    EXPECT_NE(EnemySpawner::_instance.Get(), &second);
}

// A point's position and its flag before and after one frame. The earlier flag matters because
// some positions leave it as it was.
struct VisibilityCase
{
    const char* name;
    glm::vec3 position;
    bool flagBefore;
    bool expected;
};

class SpawnPointVisibility : public EnemySpawnerTest,
                             public ::testing::WithParamInterface<VisibilityCase>
{
};

TEST_P(SpawnPointVisibility, AngleAndDistanceDecideTheFlag)
{
    const VisibilityCase& c = GetParam();
    SpawnPointScript& point = AddPoint("P", c.position);
    // Set before the frame runs, so the result shows whether the frame changed the flag or kept
    // it.
    point.isVisible = c.flagBefore;
    Step();
    EXPECT_EQ(point.isVisible, c.expected);
}

// Up to and including 90 degrees from -Z the flag becomes true. Behind the camera it becomes
// false, except very close by: at 0.1 the old value survives, tested with both true and false, and
// at 0.21 it is cleared.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpawnPointVisibility,
    ::testing::Values(VisibilityCase{"InFront", {0, 0, -5}, false, true},
                      VisibilityCase{"BehindFar", {0, 0, 5}, true, false},
                      VisibilityCase{"ExactlyNinetyDegrees", {5, 0, 0}, false, true},
                      VisibilityCase{"CloseBehindKeepsTrue", {0, 0, 0.1f}, true, true},
                      VisibilityCase{"CloseBehindKeepsFalse", {0, 0, 0.1f}, false, false},
                      VisibilityCase{"JustPastTheRadius", {0, 0, 0.21f}, true, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(EnemySpawnerTest, PerFrameTestOverridesTheRendererCallbacks)
{
    SpawnPointScript& behind = AddPoint("Behind", {0, 0, 5});
    // The callback sets the flag at once, but the point is behind the camera, so the next frame's
    // own test clears it again.
    behind.OnBecameVisible();
    EXPECT_TRUE(behind.isVisible);
    Step();
    EXPECT_FALSE(behind.isVisible);
}

} // namespace
