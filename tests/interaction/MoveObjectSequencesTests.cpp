#include "interaction/InteractionFixture.h"

#include "inventory/InventoryManager.h"
#include "level/LevelManager.h"
#include "player/FirstPersonController.h"

#include "platform/anim/Animator.h"
#include "platform/core/Registry.h"
#include "platform/ui/Widgets.h"

#include <functional>
#include <ostream>

namespace
{
using Kind = MoveObjectController::MoveObjects;
using Probe = MoveObjectControllerProbe;

class SequenceTest : public InteractionLevel
{
protected:
    MoveObjectController& Object(Kind kind = Kind::Picture)
    {
        auto& object = AddInteractable(kind);
        // Lets a frame pass with the object in the level before any sequence starts, so this frame
        // is not counted in a test's own timing.
        Step();
        return object;
    }
    bool Flag(MoveObjectController& c, const std::string& name)
    {
        // The animator is dereferenced unchecked, so the object must carry one.
        return c.GetComponent<eh::Animator>()->GetBool(name);
    }
};

TEST_F(SequenceTest, WrongAnimationSetsTheFlagHalfwayAndCapturesAtTheEnd)
{
    auto& object = Object();
    Probe::WaitAndPlayWrongAnimation(object, 1.0f);
    // With a wait of 1.0 s the totals here are 0.95, 1.05, 1.95 and 2.05 s. The flag therefore
    // turns on at about 1 s and the capture follows one more wait later, at about 2 s.
    StepSeconds(0.95f);
    EXPECT_FALSE(Flag(object, "isOpen_Obj_2"));
    StepSeconds(0.1f);
    EXPECT_TRUE(Flag(object, "isOpen_Obj_2"));
    EXPECT_FALSE(level->isPlayerCaptured);
    StepSeconds(0.9f);
    EXPECT_FALSE(level->isPlayerCaptured);
    StepSeconds(0.1f);
    EXPECT_TRUE(level->isPlayerCaptured);
}

TEST_F(SequenceTest, HidingTheCamerasAlsoHidesOneActivatedAfterTheStart)
{
    auto& object = Object();
    Obj("Cam0").SetActive(true);
    Probe::WaitAndHideOtherCams(object, 1.5f);
    StepSeconds(0.5f);
    // Switched on 0.5 s into a 1.5 s wait. At 1.4 s Cam0 is still on and at 1.6 s all three are
    // off, so the sequence must deal with the cameras as they are when the wait ends, not as they
    // were at the start.
    Obj("Cam2").SetActive(true);
    StepSeconds(0.9f);
    EXPECT_TRUE(Active("Cam0"));
    StepSeconds(0.2f);
    EXPECT_FALSE(Active("Cam0"));
    EXPECT_FALSE(Active("Cam1"));
    EXPECT_FALSE(Active("Cam2"));
}

TEST_F(SequenceTest, TheFocusStepHandsTheViewToTheFocusPointAtOnce)
{
    auto& object = Object();
    eh::SceneObject& point = Spawn("Focus");
    // Placed along +x, so a camera turned to it has a forward of about (1, 0, 0) instead of the -z
    // direction that the next test finds when there is no focus point.
    point.GetTransform().SetPosition({3.0f, 0.0f, 0.0f});
    object.focusPoint = point.GetTransform();
    fps->SetEnabled(true);

    Probe::WaitAndPlayAnimation(object, 0.5f);

    // No time has been stepped since the call: the controller goes off and the camera turns inside
    // the call itself, and only the animator flag waits out the 0.5 s.
    EXPECT_FALSE(fps->IsEnabled());
    const glm::vec3 forward = camera->GetTransform().Forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-4f);
    EXPECT_FALSE(Flag(object, "isOpen_Obj_1"));
}

