#include "enemy/EnemyScript.h"

#include "enemy/LevelStage.h"

#include "GameTypes.h"
#include "platform/Engine.h"
#include "platform/core/Registry.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/Collider.h"

#include <glm/glm.hpp>
#include <string>

using namespace eh;
using namespace eh::test;

namespace
{

/// A walkable floor, the player at the origin and an enemy `distance` metres ahead of it.
class EnemyScriptTest : public LevelStage
{
protected:
    EnemyScriptTest()
    {
        RegisterAllTypes(); // "startMoving" is a delayed call by name
        // The box is 1 m high and centred at y = -0.5, which puts its top at y = 0, where the
        // player and enemy stand.
        AddBox("Floor", {0.0f, -0.5f, 0.0f}, {30.0f, 1.0f, 30.0f});
        GetEngine().Nav().Build(World());
    }

    void AddBox(const std::string& name, glm::vec3 centre, glm::vec3 size)
    {
        SceneObject& box = Spawn(name);
        box.GetTransform().SetPosition(centre);
        box.AddComponent<BoxCollider>().size = size;
    }

    EnemyScript& SpawnEnemy(float distance, float speed, float stoppingDistance)
    {
        enemy = &Spawn("Enemy");
        // Kept inactive while components are added and fields are set, so that the script becomes
        // active with its speed and stopping distance already in place.
        enemy->SetActive(false);
        enemy->tag = "Enemy";
        enemy->GetTransform().SetPosition({0.0f, 0.0f, -distance});
        animator = &enemy->AddComponent<Animator>();
        agent = &enemy->AddComponent<NavAgent>();
        ownSound = &enemy->AddComponent<AudioSource>();
        EnemyScript& script = enemy->AddComponent<EnemyScript>();
        script.MovSpeed = speed;
        script._stoppingDistance = stoppingDistance;
        enemy->SetActive(true);
        return script;
    }

    // Null until SpawnEnemy runs; a second call would point them at the newer enemy.
    SceneObject* enemy = nullptr;
    Animator* animator = nullptr;
    NavAgent* agent = nullptr;
    AudioSource* ownSound = nullptr;
};

TEST_F(EnemyScriptTest, StandsStillForTwoSecondsThenChases)
{
    SpawnEnemy(8.0f, 2.0f, 1.0f);
    // The script's own settings must have been handed to the agent.
    EXPECT_EQ(agent->speed, 2.0f);
    EXPECT_EQ(agent->stoppingDistance, 1.0f);
    const glm::vec3 start = enemy->GetTransform().Position();

    // Just short of the two-second wait: no destination yet, and the position is exactly
    // unchanged.
    StepSeconds(1.9f);
    EXPECT_FALSE(animator->GetBool("isWalking"));
    EXPECT_FALSE(agent->HasDestination());
    EXPECT_EQ(enemy->GetTransform().Position(), start);

    // Now 3 s in total, so about 1 s of walking at 2 m/s from 8 m away. The 7.5 m limit proves
    // movement while leaving room for a slow start.
    StepSeconds(1.1f);
    EXPECT_TRUE(animator->GetBool("isWalking"));
    EXPECT_TRUE(agent->HasDestination());
    EXPECT_LT(glm::distance(enemy->GetTransform().Position(), player.GetTransform().Position()),
              7.5f);
    EXPECT_FALSE(animator->GetBool("isAttacking"));
}

// A starting distance and whether the enemy should attack from there, given a stopping distance of
// 2 m.
struct RangeCase
{
    const char* name;
    float distance;
    bool attacks;
};

class EnemyAttackRange : public EnemyScriptTest, public ::testing::WithParamInterface<RangeCase>
{
};

TEST_P(EnemyAttackRange, AttacksWithinTheStoppingDistance)
{
    const RangeCase& c = GetParam();
    SpawnEnemy(c.distance, 0.0f, 2.0f); // a standing enemy keeps the distance exact
    EXPECT_FALSE(alarm.IsPlaying());
    // Slightly more than the two-second wait, so the chase has begun and the range has been
    // tested.
    StepSeconds(2.2f);
    EXPECT_TRUE(animator->GetBool("isWalking"));
    EXPECT_EQ(animator->GetBool("isAttacking"), c.attacks);
    // Attacking switches off the enemy's own sound; an enemy out of range keeps it.
    EXPECT_EQ(ownSound->IsEnabled(), !c.attacks);
    EXPECT_EQ(Stopped(alarm.Object()), c.attacks); // stopped although it was silent
}

// The limit itself counts as in range: 2.0 attacks, 2.01 does not.
INSTANTIATE_TEST_SUITE_P(Distances, EnemyAttackRange,
                         ::testing::Values(RangeCase{"AtTheStoppingDistance", 2.0f, true},
                                           RangeCase{"JustOutside", 2.01f, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(EnemyScriptTest, StrikesAPlayerStandingAgainstFurniture)
{
    // A cabinet 0.1 m behind the player, who faces the enemy: the mesh keeps the agent radius away
    // from it, so the path ends short of the player's feet and the agent stops further than its
    // stopping distance from them.
    AddBox("Cabinet", {0.0f, 0.5f, 1.1f}, {2.0f, 1.0f, 2.0f});
    // The mesh from the constructor knows nothing of the cabinet, so it is built again before the
    // enemy is spawned.
    GetEngine().Nav().Build(World());
    SpawnEnemy(8.0f, 3.0f, 1.3f);

    // After the 2 s wait, 4 s at 3 m/s would cover 12 m, ample for the 8 m path.
    StepSeconds(6.0f);

    ASSERT_TRUE(agent->Arrived());
    // Arrived yet still beyond 1.3 m: a test of distance to the player alone would leave the enemy
    // standing here without attacking.
    EXPECT_GT(glm::distance(enemy->GetTransform().Position(), player.GetTransform().Position()),
              1.3f);
    EXPECT_TRUE(animator->GetBool("isAttacking"));
    EXPECT_FALSE(ownSound->IsEnabled());
}

TEST_F(EnemyScriptTest, AttackAnimationEventEndsTheLevel)
{
    EnemyScript& script = SpawnEnemy(5.0f, 0.0f, 1.0f);
    // Calls the handler by name through the registry, as an animation event would. The enemy's
    // speed is 0, so walking plays no part in the result.
    ASSERT_TRUE(Registry::Call(script, "PlayerHit"));
    EXPECT_TRUE(playerAnimator.IsEnabled());
    EXPECT_TRUE(ui.LevelLoosePannel->ActiveSelf());
    EXPECT_EQ(TimesPlayed(scream.Object()), 1);
    EXPECT_EQ(CountLines("Scream Sound Played"), 1);
}

} // namespace
