#include "interaction/InteractionFixture.h"

#include "enemy/GenericObjects.h"
#include "inventory/InventoryManager.h"
#include "level/LevelManager.h"
#include "level/ScenarioManager.h"
#include "player/FirstPersonController.h"

#include "platform/anim/Animator.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <vector>

namespace
{
using Kind = MoveObjectController::MoveObjects;
using Scenario = ScenarioManager::Scenario;

// Declared ahead because an Expect takes the fixture as argument, while the fixture takes its
// parameter type from OutcomeCase, which holds Expects.
class OutcomeTest;

/// Something that holds `at` seconds after the press.
struct Expect
{
    // Seconds since the press. Zero is checked before a frame has run, so it covers what the press
    // does on the spot.
    float at;
    std::string what;
    std::function<bool(OutcomeTest&)> holds;
};
using Expects = std::vector<Expect>;

// Distance kept from a switching time on both sides. StepUntil can overshoot by up to a frame, and
// 0.05 s is three frames of 1/60 s, so the check before the switch still lands before it.
constexpr float kMargin = 0.05f;
// A marker and not a time. It is tested with ==, which is exact because rows copy this very
// constant.
constexpr float kNever = -1.0f;
constexpr float kAtOnce = 0.0f;

// One press and its consequences. A row needs no entries for the panel or the capture in expects,
// because CommonExpects adds them from right and captureAt.
struct OutcomeCase
{
    const char* name;
    Kind kind;
    bool right;
    Scenario before;
    Scenario after;
    int stepAfter; // the step counter starts at 1
    float captureAt;
    Expects expects;
    // Runs after the test has set its own starting state, so a row can override that, and before
    // the log is cleared and the option pressed.
    std::function<void(OutcomeTest&)> setup = nullptr;
    // True for an outcome after which isScenarioPlayed stays false, as with the cabinet that turns
    // into a selection and has to offer again.
    bool staysLive = false;
};

// GoogleTest finds this by its name and uses it to print the parameter; without it a failure would
// show the bytes of the struct.
void PrintTo(const OutcomeCase& c, std::ostream* os)
{
    *os << (c.right ? "right " : "wrong ") << c.name;
}

class OutcomeTest : public InteractionLevel, public ::testing::WithParamInterface<OutcomeCase>
{
public:
    // Set by the test body before the first predicate runs. Public, since the predicates are
    // lambdas outside the class.
    MoveObjectController* controller = nullptr;
    double pressedAt = 0.0;

