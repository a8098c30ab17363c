#include "GameTypes.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneManager.h"
#include "support/EngineFixture.h"
#include "support/SceneCheck.h"

#include <gmock/gmock.h>

using namespace eh;
using namespace eh::test;
using ::testing::ElementsAre;

namespace
{

/// Receives animation events.
class EventProbe : public Component
{
public:
    using Self = EventProbe;
    // Events find their operation by the name registered here, so a method missing from this list
    // could not be called from a clip.
    static void Describe(TypeBuilder<Self>& t) { t.EH_OP(Hit).EH_OP(TakeInt).EH_OP(StopAnimator); }
    void Hit() { calls.push_back("Hit"); }
    void TakeInt(int value) { calls.push_back("int " + std::to_string(value)); }
    // Switches the animator off from inside its own event, while that animator is still being
    // advanced.
    void StopAnimator()
    {
        calls.push_back("StopAnimator");
        GetComponent<Animator>()->SetEnabled(false);
    }

    std::vector<std::string> calls;
};

AnimationEvent Event(float time, std::string function)
{
    AnimationEvent event;
    event.time = time;
    event.function = std::move(function);
    return event;
}

class AnimatorTest : public EngineFixture
{
protected:
    AnimatorTest()
    {
        RegisterAllTypes();
        // The registry outlives the single test while this constructor runs for each one; the
        // static local makes the type register just once.
        static const bool registered = []
        { return &Registry::Get().Add<EventProbe>("EventProbe"); }();
        static_cast<void>(registered);
    }

    /// A cupboard whose door leaf slides 1 m along z in one second when "isOpen_Obj_1" is set,
    /// and back when it is cleared.
    Animator& BuildCupboard()
    {
        cupboard = &Spawn("Cupboard");
        cupboard->SetActive(false); // fields first, as a scene load does
        leaf = &cupboard->AddChild("Door").AddChild("Leaf");
        probe = &cupboard->AddComponent<EventProbe>();
        Animator& animator = cupboard->AddComponent<Animator>();
        AnimationClip open;
        open.name = "Open";
        open.length = 1.0f;
        open.tracks.push_back(
            AnimationTrack{"Door/Leaf", "position", {0.0f, 1.0f}, {{0, 0, 0}, {0, 0, 1}}});
        open.events.push_back(Event(0.5f, "Hit"));
        AnimationClip close = open;
        close.name = "Close";
        close.tracks[0].values = {{0, 0, 1}, {0, 0, 0}};
        close.events.clear();
        animator.clips = {open, close};
        animator.states = {
            {"Closed", "", 1.0f}, {"Opening", "Open", 1.0f}, {"Closing", "Close", 1.0f}};
        animator.parameters = {{"isOpen_Obj_1", false}};
        animator.transitions = {{"Closed", "Opening", "isOpen_Obj_1", true},
                                {"Opening", "Closing", "isOpen_Obj_1", false},
                                {"Closing", "Opening", "isOpen_Obj_1", true}};
        cupboard->SetActive(true);
        return animator;
    }

    float LeafZ() const { return leaf->GetTransform().LocalPosition().z; }

