#include "platform/core/Registry.h"
#include "platform/sequence/Sequence.h"
#include "support/EngineFixture.h"

using namespace eh;
using namespace eh::test;

namespace
{

class Sequencer : public Component
{
public:
    std::vector<std::string> steps;
    Ref<SceneObject> missing;
    int calls = 0;

    // Two equal waits split three marks: a wait of 0.5 gives ":now" at once, ":after" at 0.5 s and
    // ":end" at 1 s. The label is taken by value so that the coroutine keeps its own copy; a
    // reference to the caller's temporary would dangle after the first wait.
    Sequence Steps(std::string label, float wait)
    {
        steps.push_back(label + ":now");
        co_await Wait(wait);
        steps.push_back(label + ":after");
        co_await Wait(wait);
        steps.push_back(label + ":end");
    }
    // Nothing assigns `missing`, so using it raises the error and the last mark stays unwritten.
    Sequence FailAfter(float wait)
    {
        co_await Wait(wait);
        steps.push_back("fail:before");
        missing->SetActive(true);
        steps.push_back("fail:never");
    }
    void Ping() { ++calls; }
    void Add(int amount) { calls += amount; }

    using Self = Sequencer;
    static void Describe(TypeBuilder<Self>& t)
    {
        t.EH_OP(Ping);
        t.EH_OP(Add);
    }
};

class SequenceFixture : public EngineFixture
{
protected:
    SequenceFixture()
    {
        // The registry outlives a single test while the fixture is built anew for each, so the
        // type is added only when it is not there yet.
        if (!Registry::Get().Of<Sequencer>())
            Registry::Get().Add<Sequencer>("Sequencer");
    }
};

} // namespace

TEST_F(SequenceFixture, ImmediateStepsRunInsideTheStartingCall)
{
    auto& sequencer = Spawn("S").AddComponent<Sequencer>();
    sequencer.StartSequence(sequencer.Steps("a", 0.5f));
    EXPECT_EQ(sequencer.steps, (std::vector<std::string>{"a:now"}));
}

TEST_F(SequenceFixture, WaitsCountScaledTimeAndTwoRunTogether)
{
    auto& sequencer = Spawn("S").AddComponent<Sequencer>();
    sequencer.StartSequence(sequencer.Steps("a", 0.5f));
    sequencer.StartSequence(sequencer.Steps("b", 0.25f));
    Step(14); // 0.233 s
    EXPECT_EQ(sequencer.steps.size(), 2u);
    Step(1); // 0.25 s
    EXPECT_EQ(sequencer.steps.back(), "b:after");
    Step(15); // 0.5 s: both are due in one frame and run in start order
    EXPECT_EQ(sequencer.steps,
              (std::vector<std::string>{"a:now", "b:now", "b:after", "a:after", "b:end"}));
}

TEST_F(SequenceFixture, TimeScaleZeroHoldsSequencesAndDelayedCalls)
{
    auto& sequencer = Spawn("S").AddComponent<Sequencer>();
    sequencer.StartSequence(sequencer.Steps("a", 0.5f));
    sequencer.Invoke("Ping", 0.5f);
    GetEngine().time.timeScale = 0.0f;
    StepSeconds(5.0f);
    // The one step is "a:now", written before the scale changed; 5 s of frames at scale 0 bring
    // neither 0.5 s wait any nearer.
    EXPECT_EQ(sequencer.steps.size(), 1u);
    EXPECT_EQ(sequencer.calls, 0);
    GetEngine().time.timeScale = 1.0f;
    StepSeconds(0.5f);
    EXPECT_EQ(sequencer.steps.size(), 2u);
    EXPECT_EQ(sequencer.calls, 1);
}

TEST_F(SequenceFixture, DestroyingTheObjectEndsItsSequences)
{
    SceneObject& object = Spawn("S");
    auto& sequencer = object.AddComponent<Sequencer>();
    auto& survivor = Spawn("T").AddComponent<Sequencer>();
    sequencer.StartSequence(sequencer.Steps("a", 0.5f));
    survivor.StartSequence(survivor.Steps("b", 0.5f));
    // Still pending when the object goes, so the final timer count covers a delayed call as well
    // as a sequence.
    sequencer.Invoke("Ping", 0.1f);
    GetEngine().Scenes().Destroy(object);
    StepSeconds(1.0f);
    EXPECT_EQ(survivor.steps.size(), 3u);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(GetEngine().timers.Count(), 0u);
}

TEST_F(SequenceFixture, AFailureEndsOnlyThatSequence)
{
    auto& sequencer = Spawn("S").AddComponent<Sequencer>();
    sequencer.StartSequence(sequencer.FailAfter(0.1f));
    sequencer.StartSequence(sequencer.Steps("a", 0.2f));
    StepSeconds(0.5f);
    // The failure comes at 0.1 s, between the marks of the other sequence at 0 s, 0.2 s and 0.4 s.
    EXPECT_EQ(sequencer.steps,
              (std::vector<std::string>{"a:now", "fail:before", "a:after", "a:end"}));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("MissingReference"), std::string::npos);
}

TEST_F(SequenceFixture, DelayedCallsByNameWithArgumentsAndUnknownNames)
{
    auto& sequencer = Spawn("S").AddComponent<Sequencer>();
    sequencer.Invoke("Ping", 1.5f);
    StepSeconds(1.45f);
    EXPECT_EQ(sequencer.calls, 0);
    StepSeconds(0.05f);
    EXPECT_EQ(sequencer.calls, 1);

    EXPECT_TRUE(Registry::Call(sequencer, "Add", 5));
    EXPECT_EQ(sequencer.calls, 6);
    // A wrong argument type and an unknown name are both refused, and each logs one error, hence
    // the count of 2.
    EXPECT_FALSE(Registry::Call(sequencer, "Add", std::string("five")));
    EXPECT_FALSE(Registry::Call(sequencer, "Missing"));
    EXPECT_EQ(Errors().size(), 2u);
}
