#include "platform/core/List.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/scene/Registry.h"
#include "support/EngineFixture.h"

#include <glm/gtc/epsilon.hpp>

using namespace eh;
using namespace eh::test;

namespace
{

/// Records every hook it receives into a shared journal.
class Recorder : public Component
{
public:
    // The journal is held by reference, so several recorders can write to one list and their
    // entries interleave in the order the hooks really ran. The label tells them apart.
    explicit Recorder(std::vector<std::string>& journal, std::string label = "r")
        : journal_(journal), label_(std::move(label))
    {
    }
    void Wake() override { Note("Wake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void PhysicsStep() override { Note("PhysicsStep"); }
    void OnDisable() override { Note("OnDisable"); }

private:
    void Note(const char* hook) { journal_.push_back(label_ + "." + hook); }
    std::vector<std::string>& journal_;
    std::string label_;
};

/// Fails in its per-frame hook by dereferencing an empty reference.
class Dangling : public Component
{
public:
    Ref<SceneObject> target;
    List<Ref<SceneObject>> others;
    int reached = 0;
    bool throughList = false;
    void Update() override
    {
        if (throughList)
            others[0]->SetActive(false);
        target->SetActive(false);
        ++reached;
    }

    using Self = Dangling;
    static void Describe(TypeBuilder<Self>& t)
    {
        t.EH_FIELD(target).Required().EH_FIELD(others).Optional();
    }
};

class Counter : public Component
{
public:
    int updates = 0;
    void Update() override { ++updates; }
};

// Keeps the entries that end with the hook's name, whatever their label, in their original order.
// "Start" picks both "a.Start" and "b.Start".
std::vector<std::string> Only(const std::vector<std::string>& journal, std::string_view hook)
{
    std::vector<std::string> out;
    for (auto& entry : journal)
    {
        if (entry.ends_with(hook))
            out.push_back(entry);
    }
    return out;
}

} // namespace

// Wake and OnEnable run inside AddComponent, before any frame. Start waits for the first frame,
// where all Starts come before the first Update.
TEST_F(EngineFixture, HooksRunInOrderAndStartOnlyOnce)
{
    std::vector<std::string> journal;
    SceneObject& object = Spawn("A");
    object.AddComponent<Recorder>(journal, "a");
    object.AddChild("B").AddComponent<Recorder>(journal, "b");
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Wake", "a.OnEnable", "b.Wake", "b.OnEnable"}));

    journal.clear();
    Step(1);
    // 1/60 s frames: the first physics step comes on the second frame (0.0333 s >= 0.02 s).
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update"}));
    journal.clear();
    // Frames two and three. The carried time reaches 0.0333 s, one step leaves 0.0133 s, and the
    // next frame brings it to 0.03 s for another step. Two steps for two recorders make the 4
    // entries, as do two Updates each.
    Step(2);
    EXPECT_TRUE(Only(journal, "Start").empty());
    EXPECT_EQ(Only(journal, "Update").size(), 4u);
    EXPECT_EQ(Only(journal, "PhysicsStep").size(), 4u);
}

TEST_F(EngineFixture, FiftyPhysicsStepsPerSixtyFrames)
{
    std::vector<std::string> journal;
    Spawn("A").AddComponent<Recorder>(journal);
    // Sixty frames are one second, and 1 s / 0.02 s is 50 steps. This holds only if the time left
    // over after a step carries into the next frame; dropping it would give one step every two
    // frames, 30 in all.
    Step(60);
    EXPECT_EQ(Only(journal, "PhysicsStep").size(), 50u);
}

// Wake depends on the object being active, not on the component being enabled. OnEnable, Start and
// Update need both, so they are held back until SetEnabled(true).
TEST_F(EngineFixture, InactiveObjectWakesOnFirstActivationWithComponentDisabled)
{
    std::vector<std::string> journal;
    SceneObject& object = Spawn("A");
    object.SetActive(false);
    auto& recorder = object.AddComponent<Recorder>(journal);
    recorder.SetEnabled(false);
    Step(1);
    EXPECT_TRUE(journal.empty());

    object.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Wake"}));
    Step(1);
    EXPECT_EQ(journal.size(), 1u) << "a disabled component gets no Start or Update";

    recorder.SetEnabled(true);
    Step(1);
    // Whether a physics step falls in this frame depends on the time carried over from earlier
    // ones, so those entries are taken out before the exact comparison.
    std::erase(journal, "r.PhysicsStep");
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Wake", "r.OnEnable", "r.Start", "r.Update"}));
    object.SetActive(false);
    EXPECT_EQ(journal.back(), "r.OnDisable");
}

TEST_F(EngineFixture, DestroyedComponentSlotReadsEmpty)
{
    SceneObject& object = Spawn("A");
    Ref<Counter> slot = object.AddComponent<Counter>();
    Ref<SceneObject> objectRef = object;
    Ref<Transform> transformRef = object.GetTransform();
    EXPECT_TRUE(slot);
    // Destroy only marks the object. The references stay good until the frame ends, then the
    // component, the object and its transform all read empty together.
    GetEngine().Scenes().Destroy(object);
    EXPECT_TRUE(slot) << "destroying waits for the end of the frame";
    Step(1);
    EXPECT_FALSE(slot);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(transformRef);
    EXPECT_THROW(slot->updates++, MissingReference);

    // A new object may reuse the slot; the old handle still reads empty.
    SceneObject& other = Spawn("B");
    other.AddComponent<Counter>();
    EXPECT_FALSE(slot);
}

TEST_F(EngineFixture, MissingReferenceEndsOnlyThatHook)
{
    SceneObject& object = Spawn("A");
    auto& dangling = object.AddComponent<Dangling>();
    // Spawned after the failing object, so its update shows that the error was caught around a
    // single hook and did not end the frame.
    auto& counter = Spawn("B").AddComponent<Counter>();
    Step(1);
    EXPECT_EQ(dangling.reached, 0) << "the steps after the failure do not happen";
    EXPECT_EQ(counter.updates, 1) << "the next component's hook still runs";
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("MissingReference"), std::string::npos);
    EXPECT_NE(Errors()[0].find("A"), std::string::npos) << "the error names the object";