    SceneObject* cupboard = nullptr;
    SceneObject* leaf = nullptr;
    EventProbe* probe = nullptr;
};

TEST_F(AnimatorTest, FlagsDriveTransitionsAndTracksMoveChildren)
{
    Animator& animator = BuildCupboard();
    EXPECT_EQ(animator.CurrentState(), "Closed");
    EXPECT_FALSE(animator.GetBool("isOpen_Obj_1"));
    Step(5);
    EXPECT_EQ(animator.CurrentState(), "Closed");

    animator.SetBool("isOpen_Obj_1", !animator.GetBool("isOpen_Obj_1"));
    Step(30);
    EXPECT_EQ(animator.CurrentState(), "Opening");
    EXPECT_NEAR(LeafZ(), 0.5f, 1e-4f);
    StepSeconds(2.0f);
    EXPECT_FLOAT_EQ(LeafZ(), 1.0f); // held at the end

    animator.SetBool("isOpen_Obj_1", false);
    Step(15);
    EXPECT_EQ(animator.CurrentState(), "Closing");
    EXPECT_NEAR(LeafZ(), 0.75f, 1e-4f);

    // From any state, once the flag is set; not re-entered while it stays set.
    animator.states.push_back({"Broken", "", 1.0f});
    animator.transitions.insert(animator.transitions.begin(),
                                AnimatorTransition{"Any", "Broken", "isBroken", true});
    animator.parameters.push_back({"isBroken", false});
    animator.SetBool("isBroken", true);
    Step();
    EXPECT_EQ(animator.CurrentState(), "Broken");
    Step(10);
    EXPECT_NEAR(animator.StateTime(), 11.0f / 60.0f, 1e-4f);
}

TEST_F(AnimatorTest, ClipEventsCallOperationsByNameOncePerCrossing)
{
    Animator& animator = BuildCupboard();
    // Time 0 counts as crossed when the state is entered. The event stands behind "Hit" in the
    // list but is reached in an earlier frame, so it is called first.
    animator.clips[0].events.push_back(Event(0.0f, "TakeInt"));
    // An argument of 1 makes the event pass its intArgument, hence "int 4".
    animator.clips[0].events.back().argument = 1;
    animator.clips[0].events.back().intArgument = 4;
    animator.SetBool("isOpen_Obj_1", true);
    StepSeconds(3.0f);
    // Three seconds run well past the one-second clip, yet holding the last pose does not fire the
    // events again.
    EXPECT_THAT(probe->calls, ElementsAre("int 4", "Hit"));

    // A looping clip crosses its events once per lap, also on a frame spanning several laps.
    probe->calls.clear();
    animator.clips[0].loop = true;
    animator.Play("Opening");
    StepSeconds(2.25f);
    // 2.25 laps cross time 0 at 0, 1 and 2 s and "Hit" at 0.5 and 1.5 s, five calls in all.
    EXPECT_THAT(probe->calls, ElementsAre("int 4", "Hit", "int 4", "Hit", "int 4"));
    probe->calls.clear();
    animator.Advance(2.0f);
    // One advance from 2.25 to 4.25 s crosses 2.5, 3.0, 3.5 and 4.0, and the calls come in that
    // order although they share a frame.
    EXPECT_THAT(probe->calls, ElementsAre("Hit", "int 4", "Hit", "int 4"));

    // Landing exactly on an event's time fires it then, and not again from there.
    probe->calls.clear();
    animator.clips[0].loop = false;
    animator.Play("Opening");
    // These steps add up without rounding in binary, so the second one lands on 0.5 exactly. The
    // last two run past the end of the clip, to 1.25 and 1.75 s.
    for (float dt : {0.25f, 0.25f, 0.25f, 0.5f, 0.5f})
        animator.Advance(dt);
    EXPECT_THAT(probe->calls, ElementsAre("int 4", "Hit"));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(AnimatorTest, AnEventWithoutAnOperationIsLoggedAndTheNextOneRuns)
{
    Animator& animator = BuildCupboard();
    // The unknown name comes first, so the "Hit" after it proves that a failed event does not end
    // the event handling.
    animator.clips[0].events = {Event(0.2f, "NoSuchOperation"), Event(0.3f, "Hit")};
    animator.SetBool("isOpen_Obj_1", true);
    StepSeconds(1.0f);
    EXPECT_THAT(probe->calls, ElementsAre("Hit"));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(CountLines("Animation event 'NoSuchOperation' on Cupboard"), 1);
}

TEST_F(AnimatorTest, ADisabledAnimatorDoesNotAdvanceButKeepsItsFlags)
{
    Animator& animator = BuildCupboard();
    animator.SetEnabled(false);
    animator.SetBool("isOpen_Obj_1", true);
    StepSeconds(1.0f);
    EXPECT_EQ(animator.CurrentState(), "Closed");
    EXPECT_FLOAT_EQ(LeafZ(), 0.0f);
    EXPECT_TRUE(animator.GetBool("isOpen_Obj_1"));
    EXPECT_TRUE(probe->calls.empty());
    // A disabled animator leaves the system's list altogether, and the cupboard's is the only one
    // in this test.
    EXPECT_EQ(GetEngine().Animation().Count(), 0);

    animator.SetEnabled(true);
    Step(30);
    EXPECT_EQ(animator.CurrentState(), "Opening");
    // The flag set while disabled takes effect now, but the second spent disabled is not made up
    // for: 30 frames give 0.5, not 1.
    EXPECT_NEAR(LeafZ(), 0.5f, 1e-4f);

    cupboard->SetActive(false);
    Step(30);
    // Deactivating the object holds the pose just as disabling the component does.
    EXPECT_NEAR(LeafZ(), 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, AnEventMayDisableItsOwnAnimator)
{
    Animator& animator = BuildCupboard();
    std::vector<Animator*> others;
    // Two bystanders that are advanced along with the cupboard. Removing an animator from the list
    // in the middle of a pass must neither skip them nor advance them twice, which their state
    // times show at the end.
    for (const char* name : {"Fan", "MusicBox"})
    {
        others.push_back(&Spawn(name).AddComponent<Animator>());
        others.back()->states = {{"Idle", "", 1.0f}};
    }
    // The second event is due in the same frame, but its animator is off by then.
    animator.clips[0].events = {Event(0.25f, "StopAnimator"), Event(0.25f, "Hit")};
    animator.SetBool("isOpen_Obj_1", true);
    StepSeconds(1.0f);
    EXPECT_THAT(probe->calls, ElementsAre("StopAnimator"));
    // The leaf stops where the event was crossed, at 0.25; the margin is a little more than one
    // frame's move of 1/60.
    EXPECT_NEAR(LeafZ(), 0.25f, 0.02f);
    EXPECT_EQ(GetEngine().Animation().Count(), 2);
    for (const Animator* other : others)
        EXPECT_NEAR(other->StateTime(), 1.0f, 1e-3f) << other->Object().name;
}

TEST_F(AnimatorTest, PlayRestartsAStateAndRejectsUnknownOnes)
{
    Animator& animator = BuildCupboard();
    // Play enters "Opening" directly, but with the flag clear the transition to "Closing" would
    // take it away again, so the flag has to be set as well.
    animator.SetBool("isOpen_Obj_1", true);
    animator.Play("Opening");
    Step(45);
    EXPECT_NEAR(LeafZ(), 0.75f, 1e-4f);
    animator.Play("Opening");
    Step(6);
    // Six frames from the restart are 0.1 s; without the restart the leaf would be at 0.85. This
    // second run stays short of 0.5 s, so "Hit" was called just once, by the first.
    EXPECT_NEAR(LeafZ(), 0.1f, 1e-4f);
    EXPECT_THAT(probe->calls, ElementsAre("Hit"));

    animator.Play("Flying");
    // An unknown name is logged and leaves the running state as it was.
    EXPECT_EQ(animator.CurrentState(), "Opening");
    EXPECT_EQ(CountLines("has no state 'Flying'"), 1);
}

TEST_F(AnimatorTest, AnUnknownFlagIsReportedOncePerName)
{
    Animator& animator = BuildCupboard();
    animator.SetBool("isOpen_Obj_l", true); // misspelt: a letter l for the digit 1
    animator.SetBool("isOpen_Obj_l", false);
    EXPECT_FALSE(animator.GetBool("isOpne_Obj_1"));
    EXPECT_FALSE(animator.GetBool("isOpne_Obj_1"));
    Step(30);
    EXPECT_EQ(animator.CurrentState(), "Closed") << "the misspelt flag moves nothing";
    EXPECT_EQ(CountLines("Animator on Cupboard has no flag 'isOpen_Obj_l'"), 1);
    EXPECT_EQ(CountLines("Animator on Cupboard has no flag 'isOpne_Obj_1'"), 1);
    EXPECT_EQ(Errors().size(), 2u);
}

TEST_F(AnimatorTest, ASceneFileSetsUpTheWholeStateMachine)
{
    SceneData data = ReadSceneText(R"({"objects": [{"name": "Drawer", "components": [
        {"component": "EventProbe"},
        {"component": "Animator", "defaultState": "Shut",
         "parameters": [{"name": "isOpen_Obj_2"}],
         "states": [{"name": "Shut"}, {"name": "Sliding", "clip": "Slide", "speed": 2}],
         "transitions": [{"from": "Shut", "to": "Sliding", "parameter": "isOpen_Obj_2"}],
         "clips": [{"name": "Slide", "length": 1,
                    "tracks": [{"path": "Box", "property": "rotation", "times": [0, 1],
                                "values": [[0, 0, 0], [0, 90, 0]]}],
                    "events": [{"time": 0.5, "function": "TakeInt", "argument": 1,
                                "intArgument": 9}]}]}],
        "children": [{"name": "Box"}]}]})",
                                   "drawer.json");
    // Stops the test with the first problem's text, so that no scene is installed from data that
    // did not parse.
    ASSERT_TRUE(data.Ok()) << data.problems.front().Text();
    InstallScene(data, World(), GetEngine());
    SceneObject* drawer = World().Find("Drawer");
    ASSERT_TRUE(drawer);
    auto* animator = drawer->GetComponent<Animator>();
    animator->SetBool("isOpen_Obj_2", true);
    StepSeconds(0.25f);
    EXPECT_EQ(animator->CurrentState(), "Sliding");
    // At speed 2, 0.25 s of game time is 0.5 s of clip time, half of the 90 degree turn. That is
    // also the time of the event, which must still be called just once by the end.
    EXPECT_NEAR(drawer->Find("Box")->GetTransform().LocalEulerAngles().y, 45.0f, 1e-3f);
    StepSeconds(1.0f);
    EXPECT_THAT(drawer->GetComponent<EventProbe>()->calls, ElementsAre("int 9"));
}