TEST_F(SequenceTest, WithoutAFocusPointTheViewStaysAndTwoTogglesCancel)
{
    auto& object = Object();
    fps->SetEnabled(true);
    Probe::WaitAndPlayAnimation(object, 0.5f);
    // Both sequences toggle the same flag, at 0.5 s and 0.7 s. At 0.55 s only the first has run
    // and the flag is on; at 0.75 s the second has turned it off again. A step that merely set the
    // flag would leave it on.
    Probe::WaitAndPlayAnimation(object, 0.7f);
    EXPECT_TRUE(fps->IsEnabled());
    fps->SetEnabled(false);
    EXPECT_NEAR(camera->GetTransform().Forward().z, -1.0f, 1e-4f);
    StepSeconds(0.55f);
    EXPECT_TRUE(Flag(object, "isOpen_Obj_1"));
    StepSeconds(0.2f);
    EXPECT_FALSE(Flag(object, "isOpen_Obj_1"));
}

TEST_F(SequenceTest, TheToggleReadsTheFlagNameWhenItRuns)
{
    auto& object = Object();
    Probe::WaitAndPlayAnimation(object, 0.5f);
    // Changed while the sequence is still waiting. The new name gets toggled and the old one stays
    // false, so the name is looked up at the end of the wait rather than copied at the start.
    object.animBoolNameNum = "isOpen_Obj_3";
    StepSeconds(0.6f);
    EXPECT_FALSE(Flag(object, "isOpen_Obj_1"));
    EXPECT_TRUE(Flag(object, "isOpen_Obj_3"));
}

TEST_F(SequenceTest, WrongPanelHideReadsTheKindAfterItsWait)
{
    struct Case
    {
        // Kind the object has when the sequence is started.
        Kind atStart;
        // Kind assigned 0.2 s later, before the panel closes; it alone decides handShown.
        Kind afterWait;
        bool handShown;
    };
    for (const Case& c :
         {Case{Kind::Door, Kind::Magzine, true}, Case{Kind::Magzine, Kind::Door, false}})
    {
        // Loads the level again for each case, because the first case leaves Hand0 shown while the
        // second expects it hidden.
        LoadLevel(1);
        auto& object = Object(c.atStart);
        panel->SetActive(true);
        Probe::WrongOptionPannelHide(object);
        StepSeconds(0.2f);
        object.ObjectType = c.afterWait;
        // The total is now 0.45 s and the panel is still open; the next step makes it 0.55 s,
        // which places the hide at about 0.5 s, well after the kind was changed.
        StepSeconds(0.25f);
        EXPECT_TRUE(panel->ActiveSelf());
        StepSeconds(0.1f);
        EXPECT_FALSE(panel->ActiveSelf());
        EXPECT_EQ(Active("Hand0"), c.handShown);
    }
}

TEST_F(SequenceTest, TheFanSequenceAnimatesThenHidesTheCamera)
{
    auto& object = Object(Kind::Fan);
    Obj("Cam1").SetActive(true);
    Probe::WaitActiveAndDeactiveObjects(object);
    // Totals run 1.45, 1.55, 3.45 and 3.55 s: the secondary animator is enabled at about 1.5 s and
    // Cam1 goes off some 2 s after that.
    StepSeconds(1.45f);
    EXPECT_FALSE(Obj("Secondary").GetComponent<eh::Animator>()->IsEnabled());
    StepSeconds(0.1f);
    EXPECT_TRUE(Obj("Secondary").GetComponent<eh::Animator>()->IsEnabled());
    StepSeconds(1.9f);
    EXPECT_TRUE(Active("Cam1"));
    StepSeconds(0.1f);
    EXPECT_FALSE(Active("Cam1"));
}

TEST_F(SequenceTest, AFailingStepEndsOnlyItsSequence)
{
    auto& object = Object();
    // Leaves a single camera in the list, so the sequence's camera step indexes past the end at
    // about 3.5 s. The animator step at 1.5 s has already taken effect by then, and the separate
    // 3.6 s sequence on the same object must still run after the failure.
    level->OtherCamers = {Obj("Cam0")};
    Probe::WaitAndActiveGameObject(object, Obj("Enable0"), 3.6f);
    Probe::WaitActiveAndDeactiveObjects(object);
    StepSeconds(3.7f);
    EXPECT_TRUE(Obj("Secondary").GetComponent<eh::Animator>()->IsEnabled());
    EXPECT_EQ(CountLines("IndexOutOfRange"), 1);
    EXPECT_TRUE(Active("Enable0"));
}

