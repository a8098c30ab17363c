/*
 * Checks the one component that serves as music box, fan, bulb, door and feeding bottle, depending
 * on its ObjectType. Make creates an object of the wanted kind, and the test fills in the fields
 * that kind uses. Timed kinds are observed by stepping the engine, while bulbs and doors are
 * driven by calling their collision or trigger handler directly. Results show in transforms,
 * animators, the level and inventory state, panels and logged lines.
 */
#include "enemy/GenericObjects.h"

#include "enemy/LevelStage.h"

#include "platform/physics/Collider.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/SceneManager.h"

#include <glm/glm.hpp>

using namespace eh;
using namespace eh::test;

namespace
{

using Kind = GenericObjects::GenericObjectTypes;

/// Degrees the object has turned about its vertical axis from facing -Z (0 to 360).
float YawOf(const SceneObject& object)
{
    const glm::vec3 forward = object.GetTransform().Forward();
    // Facing -Z, (0, 0, -1), gives atan2(0, 1) = 0; facing -X gives atan2(1, 0) = 90. Turns past
    // 180 come out negative and are lifted by 360 on the next line, so -90 reads as 270.
    const float degrees = glm::degrees(std::atan2(-forward.x, -forward.z));
    return degrees < 0.0f ? degrees + 360.0f : degrees;
}

class GenericObjectsTest : public LevelStage
{
protected:
    GenericObjects& Make(Kind kind, const std::string& name = "Thing")
    {
        SceneObject& object = Spawn(name);
        GenericObjects& generic = object.AddComponent<GenericObjects>();
        // Set after the component is added and before the next frame, so the first update already
        // sees the wanted kind.
        generic.ObjectType = kind;
        return generic;
    }
};

TEST_F(GenericObjectsTest, MusicBoxTurnsUntilWoundDownThenCapturesOnce)
{
    GenericObjects& box = Make(Kind::MusicBox, "MusicBox");
    SceneObject& crank = box.Object().AddChild("Crank");
    box.objectToMove = crank;
    // 20 degrees per second for 3 s: the crank should stop at 60 degrees.
    box.musicBoxSpeed = 20.0f;
    box.MusicBoxWindTime = 3.0f;

    // Still wound: 2.5 s at 20 degrees per second is 50 degrees, and nothing has been logged.
    StepSeconds(2.5f);
    EXPECT_NEAR(YawOf(crank), 50.0f, 1.0f);
    EXPECT_EQ(CountLines("working"), 0);

    // 3.5 s in total, past the wind time, so the angle stays near 60 instead of reaching 70.
    StepSeconds(1.0f);
    const float stoppedAt = YawOf(crank);
    EXPECT_NEAR(stoppedAt, 60.0f, 1.0f);
    // The line is logged as an error, and comparing the whole list also shows that nothing else
    // was logged, even with no spawn point to use.
    EXPECT_EQ(Errors(), std::vector<std::string>{"working"});
    EXPECT_TRUE(level.isPlayerCaptured); // the capture goes on without a spawn point
    EXPECT_TRUE(GetEngine().Scenes().FindAllWithTag("Enemy").empty());

    // Three more seconds must neither repeat the capture line nor move the crank, which is
    // compared exactly.
    StepSeconds(3.0f);
    EXPECT_EQ(CountLines("working"), 1);
    EXPECT_EQ(YawOf(crank), stoppedAt);
}

TEST_F(GenericObjectsTest, DisabledMusicBoxNeverCountsDown)
{
    GenericObjects& box = Make(Kind::MusicBox, "MusicBox");
    box.objectToMove = box.Object().AddChild("Crank");
    box.MusicBoxWindTime = 1.0f;
    // Disabled before any frame runs, so the wind time must stay exactly 1 although 2 s pass.
    box.SetEnabled(false);
    StepSeconds(2.0f);
    EXPECT_EQ(box.MusicBoxWindTime, 1.0f);
    EXPECT_FALSE(level.isPlayerCaptured);
}

TEST_F(GenericObjectsTest, FanTurnsAtItsSpeed)
{
    GenericObjects& fan = Make(Kind::fan, "Fan");
    fan.Speed = 50.0f;
    StepSeconds(1.0f);
    EXPECT_NEAR(YawOf(fan.Object()), 50.0f, 0.5f);
}

// A landing: the kind of object, the tag of what it hits and whether it should break.
struct BulbCase
{
    const char* name;
    Kind kind;
    const char* otherTag;
    bool breaks;
};

class BulbLanding : public GenericObjectsTest, public ::testing::WithParamInterface<BulbCase>
{
};

TEST_P(BulbLanding, OnlyABulbHittingTheFloorBreaks)
{
    const BulbCase& c = GetParam();
    SceneObject& effectTemplate = GetEngine().Scenes().Templates().CreateObject("Sparks");
    // The tag is carried over to spawned copies, which is how the test finds them in the scene.
    effectTemplate.tag = "Effect";
    effects.EffectList.Add(effectTemplate);

    GenericObjects& bulb = Make(c.kind, "Bulb");
    bulb.Object().GetTransform().SetPosition({1.0f, 0.2f, -2.0f});
    // Turned on purpose: the effect must appear at the bulb's position but with no rotation, so a
    // copied rotation would be noticed.
    bulb.Object().GetTransform().SetRotation(math::Euler({10.0f, 20.0f, 30.0f}));
    SceneObject& other = Spawn("Other");
    other.tag = c.otherTag;
    Collision hit;
    hit.object = &other;
    // Calls the handler with a hand-made collision, so no physics contact is needed. The Step
    // after it lets the removal of the bulb take effect before the scene is searched.
    bulb.OnCollisionEnter(hit);
    Step();

    const auto sparks = GetEngine().Scenes().FindAllWithTag("Effect");
    ASSERT_EQ(sparks.size(), c.breaks ? 1u : 0u);
    EXPECT_EQ(World().Find("Bulb") == nullptr, c.breaks);
    if (c.breaks)
    {
        EXPECT_EQ(sparks[0]->GetTransform().Position(), glm::vec3(1.0f, 0.2f, -2.0f));
        EXPECT_EQ(sparks[0]->GetTransform().Rotation(), glm::quat(1, 0, 0, 0));
    }
}

// The two cases that do not break each change one condition: another surface, or another kind of
// object.
INSTANTIATE_TEST_SUITE_P(Landings, BulbLanding,
                         ::testing::Values(BulbCase{"BulbOnFloor", Kind::bulb, "Floor", true},
                                           BulbCase{"BulbOnTable", Kind::bulb, "Table", false},
                                           BulbCase{"FanOnFloor", Kind::fan, "Floor", false}),
                         [](const auto& info) { return info.param.name; });

// The level flag a door waits for: HasKey for Key, hasCutter for Cutter.
enum class Needs
{
    Nothing,
    Key,
    Cutter
};

// A kind of door, the condition it needs and what else changes when it opens.
struct DoorCase
{
    const char* name;
    Kind kind;
    Needs needs;
    int handItem;     ///< UseableItems entry hidden on opening, -1 for none
    bool showsCamera; ///< OtherCamers[2] shown on opening
};

class DoorEntry : public GenericObjectsTest, public ::testing::WithParamInterface<DoorCase>
{
protected:
    void Enter(GenericObjects& door, SceneObject& visitor)
    {
        // Stands in for the physics trigger. The visitor must already have a collider, since the
        // pointer is dereferenced unchecked.
        door.OnTriggerEnter(*visitor.GetComponent<Collider>());
    }
};

TEST_P(DoorEntry, OpensOnlyOnAnEntryAfterItsConditionHolds)
{
    const DoorCase& c = GetParam();
    GenericObjects& door = Make(c.kind, "Door");
    Animator& doorAnimator = door.Object().AddComponent<Animator>();
    // A closed door is one whose animator is disabled, and opening it means enabling that
    // animator.
    doorAnimator.SetEnabled(false);
    player.AddComponent<BoxCollider>().isTrigger = false;
    SceneObject& cat = Spawn("Cat");
    cat.AddComponent<BoxCollider>();

    // The closed state: animator off, both hand items shown, the extra camera hidden. It is
    // checked again after each entry that must not open the door.
    auto untouched = [&]
    {
        EXPECT_FALSE(doorAnimator.IsEnabled());
        EXPECT_TRUE(inventory.UseableItems[0]->ActiveSelf());
        EXPECT_TRUE(inventory.UseableItems[1]->ActiveSelf());
        EXPECT_FALSE(level.OtherCamers[2]->ActiveSelf());
    };

    // Something other than the player enters first, which must not open even the kind that has no
    // condition.
    Enter(door, cat);
    untouched();
    if (c.needs != Needs::Nothing)
    {
        // The player enters without the key or cutter. The flag is then set and a frame runs with
        // nobody entering, so the door has to wait for the next entry.
        Enter(door, player);
        untouched();
        (c.needs == Needs::Key ? level.HasKey : level.hasCutter) = true;
        Step();
        untouched(); // the condition alone opens nothing
    }

    Enter(door, player);
    EXPECT_TRUE(doorAnimator.IsEnabled());
    for (int i = 0; i < 2; ++i)
    {
        // Just the named item is hidden. With handItem 0, item 0 is off and item 1 stays on; with
        // -1 neither index matches and both stay on.
        EXPECT_EQ(inventory.UseableItems[i]->ActiveSelf(), i != c.handItem) << "hand item " << i;
    }
    EXPECT_EQ(level.OtherCamers[2]->ActiveSelf(), c.showsCamera);
    EXPECT_TRUE(Errors().empty());
}

// Cuboard opens for the player at once. Door and Door2 both need the key but hide different hand
// items, and DoorL2 needs the cutter and leaves the camera hidden.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DoorEntry,
    ::testing::Values(DoorCase{"Cuboard", Kind::Cuboard, Needs::Nothing, -1, false},
                      DoorCase{"Door", Kind::Door, Needs::Key, 1, true},
                      DoorCase{"Door2", Kind::Door2, Needs::Key, 0, true},
                      DoorCase{"DoorL2", Kind::DoorL2, Needs::Cutter, 0, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(GenericObjectsTest, FeedingAndPanelActions)
{
    GenericObjects& bottle = Make(Kind::FeedingBottle, "Bottle");
    SceneObject& effect = Spawn("Milk");
    ParticleEffect& particles = effect.AddComponent<ParticleEffect>();
    // Without playing on awake, the particles can be seen to start because of TurnOnFeedingEffect;
    // looping keeps them from running out by themselves.
    particles.playOnAwake = false;
    particles.loop = true;
    effect.SetActive(false);
    bottle.FeedingEffect = effect;
    bottle.ObjToenable = Spawn("Hidden");
    bottle.ObjToenable->SetActive(false);
    StepSeconds(1.0f);
    EXPECT_FALSE(effect.ActiveSelf()); // a feeding bottle does nothing by itself

    bottle.TurnOnFeedingEffect();
    EXPECT_TRUE(effect.ActiveSelf());
    EXPECT_TRUE(particles.IsPlaying());
    // Turning the effect off must both hide the object and stop the particles.
    bottle.TurnOffFeedingEffect();
    EXPECT_FALSE(effect.ActiveSelf());
    EXPECT_FALSE(particles.IsPlaying());

    // The remaining actions are called directly, one after another on the same bottle; each check
    // looks at the one object, panel or sound that its action should affect.
    bottle.EnableObject();
    EXPECT_TRUE(bottle.ObjToenable->ActiveSelf());
    bottle.PlayerWin();
    EXPECT_TRUE(ui.LevelWinPannel->ActiveSelf());
    bottle.ShowLoosePannel();
    EXPECT_TRUE(ui.LevelLoosePannel->ActiveSelf());
    bottle.PlayCuboardSound();
    EXPECT_EQ(TimesPlayed(audio.CuboardOpenSound->Object()), 1);
}

} // namespace
