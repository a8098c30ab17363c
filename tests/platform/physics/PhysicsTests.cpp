#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/TriggerOverlap.h"
#include "support/EngineFixture.h"

#include <functional>
#include <stdexcept>

using namespace eh;
using namespace eh::test;

namespace
{

/// Writes every physics callback it receives as "what other".
struct Recorder : Component
{
    // Kept in order of arrival, so comparing the whole vector also catches duplicates and wrong
    // order.
    std::vector<std::string> events;
    // Only the latest collision is kept. It holds pointers to the other object and collider, so
    // read it while those still exist.
    Collision lastCollision;
    // Overwritten by each touch, so after a move that meets several surfaces it describes the last
    // one reported.
    MoverHit lastTouch;

    void OnTriggerEnter(Collider& other) override
    {
        events.push_back("enter " + other.Object().name);
    }
    void OnTriggerExit(Collider& other) override
    {
        events.push_back("exit " + other.Object().name);
    }
    void OnCollisionEnter(const Collision& collision) override
    {
        lastCollision = collision;
        events.push_back("collide " + collision.object->name);
    }
    void OnMoverTouch(const MoverHit& hit) override
    {
        lastTouch = hit;
        events.push_back("touch " + hit.object->name);
    }
    int Count(const std::string& event) const
    {
        // Matches the whole string, so "enter Zone" does not count an entry into an object named
        // "Zone2".
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }
};

struct Thrower : Component
{
    // Throws on each entry. Placed on an object ahead of a Recorder, it shows whether one failing
    // hook keeps the next component from being called.
    void OnTriggerEnter(Collider&) override { throw std::runtime_error("zone hook failed"); }
};

// Builds scenes from boxes and movers. The helpers return references to components owned by their
// scene objects, so a reference is dead once its object is destroyed.
class PhysicsTest : public EngineFixture
{
protected:
    PhysicsWorld& Physics() { return GetEngine().Physics(); }

    // `size` holds full edge lengths, not half extents: a unit box centred at x = 6 has its near
    // face at x = 5.5. Many expected distances below rest on this.
    BoxCollider& Box(const std::string& name, glm::vec3 centre, glm::vec3 size,
                     bool trigger = false, int layer = 0)
    {
        SceneObject& object = Spawn(name);
        object.layer = layer;
        object.GetTransform().SetPosition(centre);
        auto& box = object.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        // Refresh() comes after both fields are written, so the collider is brought up to date
        // with the final size and trigger flag together.
        box.Refresh();
        return box;
    }
    /// A floor whose top is at y = 0.
    BoxCollider& Floor() { return Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
    // `centre` is the middle of the capsule. With its half height of 0.9, a mover at y = 0.95 has
    // its lowest point 0.05 above a floor at y = 0.
    CharacterMover& Mover(glm::vec3 centre, const std::string& name = "Player")
    {
        SceneObject& object = Spawn(name);
        object.GetTransform().SetPosition(centre);
        return object.AddComponent<CharacterMover>();
    }
    glm::vec3 At(const Component& component) { return component.GetTransform().Position(); }
};

TEST_F(PhysicsTest, LayerNamesResolveAndUnknownNamesAreMinusOne)
{
    Physics().SetLayerName(9, "InteractRaycast");
    EXPECT_EQ(Physics().NameToLayer("InteractRaycast"), 9);
    EXPECT_EQ(Physics().NameToLayer("Default"), 0);
    EXPECT_EQ(Physics().LayerToName(9), "InteractRaycast");
    // Check for -1 before building a mask from the result, because 1u << -1 is undefined.
    EXPECT_EQ(Physics().NameToLayer("NoSuchLayer"), -1);
    EXPECT_EQ(Physics().NameToLayer(""), -1);
}

TEST_F(PhysicsTest, RayHitsNearestSolidOnItsMaskThroughTriggersAndOtherLayers)
{
    Box("Zone", {2, 0, 0}, {1, 1, 1}, true);
    Box("OtherLayer", {4, 0, 0}, {1, 1, 1}, false, 8);
    Box("Near", {6, 0, 0}, {1, 1, 1});
    Box("Far", {8, 0, 0}, {1, 1, 1});
    Box("Behind", {-3, 0, 0}, {1, 1, 1});

    struct Case
    {
        const char* name;
        glm::vec3 origin;
        uint32_t mask;
        float length;
        const char* expected; ///< nullptr: a miss
        float distance;
    };
    const Case cases[] = {
        {"layer 0", {0, 0, 0}, 1u << 0, 100, "Near", 5.5f},
        {"layer 8", {0, 0, 0}, 1u << 8, 100, "OtherLayer", 3.5f},
        {"all layers", {0, 0, 0}, kAllLayers, 100, "OtherLayer", 3.5f},
        {"too short", {0, 0, 0}, 1u << 0, 5.0f, nullptr, 0},       // too short to reach "Near"
        {"starting inside", {6, 0, 0}, 1u << 0, 100, "Far", 1.5f}, // starts inside "Near": not hit
        {"empty layer", {0, 0, 0}, 1u << 3, 100, nullptr, 0},      // nothing on that layer
    };
    for (const Case& c : cases)
    {
        RaycastHit hit;
        const bool found = Physics().Raycast(c.origin, {1, 0, 0}, c.length, c.mask, hit);
        SCOPED_TRACE(c.name);
        ASSERT_EQ(found, c.expected != nullptr);
        if (found)
        {
            EXPECT_EQ(hit.object->name, c.expected);
            EXPECT_EQ(&hit.collider->Object(), hit.object);
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
            EXPECT_NEAR(hit.point.x, c.origin.x + c.distance, 1e-3f);
            EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
        }
    }
}

TEST_F(PhysicsTest, RayIgnoresDisabledAndInactiveCollidersAndSeesMovedOnes)
{
    BoxCollider& disabled = Box("Disabled", {2, 0, 0}, {1, 1, 1});
    BoxCollider& inactive = Box("Inactive", {4, 0, 0}, {1, 1, 1});
    BoxCollider& moving = Box("Moving", {20, 0, 0}, {1, 1, 1});
    disabled.SetEnabled(false);
    inactive.Object().SetActive(false);
    moving.GetTransform().SetPosition({6, 0, 0});
    // Two frames, because the first physics step comes with the second one; by then the moved
    // collider is at x = 6.
    Step(2);

    RaycastHit hit;
    ASSERT_TRUE(Physics().Raycast({0, 0, 0}, {1, 0, 0}, 100, kAllLayers, hit));
    EXPECT_EQ(hit.object->name, "Moving");
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);