/// The sequences no operation of the game starts, called by name as a scene would.
struct ByName
{
    const char* op;
    // Argument handed to the operation: empty, a float or a bool, depending on the row.
    eh::OpArg arg;
    // Seconds of running game time until the effect; must exceed 0.05, since the test steps to
    // 0.05 s before it.
    float due;
    // Must hold right after the call, throughout a pause and until just before the due time, so it
    // may only test state that the wait leaves alone.
    std::function<bool(SequenceTest&)> atOnce;
    // Must hold 0.05 s after the due time. Both predicates take the base class because ByNameTest
    // is declared later; the rows cast down, which is valid as only ByNameTest runs them.
    std::function<bool(SequenceTest&)> done;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// ByName. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const ByName& c, std::ostream* os)
{
    *os << c.op;
}

// Gives the table's lambdas, which are not members of the fixture, a public way to the level,
// panel, player and buttons.
class ByNameTest : public SequenceTest, public ::testing::WithParamInterface<ByName>
{
public:
    LevelManager& Level() { return *level; }
    eh::SceneObject& Panel() { return *panel; }
    eh::Button& Button(int child) { return PanelButton(child); }
    bool Open() { return Obj("Object").GetComponent<eh::Animator>()->GetBool("isOpen_Obj_1"); }
    eh::SceneObject& Player() { return *player; }
    eh::SceneObject& Card() { return *Level().ClothCard; }
    /// Failures of this object's own steps (the level state may report its own).
    int OwnErrors()
    {
        int count = 0;
        for (const auto& error : Errors())
        {
            // Adds 1 or 0 per error, so a message containing the name twice still counts once.
            count += error.find("MoveObjectController") != std::string::npos;
        }
        return count;
    }
};

// For a row with no effect to observe: such a row only proves that the name can be called and that
// the object reports no error.
const auto kNothingYet = [](SequenceTest&) { return true; };

const ByName kByName[] = {
    {"waitAndShowWinPannel",
     {},
     0.5f,
     [](SequenceTest& t) { return !static_cast<ByNameTest&>(t).Active("LevelWinPannel"); },
     [](SequenceTest& t) { return static_cast<ByNameTest&>(t).Active("LevelWinPannel"); }},
    {"waitAndActiveWin", 1.0f, 1.0f,
     [](SequenceTest& t) { return !static_cast<ByNameTest&>(t).Level().isTrolleyWin; },
     [](SequenceTest& t) { return static_cast<ByNameTest&>(t).Level().isTrolleyWin; }},
    {"waitAndMakeChild",
     {},
     2.0f,
     [](SequenceTest& t)
     {
         auto& b = static_cast<ByNameTest&>(t);
         return b.Card().Parent() != &b.Player();
     },
     [](SequenceTest& t)
     {
         auto& b = static_cast<ByNameTest&>(t);
         return b.Card().Parent() == &b.Player();
     }},
    {"waitAndOpen",
     {},
     1.5f,
     [](SequenceTest& t)
     {
         auto& b = static_cast<ByNameTest&>(t);
         // The panel and the door camera change inside the call; only the animator flag waits for
         // the 1.5 s.
         return !b.Panel().ActiveSelf() && b.Active("DoorCam") && !b.Open();
     },
     [](SequenceTest& t) { return static_cast<ByNameTest&>(t).Open(); }},
    {"waitAndHideWonky", true, 0.2f,
     [](SequenceTest& t)
     {
         auto& b = static_cast<ByNameTest&>(t);
         return !b.Panel().ActiveSelf() && b.Active("Cam0") && !b.Active("WonkyCode");
     },
     [](SequenceTest& t)
     {
         auto& b = static_cast<ByNameTest&>(t);
         // With true the code object appears and the player stays free; the row below passes false
         // and expects the reverse, with Cam0 going off either way.
         return !b.Active("Cam0") && b.Active("WonkyCode") && !b.Level().isPlayerCaptured;
     }},
    {"waitAndHideWonky", false, 0.2f,
     [](SequenceTest& t)
     {
         auto& b = static_cast<ByNameTest&>(t);
         return !b.Panel().ActiveSelf() && !b.Level().isPlayerCaptured;
     },
     [](SequenceTest& t)
     {
         auto& b = static_cast<ByNameTest&>(t);
         return !b.Active("Cam0") && !b.Active("WonkyCode") && b.Level().isPlayerCaptured;
     }},
    {"waitAndTrue", 1.0f, 1.0f, kNothingYet, kNothingYet},
    {"waitAndPlayGenericFunction", 1.0f, 1.0f,
     [](SequenceTest& t)
     { return static_cast<ByNameTest&>(t).Button(1).RuntimeListenerCount() == 0; },
     [](SequenceTest& t)
     {
         auto& b = static_cast<ByNameTest&>(t);
         return b.Button(1).RuntimeListenerCount() == 1 && b.Level().isFreezeController;
     }},
};

TEST_P(ByNameTest, StartsByNameAndHoldsWhilePaused)
{
    const ByName& c = GetParam();
    auto& object = Object();
    eh::SceneObject& card = Spawn("Card");
    card.AddComponent<eh::Animator>();
    level->ClothCard = card;
    // Opened beforehand, like Cam0 below, so that rows expecting them to go off see a real change.
    panel->SetActive(true);
    Obj("Cam0").SetActive(true);

    ASSERT_TRUE(eh::Registry::Call(object, c.op, c.arg));
    EXPECT_TRUE(c.atOnce(*this));
    eh::GameTime().timeScale = 0.0f;
    // Steps longer than the whole wait with time scaled to zero. For a due time of 1.5 s that is
    // 2.5 s paused, then 1.45 s and 0.1 s running, so any paused time that counted would fire the
    // effect early.
    StepSeconds(c.due + 1.0f);
    EXPECT_TRUE(c.atOnce(*this)) << "while paused";
    eh::GameTime().timeScale = 1.0f;
    StepSeconds(c.due - 0.05f);
    EXPECT_TRUE(c.atOnce(*this)) << "just before " << c.due << " s";
    StepSeconds(0.1f);
    EXPECT_TRUE(c.done(*this));
    EXPECT_EQ(OwnErrors(), 0);
}

std::string ByNameCase(const ::testing::TestParamInfo<ByName>& info)
{
    // The index keeps test names unique, as GoogleTest requires: waitAndHideWonky occurs twice and
    // becomes waitAndHideWonky4 and waitAndHideWonky5.
    return std::string(info.param.op) + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Sequences, ByNameTest, ::testing::ValuesIn(kByName), ByNameCase);

TEST_F(SequenceTest, APausedGameHoldsTheOutcomeSequences)
{
    auto& object = Object();
    panel->SetActive(true);
    Probe::WaitAndPlayAnimation(object, 0.5f);
    Probe::WaitAndPlayShelveAnimation(object, 0.5f);
    Probe::WaitAndActiveGameObject(object, Obj("Enable0"), 0.5f);
    Probe::WaitAndDecativeObject(object, Obj("Hide0"), 0.5f);
    Probe::WaitAndShowloosePannel(object);
    Probe::RightOptionPannelHide(object);
    eh::GameTime().timeScale = 0.0f;
    StepSeconds(5.0f);
    EXPECT_FALSE(Flag(object, "isOpen_Obj_1"));
    EXPECT_FALSE(Flag(object, "isOpen_Obj_2"));
    EXPECT_FALSE(Active("Enable0"));
    EXPECT_TRUE(Active("Hide0"));
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_FALSE(Active("LevelLoosePannel"));
    eh::GameTime().timeScale = 1.0f;
    // Long enough for all six sequences to finish once time runs again; the 5 s spent paused must
    // not have moved any of them.
    StepSeconds(3.1f);
    EXPECT_TRUE(Flag(object, "isOpen_Obj_1"));
    EXPECT_TRUE(Flag(object, "isOpen_Obj_2"));
    EXPECT_TRUE(Active("Enable0"));
    EXPECT_FALSE(Active("Hide0"));
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(Active("LevelLoosePannel"));
}
} // namespace