TEST_F(AnimatorTest, CheckerReportsTracksThatNameNoObjectBelowTheAnimator)
{
    const auto lines = CheckSceneText(R"({
      "objects": [{"name": "Cabinet", "components": [
        {"component": "Animator", "clips": [{"name": "Open", "tracks": [
          {"path": "", "times": [0], "values": [[0, 0, 0]]},
          {"path": "Door", "times": [0], "values": [[0, 0, 0]]},
          {"path": "Door/Knob", "times": [0], "values": [[0, 0, 0]]},
          {"path": "Lid", "times": [0], "values": [[0, 0, 0]]},
          {"path": "Door/Hinge", "times": [0], "values": [[0, 0, 0]]}]}]}],
        "children": [{"name": "Door", "children": [{"name": "Knob"}]}]}],
      "templates": [{"name": "Chest", "components": [
        {"component": "Animator", "clips": [{"name": "Shut", "tracks": [
          {"path": "Cabinet", "times": [0], "values": [[0, 0, 0]]}]}]}]}]})",
                                      "cabinet.json");
    // Paths are resolved from the animator's own object: an empty path is that object, and
    // "Door/Knob" goes down two levels. The chest's "Cabinet" does exist in the scene, but not
    // below the chest, so it is reported too. Each unresolved track gets its own line.
    EXPECT_THAT(lines,
                ElementsAre("cabinet.json: Cabinet: Animator.clips: clip 'Open' track 'Lid' names "
                            "no object below the animator",
                            "cabinet.json: Cabinet: Animator.clips: clip 'Open' track 'Door/Hinge' "
                            "names no object below the animator",
                            "cabinet.json: @templates/Chest: Animator.clips: clip 'Shut' track "
                            "'Cabinet' names no object below the animator"));
}