    // No frame is stepped between this and the cast: reactivating has to make the collider visible
    // to queries at once. At x = 4 it now hides "Moving" at x = 6.
    inactive.Object().SetActive(true);
    ASSERT_TRUE(Physics().Raycast({0, 0, 0}, {1, 0, 0}, 100, kAllLayers, hit));
    EXPECT_EQ(hit.object->name, "Inactive");
}

TEST_F(PhysicsTest, SphereCastFindsTheGroundBelowAndSkipsTriggers)
{
    Floor();
    // The zone's top is at y = 2.5, so if triggers counted, the sphere would stop after 2 units
    // instead of reaching the floor.
    Box("Zone", {0, 2, 0}, {4, 1, 4}, true);
    RaycastHit hit;
    ASSERT_TRUE(Physics().SphereCast({0, 5, 0}, 0.5f, {0, -1, 0}, 10, kAllLayers, hit));
    EXPECT_EQ(hit.object->name, "Floor");
    // The distance is how far the sphere's centre travels, not how far the surface is: 5 - 0.5 =
    // 4.5. The hit point lies on the floor itself, at y = 0.
    EXPECT_NEAR(hit.distance, 4.5f, 2e-2f);
    EXPECT_NEAR(hit.point.y, 0.0f, 2e-2f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-2f);
    // After 4 units the centre is at y = 1 and the lowest point at 0.5, still short of the floor.
    EXPECT_FALSE(Physics().SphereCast({0, 5, 0}, 0.5f, {0, -1, 0}, 4.0f, kAllLayers, hit));
}

TEST_F(PhysicsTest, MoverIsFoundByQueriesOnItsLayerUntilDisabled)
{
    Physics().SetLayerName(9, "Player");
    CharacterMover& mover = Mover({3, 0, 0});
    // The layer is assigned when the mover already exists, so the cast after the step also shows
    // that a later layer change reaches the queries.
    mover.Object().layer = 9;
    Step(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics().Raycast({0, 0, 0}, {1, 0, 0}, 10, 1u << 9, hit));
    EXPECT_EQ(hit.collider, &mover);
    // The capsule's side faces the ray, so the distance is 3 minus the radius of 0.4.
    EXPECT_NEAR(hit.distance, 2.6f, 1e-2f);
    EXPECT_FALSE(Physics().Raycast({0, 0, 0}, {1, 0, 0}, 10, ~(1u << 9), hit));

    mover.SetEnabled(false);
    EXPECT_FALSE(Physics().Raycast({0, 0, 0}, {1, 0, 0}, 10, kAllLayers, hit));
    // A disabled mover ignores Move() altogether. The position is compared exactly, since not even
    // a small correction may be applied.
    EXPECT_EQ(mover.Move({1, 0, 0}), CollidedNone);
    EXPECT_EQ(At(mover), glm::vec3(3, 0, 0));
}

TEST_F(PhysicsTest, MoverWalkingThroughAZoneEntersAndExitsOnceOnBothSides)
{
    Floor();
    BoxCollider& zone = Box("Zone", {0, 1, 0}, {2, 2, 2}, true);
    // Added before the Recorder on purpose: its exception is raised first, and the Recorder must
    // still hear the same entry.
    zone.Object().AddComponent<Thrower>();
    auto& zoneLog = zone.Object().AddComponent<Recorder>();
    CharacterMover& mover = Mover({-4, 0.95f, 0});
    auto& playerLog = mover.Object().AddComponent<Recorder>();

    for (int frame = 0; frame < 90; ++frame)
    {
        // 90 moves of 0.1 carry the mover from x = -4 to about 5. The zone spans -1 to 1 and the
        // radius is 0.4, so the overlap lasts from about -1.4 to 1.4, many frames in which no
        // second entry may be reported. The small downward part keeps it on the floor.
        mover.Move({0.1f, -0.05f, 0});
        Step(1);
    }
    EXPECT_GT(At(mover).x, 3.0f);
    EXPECT_EQ(zoneLog.events, (std::vector<std::string>{"enter Player", "exit Player"}));
    EXPECT_EQ(playerLog.Count("enter Zone"), 1);
    EXPECT_EQ(playerLog.Count("exit Zone"), 1);
    // The failing hook before the recorder was logged, and the recorder still heard it.
    EXPECT_EQ(CountLines("zone hook failed"), 1);
}

/// Writes the trigger entries its object receives into a journal shared by several objects.
struct EntryJournal : Component
{
    // Not owned. It must be set before the first entry arrives and must outlive the steps that can
    // deliver one.
    std::vector<std::string>* journal = nullptr;
    void OnTriggerEnter(Collider& other) override
    {
        journal->push_back(Object().name + " < " + other.Object().name);
    }
};

// One step's callbacks go out in the scene order of the objects that receive them (depth first:
// a root's children before the next root), whatever order the colliders were made in, and each
// object hears its own in the order the step found them.
TEST_F(PhysicsTest, TriggerEntriesOfOneStepReachTheirObjectsInSceneOrder)
{
    std::vector<std::string> journal;
    // Spawned before "Far" and "Player", so this root and its children come first in scene order
    // even though the children's colliders are made last.
    SceneObject& holder = Spawn("Holder");
    const auto listen = [&](SceneObject& object)
    { object.AddComponent<EntryJournal>().journal = &journal; };
    listen(Box("Far", {0, 1, 0}, {2, 2, 2}, true).Object());
    CharacterMover& mover = Mover({0, 1, 0});
    listen(mover.Object());
    // The names run against the order of creation: "Second" becomes the first child. A journal
    // sorted by name would therefore not match the expected one.
    for (const char* name : {"Second", "First"})
    {
        SceneObject& zone = holder.AddChild(name);
        zone.GetTransform().SetPosition({0, 1, 0});
        auto& box = zone.AddComponent<BoxCollider>();
        box.size = glm::vec3(2);
        box.isTrigger = true;
        box.Refresh();
        listen(zone);
    }
    Step(2); // the first physics step comes with the second frame
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Second < Player", "First < Player", "Far < Player",
                                        "Player < Far", "Player < Second", "Player < First"}));
}