    Step(1);
    EXPECT_EQ(Errors().size(), 2u) << "the next frame runs the hook afresh";
    // Once the reference is filled the same component runs to its end, and the error count stays
    // at 2: a failure does not switch the component off.
    dangling.target = Spawn("C");
    Step(1);
    EXPECT_EQ(dangling.reached, 1);
    EXPECT_EQ(Errors().size(), 2u);
}

TEST_F(EngineFixture, MissingReferenceNamesTheComponentsField)
{
    static const bool registered = [] { return &Registry::Get().Add<Dangling>("Dangling"); }();
    static_cast<void>(registered);
    SceneObject& object = Spawn("A");
    auto& dangling = object.AddComponent<Dangling>();
    Step(1);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "MissingReference: Dangling.target (SceneObject) is not set or was "
                           "destroyed (in Dangling.Update on A)");

    dangling.others.Add(nullptr);
    dangling.throughList = true;
    Step(1);
    ASSERT_EQ(Errors().size(), 2u);
    EXPECT_NE(Errors()[1].find("Dangling.others (SceneObject)"), std::string::npos) << Errors()[1];
}

TEST(ListTest, IndexOutsideThrows)
{
    List<int> items{1, 2};
    EXPECT_EQ(items[1], 2);
    EXPECT_THROW(items[2], IndexOutOfRange);
    // The index is signed, so -1 is refused as a negative number.
    EXPECT_THROW(items[-1], IndexOutOfRange);
}

TEST_F(EngineFixture, TransformParentingKeepsWorldOrLocal)
{
    SceneObject& parent = Spawn("P");
    parent.GetTransform().SetPosition({1, 0, 0});
    parent.GetTransform().SetRotation(math::Euler({0, 90, 0}));
    SceneObject& child = Spawn("C");
    child.GetTransform().SetPosition({1, 0, -1});

    // True keeps the world position and recomputes the local one; false, used further down, keeps
    // the local numbers and lets the world position move.
    child.SetParent(&parent, true);
    EXPECT_TRUE(
        glm::all(glm::epsilonEqual(child.GetTransform().Position(), glm::vec3(1, 0, -1), 1e-5f)));
    EXPECT_EQ(parent.ChildCount(), 1);

    SceneObject& other = Spawn("O");
    other.GetTransform().SetLocalPosition({0, 0, -2});
    // The local offset (0, 0, -2) becomes (-2, 0, 0) under the parent's yaw, and adding the
    // parent's position (1, 0, 0) gives (-1, 0, 0).
    other.SetParent(&parent, false);
    // Yaw 90 degrees turns local -Z (forward) onto world -X.
    EXPECT_TRUE(
        glm::all(glm::epsilonEqual(other.GetTransform().Position(), glm::vec3(-1, 0, 0), 1e-5f)));
    EXPECT_TRUE(
        glm::all(glm::epsilonEqual(parent.GetTransform().Forward(), glm::vec3(-1, 0, 0), 1e-5f)));
}

TEST_F(EngineFixture, WorldMatrixFollowsEveryChangeAlongTheChain)
{
    SceneObject& grand = Spawn("G");
    SceneObject& parent = grand.AddChild("P");
    SceneObject& child = parent.AddChild("C");
    child.GetTransform().SetLocalPosition({0, 0, -1});
    // Takes the translation column of the world matrix. Reading it between changes matters: a
    // matrix cached by one read and not refreshed after the next change would give a stale
    // position.
    const auto worldPosition = [&] { return glm::vec3(child.GetTransform().LocalToWorld()[3]); };
    EXPECT_EQ(worldPosition(), glm::vec3(0, 0, -1));

    grand.GetTransform().SetPosition({5, 0, 0}); // two links up
    EXPECT_EQ(worldPosition(), glm::vec3(5, 0, -1));
    // The scale doubles the child's offset from -1 to -2 but leaves x at 5, which comes from
    // further up the chain.
    parent.GetTransform().SetLocalScale({2, 2, 2});
    EXPECT_EQ(worldPosition(), glm::vec3(5, 0, -2));

    // A new parent whose chain has seen fewer changes must still refresh the matrix.
    SceneObject& other = Spawn("O");
    other.GetTransform().SetLocalPosition({0, 3, 0});
    child.SetParent(&other, false);
    EXPECT_EQ(worldPosition(), glm::vec3(0, 3, -1));
    EXPECT_EQ(child.GetTransform().Position(), glm::vec3(0, 3, -1));
}