    bool Flag(const std::string& name)
    {
        return controller->Object().GetComponent<eh::Animator>()->GetBool(name);
    }
    bool AnimatorOn(const std::string& object)
    {
        return Obj(object).GetComponent<eh::Animator>()->IsEnabled();
    }
    void StepUntil(float secondsAfterPress)
    {
        // Counts from the press and not from the last call. A time already reached runs no frame,
        // so several checks can share one moment.
        while (eh::GameTime().time - pressedAt < secondsAfterPress)
        {
            Step();
        }
    }
    LevelManager& Level() { return *level; }
};

Expect At(float at, std::string what, std::function<bool(OutcomeTest&)> holds)
{
    return {at, std::move(what), std::move(holds)};
}

Expect IsActive(const std::string& name, float at, bool active)
{
    // Copies name and active into the predicate, which runs long after the arguments of this call
    // are gone.
    return At(at, name + (active ? " active" : " inactive"),
              [=](OutcomeTest& t) { return t.Active(name) == active; });
}

/// `name` switches to `active` at `at` seconds, not before.
Expects Switches(const std::string& name, float at, bool active)
{
    // Two checks pin the moment down: a switch at 1.7 s must still be undone at 1.65 s and done at
    // 1.75 s. A change made by the press itself needs IsActive at 0, since there is no time before
    // it to look at.
    return {IsActive(name, at - kMargin, !active), IsActive(name, at + kMargin, active)};
}

Expect FlagIs(const std::string& flag, float at, bool value)
{
    return At(at, flag + (value ? " set" : " clear"),
              [=](OutcomeTest& t) { return t.Flag(flag) == value; });
}

Expects FlagSwitches(const std::string& flag, float at)
{
    return {FlagIs(flag, at - kMargin, false), FlagIs(flag, at + kMargin, true)};
}

Expect SlotHolds(int slot, const std::string& item)
{
    return At(0.0f, "slot " + std::to_string(slot) + " holds " + item,
              [=](OutcomeTest& t) { return t.InSlot(slot) == &t.Obj(item); });
}

Expect RemovedOnce()
{
    // Counts a log line, which works because the log is cleared right before the press. A second
    // removal fails as well as none.
    return At(0.0f, "one slot emptied",
              [](OutcomeTest& t) { return t.CountLines("removing at inventory") == 1; });
}

Expect SoundPlayed(const std::string& source)
{
    return At(0.0f, source + " played", [=](OutcomeTest& t) { return t.Played(source) == 1; });
}

Expect OwnColliderOn(bool enabled)
{
    return At(0.0f, enabled ? "collider on" : "collider off",
              [=](OutcomeTest& t)
              { return t.controller->GetComponent<eh::BoxCollider>()->IsEnabled() == enabled; });
}

Expects operator+(Expects a, const Expects& b)
{
    // The left side arrives as a copy, so it can be extended and returned. There is no overload
    // for two single Expect values; a row therefore starts with a braced Expects or with one of
    // the switching helpers.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Expects operator+(Expects a, const Expect& b)
{
    a.push_back(b);
    return a;
}

// Flag names for part numbers 1 and 2. They stand above the tables because globals in one source
// file are initialised in order of definition, and the rows copy these strings.
const std::string kOpen = "isOpen_Obj_1";
const std::string kSecondOpen = "isOpen_Obj_2";

// Builds a setup step. It can put an object into the opposite of the expected state, since a check
// on an object already in its final state would prove nothing.
auto Activate(std::vector<std::string> names, bool active = true)
{
    return [=](OutcomeTest& t)
    {
        for (const auto& name : names)
        {
            t.Obj(name).SetActive(active);
        }
    };
}

// clang-format off
const OutcomeCase kRightCases[] = {
    {"DoorWithKey", Kind::Door, true, Scenario::noScenario, Scenario::noScenario, 1, kNever,
     Expects{IsActive("Hand2", 0, false)} + FlagSwitches(kOpen, 0.5f),
     [](OutcomeTest& t) { t.Level().HasKey = true; t.Obj("Hand2").SetActive(true); }},
    {"DoorWithoutKey", Kind::Door, true, Scenario::noScenario, Scenario::noScenario, 1, kNever,
     Expects{IsActive("Hand2", 1.0f, true), FlagIs(kOpen, 1.0f, false)}, Activate({"Hand2"})},
    {"Cuboard", Kind::Cuboard, true, Scenario::noScenario, Scenario::noScenario, 1, kNever,
     Expects{FlagIs(kOpen, 1.0f, false)}},
    {"Chair", Kind::Chair, true, Scenario::noScenario, Scenario::Scenario2, 2, kNever,
     FlagSwitches(kOpen, 0.15f) + SlotHolds(0, "Secondary") + Switches("Third", 2.0f, true),
     Activate({"Third"}, false)},
    {"Aquarium", Kind::Aquarium, true, Scenario::noScenario, Scenario::noScenario, 2, kNever,
     Expects{IsActive("Enable0", 0, true)} + FlagSwitches(kOpen, 1.0f) +
         Switches("Enable1", 1.7f, true)},
    {"Magzine", Kind::Magzine, true, Scenario::noScenario, Scenario::Scenario1, 2, kNever,
     Switches("NewBook", 1.0f, true) + Switches("NewBook", 4.5f, false) + SoundPlayed("Sound2") +
         IsActive("Hide0", 0, false) + IsActive("Hide1", 0, false)},
    {"FirePlace", Kind::FirePlace, true, Scenario::noScenario, Scenario::noScenario, 2, kNever,
     FlagSwitches(kOpen, 0.5f) + IsActive("Secondary", 0, false) + IsActive("Third", 0, false) +
         RemovedOnce()},
    {"Picture", Kind::Picture, true, Scenario::noScenario, Scenario::noScenario, 2, kNever,
     Expects{IsActive("Secondary", 0, true)} + FlagSwitches(kOpen, 0.3f),
     Activate({"Secondary"}, false)},
    {"Drawer", Kind::Drawer, true, Scenario::noScenario, Scenario::noScenario, 2, kNever,
     Expects{IsActive("Cam0", 0, true), FlagIs(kSecondOpen, 0, true), RemovedOnce(),
             IsActive("Hand1", 0, false)} + Switches("Cam0", 1.5f, false),
     Activate({"Hand1"})},
    {"Shelve", Kind::Shelve, true, Scenario::noScenario, Scenario::Scenario1, 2, kNever,
     Expects{SlotHolds(0, "Secondary")} + FlagSwitches(kOpen, 0.2f) +
         Switches("Hand1", 2.5f, true)},
    {"Knife", Kind::Knife, true, Scenario::noScenario, Scenario::Scenario2, 2, kNever,
     Expects{IsActive("Secondary", 0, true), SlotHolds(0, "Secondary")} +
         FlagSwitches(kOpen, 0.2f) + Switches("Hand0", 0.7f, true),
     Activate({"Secondary"}, false)},
    {"Papers", Kind::Papers, true, Scenario::noScenario, Scenario::noScenario, 2, kNever,
     Expects{IsActive("Hand0", 0, false), RemovedOnce(), SlotHolds(0, "Secondary")} +
         FlagSwitches(kOpen, 0.7f) + Switches("Hand2", 1.5f, true),
     Activate({"Hand0"})},
    {"Trolley", Kind::Trolley, true, Scenario::noScenario, Scenario::noScenario, 1, kNever,
     Expects{IsActive("Hand2", 0, false), RemovedOnce()} + FlagSwitches(kOpen, 0.2f),
     Activate({"Hand2"})},
    {"Safe", Kind::Safe, true, Scenario::noScenario, Scenario::noScenario, 1, kNever,
     FlagSwitches(kOpen, 0.15f) + SlotHolds(0, "Secondary") + Switches("Third", 2.0f, true) +
         At(0, "has the key", [](OutcomeTest& t) { return t.Level().HasKey; }),
     Activate({"Third"}, false)},
    {"DisplayCabinet", Kind::DisplayCabinet, true, Scenario::noScenario, Scenario::Scenario1, 2,
     kNever,
     FlagSwitches(kOpen, 0.5f) +
         At(0, "turned into a selection",
            [](OutcomeTest& t) { return t.controller->ObjectType == Kind::Selection; }) +
         At(0, "controller off", [](OutcomeTest& t) { return !t.fps->IsEnabled(); }),
     [](OutcomeTest& t) { t.fps->SetEnabled(true); }, true},
    {"Selection", Kind::Selection, true, Scenario::Scenario1, Scenario::Scenario1, 1, kNever,
     Expects{SlotHolds(0, "Secondary"), IsActive("Secondary", 0, false),
             IsActive("Hand1", 0, true), SoundPlayed("Sound5"),
             At(0, "controller on", [](OutcomeTest& t) { return t.fps->IsEnabled(); })} +
         Switches("Cam0", 0.5f, false) + Switches("Cam1", 0.5f, false),
     Activate({"Cam0", "Cam1"})},
    {"Curtains", Kind::Curtains, true, Scenario::noScenario, Scenario::Scenario2, 2, kNever,
     Expects{IsActive("Secondary", 0, true)} + FlagSwitches(kOpen, 0.1f) +
         Switches("Enable0", 2.5f, true),
     Activate({"Secondary"}, false)},
    {"Aluminiumfoil", Kind::Aluminiumfoil, true, Scenario::noScenario, Scenario::noScenario, 2,
     kNever,
     Expects{SlotHolds(0, "Foil0"), SlotHolds(1, "Foil1"), SoundPlayed("Sound5")} +
         FlagSwitches(kOpen, 0.2f) + Switches("Hand2", 2.5f, true)},
    {"CandleFirstScenario", Kind::Candle, true, Scenario::Scenario1, Scenario::Scenario1, 2,
     kNever,
     Expects{IsActive("Hand1", 0, false), IsActive("Hand2", 0, true), RemovedOnce(),
             SlotHolds(0, "Secondary")} + FlagSwitches(kOpen, 0.1f) +
         Switches("Hand0", 4.25f, true),
     Activate({"Hand1", "Hand2"})},
    {"CandleSecondScenario", Kind::Candle, true, Scenario::Scenario2, Scenario::Scenario2, 2,
     kNever,
     Expects{IsActive("Hand1", 0, true), IsActive("Hand2", 0, false), RemovedOnce()} +
         FlagSwitches(kOpen, 0.1f) + Switches("Hand0", 4.25f, true),
     Activate({"Hand1", "Hand2"})},
    {"Fan", Kind::Fan, true, Scenario::noScenario, Scenario::Scenario1, 2, kNever,
     Expects{IsActive("Cam1", 0, true),
             At(0, "fan at 50", [](OutcomeTest& t)
                { return t.Obj("Third").GetComponent<GenericObjects>()->Speed == 50.0f; }),
             At(1.5f - kMargin, "animator off", [](OutcomeTest& t) { return !t.AnimatorOn("Secondary"); }),
             At(1.5f + kMargin, "animator on", [](OutcomeTest& t) { return t.AnimatorOn("Secondary"); })} +
         Switches("Cam1", 3.5f, false)},
    {"FanSecondScenario", Kind::Fan, true, Scenario::Scenario2, Scenario::Scenario2, 1, kNever,
     Expects{IsActive("Cam1", 0, false),
             At(0, "fan still", [](OutcomeTest& t)
                { return t.Obj("Third").GetComponent<GenericObjects>()->Speed == 0.0f; })}},
    {"Comic", Kind::Comic, true, Scenario::Scenario1, Scenario::Scenario2, 0, kNever,
     Switches("Disable0", 0.2f, false) + Switches("Enable0", 0.5f, true) +
         Switches("Disable1", 2.0f, false)},
    {"ComicSecondScenario", Kind::Comic, true, Scenario::Scenario2, Scenario::Scenario2, 1,
     kNever, Expects{IsActive("Disable0", 2.1f, true), IsActive("Enable0", 2.1f, false)}},
    {"Bed", Kind::Bed, true, Scenario::noScenario, Scenario::Scenario2, 2, kNever,
     Expects{IsActive("Cam0", 0, true), OwnColliderOn(false)} + Switches("Cam0", 1.5f, false) +
         Switches("Enable0", 1.5f, true)},
    {"BedFirstScenario", Kind::Bed, true, Scenario::Scenario1, Scenario::Scenario1, 1, kNever,
     Expects{IsActive("Cam0", 0, false), OwnColliderOn(true), IsActive("Enable0", 1.6f, false)}},
    {"Musicbox", Kind::Musicbox, true, Scenario::noScenario, Scenario::noScenario, 2, kNever,
     Expects{RemovedOnce(), SlotHolds(0, "Bulb"), IsActive("Hand0", 0, false)} +
         FlagSwitches(kOpen, 0.2f) + Switches("Hand2", 3.0f, true),
     Activate({"Hand0"})},
    {"Lamp", Kind::Lamp, true, Scenario::noScenario, Scenario::noScenario, 1, kNever,
     Expects{RemovedOnce(), IsActive("Hand2", 0, false), SlotHolds(0, "Secondary"),
             At(0, "has the key", [](OutcomeTest& t) { return t.Level().HasKey; })} +
         FlagSwitches(kOpen, 0.1f) + Switches("Hand1", 1.0f, true),
     Activate({"Hand2"})},
};

// One row for the wrong option of each of the 23 kinds. Picture shows a late capture: at 0.6 s, so
// free at 0.55 s and captured at 0.65 s. Chair and Candle have an empty list and are still tested
// by the common checks. The step stays at 1 except for Magzine, which goes to 3.
const OutcomeCase kWrongCases[] = {
    {"Door", Kind::Door, false, Scenario::noScenario, Scenario::noScenario, 1, kNever,
     Expects{FlagIs(kOpen, 1.0f, false)}},
    {"Cuboard", Kind::Cuboard, false, Scenario::noScenario, Scenario::noScenario, 1, kNever,
     Expects{IsActive("Cam1", 0, false),
             At(0, "code shown", [](OutcomeTest& t)
                { return t.controller->SafeCodeTxt->text == "9446" &&
                         MoveObjectControllerProbe::IsSafeCam(*t.controller); })},
     Activate({"Cam1"})},
    {"Chair", Kind::Chair, false, Scenario::noScenario, Scenario::Scenario2, 1, kAtOnce, {}},
    {"Aquarium", Kind::Aquarium, false, Scenario::noScenario, Scenario::noScenario, 1, kAtOnce,
     Expects{IsActive("OverlayPannel", 0, true)}},
    {"Magzine", Kind::Magzine, false, Scenario::noScenario, Scenario::Scenario1, 3, kNever,
     Expects{SlotHolds(0, "Third"), IsActive("Third", 0, true), IsActive("Hide0", 0, false),
             IsActive("Hide1", 0, false), SoundPlayed("Sound1")} +
         Switches("Hand0", 0.5f, true),
     Activate({"Third"}, false)},
    {"FirePlace", Kind::FirePlace, false, Scenario::noScenario, Scenario::noScenario, 1, kAtOnce,
     Expects{IsActive("Third", 0, false)}},
    {"Picture", Kind::Picture, false, Scenario::noScenario, Scenario::noScenario, 1, 0.6f,
     FlagSwitches(kSecondOpen, 0.3f)},
    {"Drawer", Kind::Drawer, false, Scenario::noScenario, Scenario::noScenario, 1, kNever,
     Expects{IsActive("Hand1", 0, false)} + FlagSwitches(kOpen, 1.0f), Activate({"Hand1"})},
    {"Shelve", Kind::Shelve, false, Scenario::noScenario, Scenario::noScenario, 1, kNever,
     FlagSwitches(kSecondOpen, 0.5f)},
    {"Knife", Kind::Knife, false, Scenario::noScenario, Scenario::noScenario, 1, kNever,
     Expects{SlotHolds(0, "Secondary"),
             At(0, "has the cutter", [](OutcomeTest& t) { return t.Level().hasCutter; })} +
         FlagSwitches(kOpen, 0.2f) + Switches("Hand0", 1.0f, true)},
    {"Papers", Kind::Papers, false, Scenario::noScenario, Scenario::noScenario, 1, kAtOnce,
     Expects{FlagIs(kSecondOpen, 0, true)}},
    {"Trolley", Kind::Trolley, false, Scenario::noScenario, Scenario::noScenario, 1, kAtOnce,
     Expects{At(0, "drawer falls", [](OutcomeTest& t)
                { return t.Obj("Secondary").GetComponent<eh::Animator>()->CurrentState() ==
                         "DrawerFallAnimation"; })}},
    {"Safe", Kind::Safe, false, Scenario::noScenario, Scenario::noScenario, 1, kAtOnce,
     Expects{SoundPlayed("Alarm")}},
    {"DisplayCabinet", Kind::DisplayCabinet, false, Scenario::noScenario, Scenario::noScenario, 1,
     kAtOnce,
     Expects{FlagIs(kSecondOpen, 0, true),
             At(0, "logged", [](OutcomeTest& t) { return t.CountLines("Display Cabinet") == 1; })}},
    {"Selection", Kind::Selection, false, Scenario::noScenario, Scenario::noScenario, 1, kAtOnce,
     Expects{FlagIs("keymouldPick", 0, true), SoundPlayed("Sound1")} +
         Switches("Cam0", 0.5f, false),
     Activate({"Cam0"})},
    {"Curtains", Kind::Curtains, false, Scenario::noScenario, Scenario::noScenario, 1, 0.4f,
     FlagSwitches(kSecondOpen, 0.2f)},
    {"Aluminiumfoil", Kind::Aluminiumfoil, false, Scenario::noScenario, Scenario::noScenario, 1,
     kAtOnce, Expects{OwnColliderOn(false)}},
    {"Candle", Kind::Candle, false, Scenario::noScenario, Scenario::noScenario, 1, kAtOnce, {}},
    {"Fan", Kind::Fan, false, Scenario::noScenario, Scenario::noScenario, 1, kNever,
     Expects{IsActive("Cam1", 0, true),
             At(0, "third animates", [](OutcomeTest& t) { return t.AnimatorOn("Third"); })} +
         Switches("Cam1", 0.5f, false)},
    {"Comic", Kind::Comic, false, Scenario::noScenario, Scenario::noScenario, 1, 2.0f,
     FlagSwitches(kSecondOpen, 1.0f)},
    {"Bed", Kind::Bed, false, Scenario::noScenario, Scenario::noScenario, 1, kNever,
     FlagSwitches(kOpen, 0.2f)},
    {"Musicbox", Kind::Musicbox, false, Scenario::noScenario, Scenario::noScenario, 1, kNever,
     Expects{At(0, "music box runs", [](OutcomeTest& t)
                { return t.Obj("MusicBox").GetComponent<GenericObjects>()->IsEnabled(); })}},
    {"Lamp", Kind::Lamp, false, Scenario::noScenario, Scenario::noScenario, 1, kNever,
     Expects{IsActive("Hand2", 0, false),
             At(0, "third animates", [](OutcomeTest& t) { return t.AnimatorOn("Third"); })},
     Activate({"Hand2"})},
};
// clang-format on

/// Capture, panel hide and the common steps, added to every row's own expectations.
Expects CommonExpects(const OutcomeCase& c)
{
    Expects common;
    // Looks once, at 3 s, so a capture later than that would go unnoticed. An earlier one is found
    // as long as it lasts.
    if (c.captureAt == kNever)
    {
        common.push_back(
            At(3.0f, "not captured", [](OutcomeTest& t) { return !t.Level().isPlayerCaptured; }));
    }
    else
    {
        // A capture by the press itself has no moment before it, so just the late ones get this
        // check.
        if (c.captureAt > 0.0f)
        {
            common.push_back(At(c.captureAt - kMargin, "not captured yet",
                                [](OutcomeTest& t) { return !t.Level().isPlayerCaptured; }));
        }
        common.push_back(At(c.captureAt + (c.captureAt > 0.0f ? kMargin : 0.0f), "captured",
                            [](OutcomeTest& t) { return t.Level().isPlayerCaptured; }));
    }
    // The right option keeps the panel for 0.6 s and the wrong one for 0.5 s, so the two pairs of
    // checks fall at 0.55 and 0.65 or at 0.45 and 0.55.
    const float hide = c.right ? 0.6f : 0.5f;
    return common + Switches("OptionsPanel", hide, false);
}

TEST_P(OutcomeTest, PlaysTheKindsStepsInTimeAndMovesTheScenario)
{
    const OutcomeCase& c = GetParam();
    controller = &AddInteractable(c.kind);
    // Lets the new controller start up before the state is set by hand, so that starting cannot
    // overwrite any of it.
    Step();
    panel->SetActive(true);
    // Makes the dot look highlighted, as it would be when a choice is on offer. Afterwards it must
    // be at rest for the right option and unchanged for the wrong one.
    Obj("MiddleDot").GetTransform().SetLocalScale(glm::vec3(0.4f));
    Obj("MiddleDot").GetComponent<eh::Image>()->color = {0.0f, 1.0f, 0.0f, 1.0f};
    controller->canInteract = true;
    scenarios->ScenarioType = c.before;
    // Starting at 1 tells the results apart: 2 is a step forward, 1 is no change and 0 is the
    // reset that Comic makes.
    scenarios->ScenarioPlayed = 1;
    if (c.setup)
    {
        c.setup(*this);
    }
    // Has to come after the setup and before the press, because log counts in the checks must not
    // include lines from the preparation.
    ClearLog();

    // Read before the option is called, so the game time at which its delays start is the zero of
    // the table.
    pressedAt = eh::GameTime().time;
    if (c.right)
    {
        controller->RightOption();
    }
    else
    {
        controller->WrongOption();
    }

    EXPECT_EQ(controller->isScenarioPlayed, !c.staysLive);
    EXPECT_FALSE(controller->canInteract);
    EXPECT_TRUE(controller->GetComponent<eh::Animator>()->IsEnabled());
    // Only the right option resets the aiming dot.
    EXPECT_EQ(DotAtRest(), c.right);
    EXPECT_EQ(DotHighlighted(), !c.right);
    EXPECT_EQ(scenarios->ScenarioType, c.after);
    EXPECT_EQ(scenarios->ScenarioPlayed, c.stepAfter);

    Expects expects = c.expects + CommonExpects(c);
    // Game time runs forward, so a check out of order would look too late. A stable sort keeps
    // checks at the same time in row order.
    std::ranges::stable_sort(expects, {}, &Expect::at);
    for (const Expect& expect : expects)
    {
        StepUntil(expect.at);
        EXPECT_TRUE(expect.holds(*this)) << expect.what << " at " << expect.at << " s";
    }
    // Asked again at the end: a delayed step must not have moved the counter after the press did.
    EXPECT_EQ(scenarios->ScenarioPlayed, c.stepAfter);
}

std::string CaseName(const ::testing::TestParamInfo<OutcomeCase>& info)
{
    // Has to be unique within a suite and made of letters, digits and underscores. Door may appear
    // in both tables because the prefixes Right and Wrong keep the suites apart.
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Right, OutcomeTest, ::testing::ValuesIn(kRightCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Wrong, OutcomeTest, ::testing::ValuesIn(kWrongCases), CaseName);

class ChoiceTest : public InteractionLevel
{
};

TEST_F(ChoiceTest, OnlyTheStartingKindsPickAScenario)
{
    struct Pick
    {
        Kind kind;
        Scenario right;
        Scenario wrong;
    };
    // Eight kinds pick a scenario with the right option, and of these just Chair and Magzine do so
    // with the wrong one too. They are the same eight that make an offer while no scenario is
    // running.
    const Pick picks[] = {
        {Kind::Door, Scenario::noScenario, Scenario::noScenario},
        {Kind::Cuboard, Scenario::noScenario, Scenario::noScenario},
        {Kind::Chair, Scenario::Scenario2, Scenario::Scenario2},
        {Kind::Aquarium, Scenario::noScenario, Scenario::noScenario},
        {Kind::Magzine, Scenario::Scenario1, Scenario::Scenario1},
        {Kind::FirePlace, Scenario::noScenario, Scenario::noScenario},
        {Kind::Picture, Scenario::noScenario, Scenario::noScenario},
        {Kind::Drawer, Scenario::noScenario, Scenario::noScenario},
        {Kind::Shelve, Scenario::Scenario1, Scenario::noScenario},
        {Kind::Knife, Scenario::Scenario2, Scenario::noScenario},
        {Kind::Papers, Scenario::noScenario, Scenario::noScenario},
        {Kind::Trolley, Scenario::noScenario, Scenario::noScenario},
        {Kind::DisplayCabinet, Scenario::Scenario1, Scenario::noScenario},
        {Kind::Selection, Scenario::noScenario, Scenario::noScenario},
        {Kind::Curtains, Scenario::Scenario2, Scenario::noScenario},
        {Kind::Aluminiumfoil, Scenario::noScenario, Scenario::noScenario},
        {Kind::Candle, Scenario::noScenario, Scenario::noScenario},
        {Kind::Fan, Scenario::Scenario1, Scenario::noScenario},
        {Kind::Comic, Scenario::noScenario, Scenario::noScenario},
        {Kind::Bed, Scenario::Scenario2, Scenario::noScenario},
        {Kind::Musicbox, Scenario::noScenario, Scenario::noScenario},
        {Kind::Lamp, Scenario::noScenario, Scenario::noScenario},
        {Kind::Safe, Scenario::noScenario, Scenario::noScenario},
    };
    std::vector<MoveObjectController*> controllers;
    for (const Pick& pick : picks)
    {
        controllers.push_back(&AddInteractable(pick.kind));
    }
    Step();
    for (size_t i = 0; i < std::size(picks); ++i)
    {
        for (bool right : {true, false})
        {
            // Reset before each press, since a scenario that is already running would not be
            // replaced and would hide what the second option does.
            scenarios->ScenarioType = Scenario::noScenario;
            // Called by name through the registry and not through a panel button, so the rule that
            // an offer can be answered once does not hold back the second press.
            eh::Registry::Call(*controllers[i], right ? "RightOption" : "WrongOption");
            EXPECT_EQ(scenarios->ScenarioType, right ? picks[i].right : picks[i].wrong)
                << eh::EnumOf<Kind>().NameOf(static_cast<int>(picks[i].kind))
                << (right ? " right" : " wrong");
        }
    }
}

TEST_F(ChoiceTest, AnExistingScenarioIsNeverChanged)
{
    auto& chair = AddInteractable(Kind::Chair, {0, 0, -1}, "Chair");
    auto& magazine = AddInteractable(Kind::Magzine, {0, 0, -1}, "Magazine");
    Step();
    // Chair would pick Scenario2 and the magazine Scenario1, so each starts from the other one; a
    // replaced scenario would show.
    scenarios->ScenarioType = Scenario::Scenario1;
    chair.RightOption();
    chair.WrongOption();
    EXPECT_EQ(scenarios->ScenarioType, Scenario::Scenario1);
    scenarios->ScenarioType = Scenario::Scenario2;
    magazine.RightOption();
    magazine.WrongOption();
    EXPECT_EQ(scenarios->ScenarioType, Scenario::Scenario2);
}

TEST_F(ChoiceTest, AShortListEndsTheOutcomeAtThatStepAndLeavesThePanelUp)
{
    auto& aquarium = AddInteractable(Kind::Aquarium);
    // One entry where the right option uses two. Enable0 is switched on and the toggle started,
    // then index 1 fails; the step counter and the hiding of the panel come after that.
    aquarium.ObjectsToEnable = {Obj("Enable0")};
    Step();
    aquarium.GenericFunc();
    panel->SetActive(true);

    PanelButton(2).Click();

    EXPECT_TRUE(Active("Enable0"));
    EXPECT_EQ(scenarios->ScenarioPlayed, 0);
    EXPECT_EQ(CountLines("IndexOutOfRange"), 1);
    // Past 0.6 s, when a finished outcome would have hidden the panel, and past 1 s, when the
    // toggle sets its flag.
    StepSeconds(1.5f);
    EXPECT_TRUE(panel->ActiveSelf());
    // The toggle started before the failing step still plays.
    EXPECT_TRUE(aquarium.GetComponent<eh::Animator>()->GetBool("isOpen_Obj_1"));
}

TEST_F(ChoiceTest, WithoutALevelStateAWrongOutcomeKeepsTheStepsBeforeItsFirstUse)
{
    // errors is 0 when the outcome gets by without a LevelManager and runs to its end, else 1;
    // done checks the steps that come before the first use.
    struct Case
    {
        Kind kind;
        int errors;
        std::function<bool(ChoiceTest&)> done;
    };
    const Case cases[] = {
        {Kind::Magzine, 0,
         [](ChoiceTest& t)
         {
             return t.InSlot(0) == &t.Obj("Third") && t.scenarios->ScenarioPlayed == 3 &&
                    t.Played("Sound1") == 1;
         }},
        {Kind::Papers, 1,
         [](ChoiceTest& t)
         { return t.Obj("Object").GetComponent<eh::Animator>()->GetBool("isOpen_Obj_2"); }},
        {Kind::Safe, 1, [](ChoiceTest& t) { return t.Played("Alarm") == 1; }},
        {Kind::Knife, 1, [](ChoiceTest& t) { return t.InSlot(0) == &t.Obj("Secondary"); }},
    };
    for (const Case& c : cases)
    {
        // Needed for each case, because the one before it has emptied the LevelManager instance
        // and may have filled slot 0.
        LoadLevel(1);
        auto& object = AddInteractable(c.kind);
        Step();
        // Emptied after the first frame, so the controller starts normally and the gap is met by
        // the option itself.
        LevelManager::_instnace = eh::Ref<LevelManager>();
        ClearLog();
        const char* kind = eh::EnumOf<Kind>().NameOf(static_cast<int>(c.kind));
        EXPECT_EQ(eh::Registry::Call(object, "WrongOption"), c.errors == 0) << kind;
        EXPECT_TRUE(c.done(*this)) << kind;
        EXPECT_EQ(Errors().size(), static_cast<size_t>(c.errors)) << kind;
    }
}

TEST_F(ChoiceTest, APressTakesEffectOnceUntilAChoiceIsOfferedAgain)
{
    auto& shelf = AddInteractable(Kind::Shelve, {0, 0, -1}, "Shelf");
    auto& other = AddInteractable(Kind::Chair, {0, 0, -1}, "Other");
    Step();
    // The player is in neither zone, so no frame makes an offer by itself and the buttons change
    // hands just through GenericFunc.
    shelf.GenericFunc();
    panel->SetActive(true);

    // Wrong-first layout: child 2 is the right option. A double tap, then the other button.
    PanelButton(2).Click();
    PanelButton(2).Click();
    Step();
    PanelButton(1).Click();
    // Still short of the 0.6 s after which the panel is hidden, so the next press does reach a
    // visible button.
    StepSeconds(0.3f);
    PanelButton(2).Click();

    EXPECT_EQ(scenarios->ScenarioPlayed, 1);
    EXPECT_EQ(InSlot(0), &Obj("Secondary"));
    // A second playing would have put another item here and moved the step to 2.
    EXPECT_EQ(InSlot(1), nullptr);
    EXPECT_FALSE(level->isPlayerCaptured);
    EXPECT_FALSE(PanelButton(1).interactable);
    EXPECT_FALSE(PanelButton(2).interactable);

    // Offering a choice again opens the buttons: this press plays the other object's outcome.
    other.GenericFunc();
    // Child 1 is the chair's wrong option, which captures at once. Shelve captures with neither
    // option, so the capture can come from the chair alone.
    PanelButton(1).Click();
    EXPECT_TRUE(level->isPlayerCaptured);
}

TEST_F(ChoiceTest, AnAnswerLeavesTheOtherButtonsOfThePanelUsable)
{
    // A hint button after the two answers: touches reach only an interactable button.
    eh::Button& hint = panel->AddChild("Hint").AddComponent<eh::Button>();
    auto& chair = AddInteractable(Kind::Chair, {0, 0, -1}, "Chair");
    Step();
    chair.GenericFunc();
    panel->SetActive(true);

    // Called directly and not by a click; the method itself closes the two answer buttons, and it
    // must not close the others on the panel.
    chair.RightOption();
    EXPECT_FALSE(PanelButton(1).interactable);
    EXPECT_FALSE(PanelButton(2).interactable);
    EXPECT_TRUE(hint.interactable);
}

TEST_F(ChoiceTest, ADirectRightOptionAlsoClosesThePanelButtons)
{
    auto& door = AddInteractable(Kind::Door);
    auto& chair = AddInteractable(Kind::Chair, {0, 0, -1}, "Chair");
    Step();
    // The buttons belong to the chair, while the door is answered by a direct call. If that left
    // them open, the click on child 1 would play the chair's wrong option and capture the player.
    chair.GenericFunc();
    door.RightOption();
    PanelButton(1).Click();
    EXPECT_FALSE(level->isPlayerCaptured);
}
} // namespace