struct SegmentCase
{
    const char* name;
    glm::vec3 a, b;
    float distance; ///< expected, to the box of half extents (1, 1, 1)
};

TEST(SegmentBoxDistance, MatchesTheGeometry)
{
    // The less obvious values: the edge case is nearest at its midpoint (1.5, 1.5, 2), with
    // offsets 0.5, 0.5 and 1 from the box and so a squared distance of 1.5. The diagonal passes
    // (1, 1, 2), exactly 1 above the box's rim. Cases with a equal to b check a segment of zero
    // length, where a division by the length would fail.
    const SegmentCase cases[] = {
        {"through the box", {-3, 0, 0}, {3, 0, 0}, 0.0f},
        {"a point inside", {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, 0.0f},
        {"a point off a face", {3, 0, 0}, {3, 0, 0}, 2.0f},
        {"a point off a corner", {2, 2, 2}, {2, 2, 2}, std::sqrt(3.0f)},
        {"parallel to a face", {-5, 1.5f, 0}, {5, 1.5f, 0}, 0.5f},
        {"past an edge, nearest inside the segment", {3, 0, 2}, {0, 3, 2}, std::sqrt(1.5f)},
        {"along a diagonal that misses a corner", {2, 0, 2}, {0, 2, 2}, 1.0f},
        {"ending short of a face", {5, 0, 0}, {1.25f, 0, 0}, 0.25f},
    };
    for (const SegmentCase& c : cases)
    {
        const float half[3] = {1, 1, 1};
        const float a[3] = {c.a.x, c.a.y, c.a.z};
        const float b[3] = {c.b.x, c.b.y, c.b.z};
        // Starts outside the valid range, so a routine that forgot to write the parameter would
        // fail the check below.
        float t = -1.0f;
        const float squared = physics_internal::SegmentBoxDistanceSquared(a, b, half, t);
        EXPECT_NEAR(std::sqrt(squared), c.distance, 1e-5f) << c.name;
        EXPECT_GE(t, 0.0f) << c.name;
        EXPECT_LE(t, 1.0f) << c.name;
    }
}

struct CastCase
{
    const char* name;
    // In order: capsule radius, full height, starting centre, motion, box half extents, box centre
    // and, where given, the box's rotation.
    physics_internal::BoxCastCase cast;
    bool touches;
};

glm::quat Turned(glm::vec3 degrees)
{
    return math::Euler(degrees);
}

// The mover's sweeps meet boxes through the exact distance; Bullet's general cast is the
// reference they must repeat: whether, where along the motion, and the surface's normal.
TEST(CapsuleBoxCast, AgreesWithTheGeneralConvexCast)
{
    using physics_internal::BoxCastCase;
    const glm::vec3 floorHalf{10.0f, 0.1f, 10.0f};
    // Traced by hand: the first capsule's foot is at 0.91 - 0.9 = 0.01, so it lands after 0.01 of
    // its 0.35 drop. The wall's face is at x = 0.9 and the capsule's side at 0.4, leaving a gap of
    // 0.5: a motion of 1.0 hits halfway, the slanted one at 0.5 / 0.8 = 0.625, and one of 0.3
    // stops short. A capsule that starts deep inside the box must report no hit in either routine.
    const CastCase cases[] = {
        {"stepping down onto a floor it almost touches",
         {0.4f, 1.8f, {0, 0.91f, 0}, {0, -0.35f, 0}, floorHalf, {0, -0.1f, 0}},
         true},
        {"falling from high", {0.4f, 1.8f, {1, 3, 2}, {0, -3, 0}, floorHalf, {0, -0.1f, 0}}, true},
        {"walking square into a wall",
         {0.4f, 1.8f, {0, 1, 0}, {1.0f, 0, 0}, {0.1f, 1.5f, 5}, {1.0f, 1.5f, 0}},
         true},
        {"walking slantwise into a wall",
         {0.4f, 1.8f, {0, 1, 0}, {0.8f, 0, 0.6f}, {0.1f, 1.5f, 5}, {1.0f, 1.5f, 0}},
         true},
        {"grazing a box's vertical edge",
         {0.4f, 1.8f, {0, 1, 0}, {2, 0, 0}, {0.5f, 0.5f, 0.5f}, {1.2f, 0.5f, 0.85f}},
         true},
        {"lifted into a ceiling over its rim",
         {0.4f, 1.8f, {0, 1, 0}, {0, 0.5f, 0}, {0.5f, 0.1f, 0.5f}, {0.7f, 2.15f, 0.6f}},
         true},
        {"into a box turned about the vertical",
         {0.4f,
          1.8f,
          {0, 0.9f, 0},
          {1.5f, 0, 0.2f},
          {0.5f, 0.5f, 0.5f},
          {1.5f, 0.5f, 0},
          Turned({0, 30, 0})},
         true},
        {"onto a tilted ramp",
         {0.4f, 1.8f, {0.3f, 1.5f, 0}, {0, -1, 0}, {1, 0.1f, 1}, {0, 0.2f, 0}, Turned({20, 0, 10})},
         true},
        {"passing beside a box",
         {0.4f, 1.8f, {0, 1, 0}, {1, 0, 0}, {0.5f, 0.5f, 0.5f}, {1, 0.5f, 2}},
         false},
        {"stopping short of a wall",
         {0.4f, 1.8f, {0, 1, 0}, {0.3f, 0, 0}, {0.1f, 1.5f, 5}, {1.0f, 1.5f, 0}},
         false},
        {"moving away from a floor it touches",
         {0.4f, 1.8f, {0, 0.905f, 0}, {0, 0.3f, 0}, floorHalf, {0, -0.1f, 0}},
         false},
        {"sunk into a box, left to the penetration search",
         {0.4f, 1.8f, {0, 0.5f, 0}, {0.2f, 0, 0}, {0.5f, 0.5f, 0.5f}, {0, 0.5f, 0}},
         false},
    };
    for (const CastCase& c : cases)
    {
        physics_internal::BoxCastHit exact;
        physics_internal::BoxCastHit general;
        // The flag picks the routine: true for the exact distance, false for Bullet's general
        // cast. Both get the same input.
        const bool exactHit = physics_internal::CastCapsuleAtBox(c.cast, true, exact);
        const bool generalHit = physics_internal::CastCapsuleAtBox(c.cast, false, general);
        // The written expectation is held against the reference, so two routines that agree on a
        // wrong answer still fail.
        EXPECT_EQ(generalHit, c.touches) << c.name;
        // Fatal, because the comparison below makes sense only when both routines filled in a hit.
        ASSERT_EQ(exactHit, generalHit) << c.name;
        if (!exactHit)
            continue;
        // Fractions are turned into lengths, so the tolerance means the same distance for a short
        // motion as for a long one.
        const float length = glm::length(c.cast.motion);
        EXPECT_NEAR(exact.fraction * length, general.fraction * length, 1e-5f) << c.name;
        // For unit normals a dot product within 1e-5 of 1 allows a deviation of about a quarter of
        // a degree.
        EXPECT_NEAR(glm::dot(exact.normal, general.normal), 1.0f, 1e-5f) << c.name;
    }
}

TEST_F(PhysicsTest, ZoneOverlapIsExactAtItsFacesAndFollowsItsRotation)
{
    Floor();
    // A zone turned 45 degrees: its corner reaches x = sqrt(2) along the world x axis.
    BoxCollider& zone = Box("Zone", {0, 1, 0}, {2, 2, 2}, true);
    // Turned through the transform with no Refresh() after it, so the overlap test has to follow
    // the transform by itself.
    zone.GetTransform().SetRotation(math::Euler({0, 45, 0}));
    auto& zoneLog = zone.Object().AddComponent<Recorder>();
    CharacterMover& mover = Mover({3, 1, 0});
    const float radius = mover.radius;
    const float corner = std::sqrt(2.0f);

    // Inside the zone's unturned bounds, but still outside the turned box.
    mover.GetTransform().SetPosition({corner + radius + 0.05f, 1, 0});
    // The zone's vertical edge points at the mover, so contact begins at sqrt(2) + 0.4, about
    // 1.814. The three positions are 0.05 outside, 0.05 inside and 0.05 outside again; a test on
    // loose bounds would enter too early.
    Step(2);
    EXPECT_TRUE(zoneLog.events.empty());
    mover.GetTransform().SetPosition({corner + radius - 0.05f, 1, 0});
    Step(2);
    EXPECT_EQ(zoneLog.events, (std::vector<std::string>{"enter Player"}));
    mover.GetTransform().SetPosition({corner + radius + 0.05f, 1, 0});
    Step(2);
    EXPECT_EQ(zoneLog.events, (std::vector<std::string>{"enter Player", "exit Player"}));
}

struct Removal
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // Ends the overlap without moving either object, so the exit cannot come from the shapes
    // drifting apart.
    std::function<void(SceneObject& zone, SceneObject& player)> remove;
    std::function<void(SceneObject& zone, SceneObject& player)> restore; ///< empty: gone for good
};

