/*
 * Plays particle effects on the stepped test engine and checks where their particles go. A test
 * spawns an object, adjusts the effect's fields where it needs to, calls Play, steps the engine
 * and then reads the particle list. Heights are compared in world space, with the floor measured
 * downward from the effect's position.
 */
#include "GameTypes.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleEffect.h"
#include "support/EngineFixture.h"

#include <algorithm>

using namespace eh;
using namespace eh::test;

namespace
{

class ParticleEffectTest : public EngineFixture
{
protected:
    ParticleEffectTest() { RegisterAllTypes(); }

    ParticleEffect& Effect(glm::vec3 at)
    {
        SceneObject& object = Spawn("Effect");
        object.GetTransform().SetPosition(at);
        return object.AddComponent<ParticleEffect>();
    }

    /// The lowest and highest particle seen over `seconds`, frame by frame.
    std::pair<float, float> HeightRange(const ParticleEffect& effect, float seconds)
    {
        // If no particle is ever seen, low stays at 1e9 and would pass the floor check, but high
        // stays at -1e9 and fails the check against the starting height.
        float low = 1e9f, high = -1e9f;
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f)
        {
            Step(1);
            for (const Particle& p : effect.Particles())
            {
                low = std::min(low, p.position.y);
                high = std::max(high, p.position.y);
            }
        }
        return {low, high};
    }
};

struct FloorCase
{
    const char* what;
    float gravity;
    float floor;
    bool loop;
};

TEST_F(ParticleEffectTest, NoParticleSinksBelowItsFloor)
{
    const FloorCase cases[] = {
        {"a flame rising from the hearth", -1.5f, 0.0f, true},
        {"a burst with the old fall", 4.0f, 0.0f, false},
        {"glass shards dropping to the floor below", 9.8f, 0.3f, false},
        {"sparks that loop and fall", 6.0f, 0.1f, true},
    };
    for (const FloorCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        ParticleEffect& effect = Effect({1.0f, 0.5f, -2.0f});
        effect.gravity = c.gravity;
        effect.floor = c.floor;
        effect.loop = c.loop;
        effect.duration = 1.5f;
        effect.Play();
        // Three seconds is twice the duration, so the looping cases are also watched after their
        // first round.
        const auto [low, high] = HeightRange(effect, 3.0f);
        // The floor is a depth below the effect: the shards start at 0.5 with a floor of 0.3, so
        // they may reach 0.2, less a little rounding slack.
        EXPECT_GE(low, 0.5f - c.floor - 1e-4f);
        EXPECT_GT(high, 0.5f);
    }
}

TEST_F(ParticleEffectTest, ShardsComeToRestOnTheFloorSpreadAround)
{
    ParticleEffect& effect = Effect({0.0f, 1.0f, 0.0f});
    effect.gravity = 9.8f;
    effect.floor = 1.0f;
    effect.duration = 3.0f;
    effect.speed = 1.2f;
    effect.Play();
    StepSeconds(2.0f);
    // A copy, so the later comparison is with the positions at 2 s and not with the live list.
    const std::vector<Particle> resting = effect.Particles();
    // The test leaves count alone, so 24 is the default number of particles.
    ASSERT_EQ(resting.size(), 24u);
    float farthest = 0.0f;
    for (const Particle& p : resting)
    {
        EXPECT_FLOAT_EQ(p.position.y, 0.0f);
        farthest = std::max(farthest, glm::length(glm::vec2(p.position.x, p.position.z)));
    }
    EXPECT_GT(farthest, 0.1f) << "they scatter rather than pile up under the origin";
    StepSeconds(0.5f);
    for (size_t i = 0; i < resting.size(); ++i)
        EXPECT_EQ(effect.Particles()[i].position, resting[i].position) << "a resting shard moves";
}

TEST_F(ParticleEffectTest, FlamesRiseAndAreRebornOnANewPath)
{
    ParticleEffect& effect = Effect({0.0f, 0.0f, 0.0f});
    effect.gravity = -1.0f;
    effect.loop = true;
    effect.lifetime = 0.8f;
    effect.speed = 0.3f;
    effect.count = 1;
    effect.Play();
    Step(1);
    const Particle young = effect.Particles().front();
    StepSeconds(0.5f);
    const Particle old = effect.Particles().front();
    EXPECT_GT(old.position.y, young.position.y);
    EXPECT_GT(old.age, young.age);
    EXPECT_LT(old.alpha, 1.0f) << "fades toward the end of its life";

    // One full lifetime of 0.8 s later the single particle is back at the same age, so a different
    // position can only come from a new path.
    StepSeconds(0.8f);
    const Particle reborn = effect.Particles().front();
    EXPECT_NEAR(reborn.age, old.age, 0.05f);
    EXPECT_GT(glm::length(reborn.position - old.position), 1e-3f);
}

TEST_F(ParticleEffectTest, AStoppedEffectHasNoParticles)
{
    ParticleEffect& effect = Effect({0.0f, 0.0f, 0.0f});
    effect.Play();
    Step(1);
    EXPECT_FALSE(effect.Particles().empty());
    // No step follows Stop, so the call itself must empty the list.
    effect.Stop();
    EXPECT_TRUE(effect.Particles().empty());
}

} // namespace