TEST(MathTest, EulerRoundTripsAndRotateTowardsIsBounded)
{
    for (glm::vec3 degrees : {glm::vec3(10, 20, 30), glm::vec3(-45, 170, 5), glm::vec3(80, -90, 0)})
    {
        const glm::quat q = math::Euler(degrees);
        // Different Euler triples can describe the same rotation, so the angle between the two
        // quaternions is compared and not the degrees.
        const glm::quat back = math::Euler(math::ToEuler(q));
        EXPECT_LT(math::Angle(q, back), 0.01f) << degrees.x << " " << degrees.y << " " << degrees.z;
    }
    // glm::quat takes w first, so this is the identity. The target is 90 degrees away: a limit of
    // 30 moves exactly 30, and a limit of 200 stops at the target without passing it.
    const glm::quat from(1, 0, 0, 0);
    const glm::quat to = math::Euler({0, 90, 0});
    EXPECT_NEAR(math::Angle(from, math::RotateTowards(from, to, 30.0f)), 30.0f, 0.01f);
    EXPECT_LT(math::Angle(to, math::RotateTowards(from, to, 200.0f)), 0.01f);
    // A vector this short gives zero and not a unit vector.
    EXPECT_EQ(math::Normalized(glm::vec3(0, 0, 1e-6f)), glm::vec3(0.0f));
    EXPECT_NEAR(math::Angle(glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)), 90.0f, 1e-4f);
}

TEST_F(EngineFixture, LookAtPointsForwardAtTarget)
{
    Transform& transform = Spawn("Cam").GetTransform();
    transform.SetPosition({0, 1, 0});
    // From (0, 1, 0) to (3, 1, 4) is (3, 0, 4), of length 5, hence the forward direction (0.6, 0,
    // 0.8).
    transform.LookAt({3, 1, 4});
    EXPECT_TRUE(glm::all(glm::epsilonEqual(transform.Forward(), glm::vec3(0.6f, 0, 0.8f), 1e-5f)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(transform.Up(), glm::vec3(0, 1, 0), 1e-5f)));
}

// A sink may add or remove sinks while a line is written: the line goes to the sinks there were
// when it began that are still there, and the next line to the sinks there are then.
TEST(LogTest, SinksAddedOrRemovedWhileALineIsWrittenTakeEffectAtOnceForRemovalsAndNextLine)
{
    std::vector<std::string> heard;
    // Declared ahead of the sinks because the first one captures both ids by reference, and they
    // are known only after later AddSink calls return.
    int second = 0;
    int added = 0;
    const int first = Log::AddSink(
        [&](LogKind, std::string_view text)
        {
            heard.push_back("first " + std::string(text));
            if (text == "one")
            {
                // The second sink is removed before its turn, so it never hears "one". The sink
                // added here has to wait for "two".
                Log::RemoveSink(second);
                added = Log::AddSink([&](LogKind, std::string_view line)
                                     { heard.push_back("added " + std::string(line)); });
            }
        });
    second = Log::AddSink([&](LogKind, std::string_view text)
                          { heard.push_back("second " + std::string(text)); });
    const int self = Log::AddSink(
        [&](LogKind, std::string_view text)
        {
            heard.push_back("self " + std::string(text));
            Log::RemoveSink(self);
        });
    Log::Info("one");
    Log::Info("two");
    Log::RemoveSink(first);
    Log::RemoveSink(added);
    // No sink of this test is left by now, so "three" must not appear in the list.
    Log::Info("three");
    EXPECT_EQ(heard, (std::vector<std::string>{"first one", "self one", "first two", "added two"}));
}

TEST_F(EngineFixture, PathNamesEveryParentFromTheRoot)
{
    SceneObject& root = Spawn("House");
    SceneObject& room = root.AddChild("Kitchen");
    SceneObject& drawer = room.AddChild("Drawer 2");
    SceneObject& unnamed = drawer.AddChild("");
    EXPECT_EQ(root.Path(), "House");
    EXPECT_EQ(drawer.Path(), "House/Kitchen/Drawer 2");
    // An empty name still keeps its place in the path, which shows as two slashes in a row.
    EXPECT_EQ(unnamed.AddChild("Key").Path(), "House/Kitchen/Drawer 2//Key");
    std::string line = "Hit ";
    drawer.AppendPath(line);
    EXPECT_EQ(line, "Hit House/Kitchen/Drawer 2");
}