class TriggerRemovalTest : public PhysicsTest, public ::testing::WithParamInterface<Removal>
{
};

// Starts the mover inside the zone, ends the overlap in the way the parameter says and expects one
// exit. Where the removal can be undone, the overlap must then begin again with a fresh entry.
TEST_P(TriggerRemovalTest, AnOverlapThatEndsByRemovalExitsOnceOnBothSides)
{
    Floor();
    BoxCollider& zone = Box("Zone", {0, 1, 0}, {3, 3, 3}, true);
    CharacterMover& mover = Mover({0, 0.95f, 0});
    SceneObject& zoneObject = zone.Object();
    SceneObject& playerObject = mover.Object();
    auto& zoneLog = zoneObject.AddComponent<Recorder>();
    auto& playerLog = playerObject.AddComponent<Recorder>();
    Step(3);
    ASSERT_EQ(playerLog.events, std::vector<std::string>{"enter Zone"});
    ASSERT_EQ(zoneLog.events, std::vector<std::string>{"enter Player"});

    GetParam().remove(zoneObject, playerObject);
    // Far more frames than the exit needs, so that a repeated exit would show up too.
    Step(10);
    EXPECT_EQ(playerLog.events, (std::vector<std::string>{"enter Zone", "exit Zone"}));
    // Also guards `zoneLog`: a destroyed zone takes its Recorder with it, so the reference may be
    // read only when the zone still exists.
    if (GetParam().restore)
    {
        EXPECT_EQ(zoneLog.events, (std::vector<std::string>{"enter Player", "exit Player"}));
        GetParam().restore(zoneObject, playerObject);
        Step(3);
        EXPECT_EQ(playerLog.Count("enter Zone"), 2);
        EXPECT_EQ(playerLog.Count("exit Zone"), 1);
    }
}