struct EaseCase
{
    const char* ease;
    float early; ///< where the leaf is 16 frames (0.267 s) into its one-second move
};

TEST_F(AnimatorTest, TracksEaseBetweenTheirKeysAndStillEndOnThem)
{
    // With x = 16/60 = 0.2667 the values are x^3 = 0.0190 for "in", 1 - (1 - x)^3 = 0.6056 for
    // "out" and 4x^3 = 0.0759 for the first half of "inOut". "back" runs ahead faster still, since
    // it overshoots the end before settling on it.
    const EaseCase cases[] = {{"linear", 0.2667f},
                              {"in", 0.0190f},
                              {"out", 0.6056f},
                              {"inOut", 0.0759f},
                              {"back", 0.8496f}};
    for (const EaseCase& c : cases)
    {
        SCOPED_TRACE(c.ease);
        Animator& animator = BuildCupboard();
        animator.clips[0].tracks[0].ease = c.ease;
        animator.SetBool("isOpen_Obj_1", true);
        Step(1); // enters the opening state at time 0
        StepSeconds(0.25f);
        EXPECT_NEAR(LeafZ(), c.early, 0.002f);
        StepSeconds(1.0f);
        // Whatever the curve does on the way, the last key has to be met exactly.
        EXPECT_FLOAT_EQ(LeafZ(), 1.0f);
        // Each case builds a new cupboard and overwrites the fixture's pointers, so the old one is
        // destroyed first and given a frame to go.
        GetEngine().Scenes().Destroy(*cupboard);
        Step(1);
    }
}

TEST_F(AnimatorTest, AStateGoesOnToItsNextWhenItsClipEnds)
{
    Animator& animator = BuildCupboard();
    animator.states[1].next = "Closed"; // opening, then it stands open as "Closed" holds the pose
    // Index 1 is "Opening" to "Closing". Left in place, it would fire as soon as the flag is
    // cleared below, before the clip could end.
    animator.transitions.erase(animator.transitions.begin() + 1); // no way back by the flag
    animator.SetBool("isOpen_Obj_1", true);
    Step(1);
    // Cleared while the clip runs, because a flag still set would send "Closed" straight back to
    // "Opening".
    animator.SetBool("isOpen_Obj_1", false);
    StepSeconds(0.9f);
    EXPECT_EQ(animator.CurrentState(), "Opening");
    // 1 + 54 frames were still within the 60 of the clip; 12 more take it past the end.
    StepSeconds(0.2f);
    EXPECT_EQ(animator.CurrentState(), "Closed");
    EXPECT_EQ(probe->calls, std::vector<std::string>({"Hit"})) << "the clip's event fired first";
}

/// Collects what a type's check reports.
struct Problems : CheckReport
{
    std::vector<std::string> messages;
    void Problem(std::string_view, std::string_view message) override
    {
        messages.emplace_back(message);
    }
};

TEST_F(AnimatorTest, TheCheckerNamesAnUnknownEaseAndAnUnknownNextState)
{
    Animator& animator = BuildCupboard();
    animator.clips[0].tracks[0].ease = "wobble";
    animator.states[1].next = "Ajar";
    Problems problems;
    // The check is reached through the type's registry entry and works on the live component, so
    // no scene text is needed. The state's problem is expected before the track's, although the
    // track was spoiled first.
    Registry::Get().Of<Animator>()->check(animator, problems);
    EXPECT_THAT(problems.messages,
                ElementsAre(::testing::HasSubstr("'Ajar'"), ::testing::HasSubstr("'wobble'")));
}

} // namespace