// The mover is itself a Collider, which is why GetComponent<Collider>() on the player finds it.
// The nullptr in the last case makes an empty std::function, which tests as false and skips the
// restoring half.
INSTANTIATE_TEST_SUITE_P(
    Removals, TriggerRemovalTest,
    ::testing::Values(
        Removal{"ZoneDeactivated", [](SceneObject& z, SceneObject&) { z.SetActive(false); },
                [](SceneObject& z, SceneObject&) { z.SetActive(true); }},
        Removal{"ZoneColliderDisabled",
                [](SceneObject& z, SceneObject&) { z.GetComponent<Collider>()->SetEnabled(false); },
                [](SceneObject& z, SceneObject&) { z.GetComponent<Collider>()->SetEnabled(true); }},
        Removal{"MoverDisabled",
                [](SceneObject&, SceneObject& p) { p.GetComponent<Collider>()->SetEnabled(false); },
                [](SceneObject&, SceneObject& p) { p.GetComponent<Collider>()->SetEnabled(true); }},
        Removal{"ZoneDestroyed",
                [](SceneObject& z, SceneObject&) { Engine::Get().Scenes().Destroy(z); }, nullptr}),
    [](const ::testing::TestParamInfo<Removal>& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, MoverStandsGroundedOnTheFloorAndReportsTheTouch)
{
    Floor();
    CharacterMover& mover = Mover({0, 1.5f, 0});
    auto& log = mover.Object().AddComponent<Recorder>();

    // The foot starts at 0.6 above the floor, so a drop of 2 must be cut short. No frame is
    // stepped: the flags, the new position and the touch callback all come from this one call.
    const int flags = mover.Move({0, -2.0f, 0});
    EXPECT_EQ(flags, CollidedBelow);
    EXPECT_TRUE(mover.IsGrounded());
    // The mover rests with a gap of its skin width, so its centre is at half the height plus that
    // gap, not at 0.9 exactly.
    EXPECT_NEAR(At(mover).y, 0.9f + mover.skinWidth, 5e-3f);
    EXPECT_EQ(log.events, std::vector<std::string>{"touch Floor"});
    EXPECT_NEAR(log.lastTouch.normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(log.lastTouch.moveDirection.y, -1.0f, 1e-5f);

    // Standing still under gravity keeps it on the floor, not in it.
    for (int i = 0; i < 50; ++i)
    {
        // Unchecked, 50 moves of 0.02 would sink the mover by a whole unit. Each one must report
        // the floor again, or the grounded state would flicker.
        EXPECT_EQ(mover.Move({0, -0.02f, 0}), CollidedBelow);
    }
    EXPECT_NEAR(At(mover).y, 0.9f + mover.skinWidth, 5e-3f);
}

TEST_F(PhysicsTest, MoverSlidesAlongAWallItRunsInto)
{
    Floor();
    Box("Wall", {2.5f, 1, 0}, {1, 2, 20});
    CharacterMover& mover = Mover({0.5f, 0.92f, 0});
    auto& log = mover.Object().AddComponent<Recorder>();
    // Settles the mover onto the floor first, so the slide starts from a grounded state.
    mover.Move({0, -0.1f, 0});

    // The wall's face is at x = 2 and the mover wants to reach 2.5. The blocked part of x is lost
    // while z keeps its full 1.0, and both flags are set because the move presses into the wall
    // and the floor.
    const int flags = mover.Move({2.0f, -0.05f, 1.0f});
    EXPECT_TRUE(flags & CollidedSides);
    EXPECT_TRUE(flags & CollidedBelow);
    EXPECT_NEAR(At(mover).x, 2.0f - mover.radius - mover.skinWidth, 1e-2f);
    EXPECT_NEAR(At(mover).z, 1.0f, 1e-2f);
    EXPECT_EQ(log.Count("touch Wall"), 1);
    EXPECT_NEAR(log.lastTouch.normal.x, 0.0f, 1e-2f); // the floor came last: it set the mover down
}

TEST_F(PhysicsTest, MoverStopsUnderACeiling)
{
    Floor();
    Box("Ceiling", {0, 3, 0}, {10, 1, 10});
    CharacterMover& mover = Mover({0, 0.92f, 0});
    auto& log = mover.Object().AddComponent<Recorder>();

    // The ceiling's underside is at 2.5 and the mover's top starts at 0.92 + 0.9 = 1.82, so only
    // about 0.68 of the 2 units is free. Leaving the floor must clear the grounded state and
    // report no floor touch.
    const int flags = mover.Move({0, 2.0f, 0});
    EXPECT_EQ(flags, CollidedAbove);
    EXPECT_FALSE(mover.IsGrounded());
    EXPECT_NEAR(At(mover).y + 0.9f, 2.5f - mover.skinWidth, 5e-3f);
    EXPECT_EQ(log.events, std::vector<std::string>{"touch Ceiling"});
}

TEST_F(PhysicsTest, MoverClimbsAStepBelowItsOffsetButNotAHigherOne)
{
    Floor();
    struct Case
    {
        float height;
        bool climbs;
    };
    const Case cases[] = {{0.2f, true}, {0.5f, false}};
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.height);
        // The boxes and movers of earlier cases stay in the scene. Steps are 4 deep, so lanes 8
        // apart keep the cases from touching each other.
        const float lane = 8.0f * static_cast<float>(i);
        Box("Step", {3, c.height * 0.5f, lane}, {2, c.height, 4});
        CharacterMover& mover = Mover({0, 0.95f, lane});
        mover.Move({0, -0.1f, 0});
        // The step spans x = 2 to 4, and 40 moves of 0.1 take an unblocked mover to about x = 4,
        // well onto it. A blocked one spends the remaining moves pushing at the face.
        for (int frame = 0; frame < 40; ++frame)
        {
            mover.Move({0.1f, -0.05f, 0});
        }
        if (c.climbs)
        {
            EXPECT_NEAR(At(mover).y, c.height + 0.9f + mover.skinWidth, 2e-2f);
            EXPECT_GT(At(mover).x, 3.0f);
        }
        else
        {
            // Stopped one radius and one skin width before the face at x = 2. The height check
            // below also rules out a mover left hanging partway up.
            EXPECT_NEAR(At(mover).x, 2.0f - mover.radius - mover.skinWidth, 1e-2f);
            EXPECT_LT(At(mover).y, 1.0f);
        }
        EXPECT_TRUE(mover.IsGrounded());
    }
}

TEST_F(PhysicsTest, FallingBodyLandsOnTheFloorAndBothReportTheCollisionOnce)
{
    BoxCollider& floor = Floor();
    auto& floorLog = floor.Object().AddComponent<Recorder>();
    // A zone on the way down, as a thrown item falls into a fireplace's.
    auto& zoneLog = Box("Zone", {0, 1.5f, 0}, {2, 1, 2}, true).Object().AddComponent<Recorder>();
    SceneObject& ball = Spawn("Ball");
    ball.GetTransform().SetPosition({0, 3, 0});
    auto& sphere = ball.AddComponent<SphereCollider>();
    sphere.radius = 0.25f;
    sphere.Refresh();
    ball.AddComponent<RigidBody>();
    auto& ballLog = ball.AddComponent<Recorder>();

    // Free fall covers about 0.44 in 0.3 s, which puts the ball near 2.56: clearly moving, but
    // still above the zone, whose top is at y = 2.
    StepSeconds(0.3f);
    EXPECT_LT(ball.GetTransform().Position().y, 3.0f - 0.3f);
    EXPECT_TRUE(floorLog.events.empty());
    StepSeconds(2.0f);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.25f, 0.03f);
    EXPECT_EQ(ballLog.events,
              (std::vector<std::string>{"enter Zone", "exit Zone", "collide Floor"}));
    EXPECT_EQ(floorLog.events, std::vector<std::string>{"collide Ball"});
    EXPECT_EQ(zoneLog.events, (std::vector<std::string>{"enter Ball", "exit Ball"}));
    EXPECT_EQ(ballLog.lastCollision.collider, &floor);
    // The normal points towards the object that receives the callback, so for the ball it points
    // up out of the floor.
    EXPECT_GT(ballLog.lastCollision.normal.y, 0.9f);
    // Falling 2.75 from rest gives sqrt(2 * 9.81 * 2.75), about 7.3. The value is positive
    // although the ball falls, so it is the other object's velocity relative to the receiver.
    EXPECT_GT(ballLog.lastCollision.relativeVelocity.y, 5.0f); // it hit at about 7 m/s
}

TEST_F(PhysicsTest, BodiesWithoutGravityOrKinematicStayPut)
{
    Floor();
    for (bool kinematic : {false, true})
    {
        SceneObject& object = Spawn(kinematic ? "Kinematic" : "Floating");
        object.GetTransform().SetPosition({kinematic ? 2.0f : -2.0f, 3, 0});
        object.AddComponent<BoxCollider>();
        auto& body = object.AddComponent<RigidBody>();
        // The kinematic body keeps gravity switched on, so only the kinematic flag can hold it up;
        // the floating one relies on the missing gravity alone. Otherwise either would fall
        // visibly within the second.
        body.useGravity = kinematic;
        body.isKinematic = kinematic;
        body.Refresh();
    }
    StepSeconds(1.0f);
    EXPECT_NEAR(World().Find("Floating")->GetTransform().Position().y, 3.0f, 1e-4f);
    EXPECT_NEAR(World().Find("Kinematic")->GetTransform().Position().y, 3.0f, 1e-4f);
}

TEST_F(PhysicsTest, ImpulseSetsABodyMovingAndItsCollidersWithIt)
{
    SceneObject& object = Spawn("Crate");
    object.AddComponent<BoxCollider>();
    auto& body = object.AddComponent<RigidBody>();
    body.mass = 2.0f;
    body.useGravity = false;
    // Must come before the impulse, which is divided by the mass: 4 / 2 gives the velocity of 2
    // expected below, readable before a single step.
    body.Refresh();
    body.AddForce({4, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(body.Velocity().x, 2.0f, 1e-4f);
    StepSeconds(1.0f);
    const float x = object.GetTransform().Position().x;
    EXPECT_NEAR(x, 2.0f, 0.05f);
    RaycastHit hit;
    // Cast straight down at the body's new x, so it hits only if the collider travelled with the
    // transform.
    ASSERT_TRUE(Physics().Raycast({x, 5, 0}, {0, -1, 0}, 10, kAllLayers, hit));
    EXPECT_EQ(hit.object, &object);
}

} // namespace
