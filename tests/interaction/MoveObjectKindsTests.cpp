#include "interaction/InteractionFixture.h"

#include "inventory/InventoryManager.h"
#include "inventory/itemHolder.h"
#include "level/LevelManager.h"
#include "level/ScenarioManager.h"

#include "platform/anim/Animator.h"
#include "platform/ui/Widgets.h"
#include "player/FirstPersonController.h"

namespace
{
using Kind = MoveObjectController::MoveObjects;
using Scenario = ScenarioManager::Scenario;
using Probe = MoveObjectControllerProbe;

// The loop casts 0 to 22 to Kind, so this has to equal the number of kinds. A kind appended behind
// them would go untested until it is raised.
constexpr int kKindCount = 23;

// Tells which answer sits on panel child 1; the other one is on child 2.
enum class Offer
{
    None,
    RightFirst,
    WrongFirst
};

class KindTest : public InteractionLevel
{
protected:
    /// Loads `scene`, sets the scenario and puts the player in front of a new object of `kind`.
    MoveObjectController& LookAt(int scene, Scenario scenario, int step, Kind kind)
    {
        // The load comes first because the scenario and step are set on the level it brings in,
        // and they must be in place before the frame that reads them.
        LoadLevel(scene);
        scenarios->ScenarioType = scenario;
        scenarios->ScenarioPlayed = step;
        auto& object = AddInteractable(kind);
        Enter(object);
        return object;
    }

    /// What the panel offers: nothing when hidden, else the layout on children 1 and 2.
    Offer Offered()
    {
        if (!panel->ActiveSelf())
        {
            return Offer::None;
        }
        const auto sprite = [&](int child)
        { return panel->Child(child).GetComponent<eh::Image>()->sprite; };
        // One listener a button: a leftover from an earlier offer would make a single press play
        // two outcomes.
        EXPECT_EQ(PanelButton(1).RuntimeListenerCount(), 1);
        EXPECT_EQ(PanelButton(2).RuntimeListenerCount(), 1);
        EXPECT_NE(sprite(1), sprite(2));
        return sprite(1) == "right" ? Offer::RightFirst : Offer::WrongFirst;
    }

    bool Flag(MoveObjectController& c)
    {
        // Objects from AddInteractable carry part number 1, hence the fixed name.
        return c.GetComponent<eh::Animator>()->GetBool("isOpen_Obj_1");
    }
};

const char* Name(Kind kind)
{
    return eh::EnumOf<Kind>().NameOf(static_cast<int>(kind));
}

TEST_F(KindTest, WithNoScenarioOnlyTheOpeningKindsOfferTheirChoice)
{
    for (int value = 0; value < kKindCount; ++value)
    {
        const Kind kind = static_cast<Kind>(value);
        Offer expected = Offer::None;
        if (kind == Kind::Chair || kind == Kind::DisplayCabinet || kind == Kind::Fan)
        {
            expected = Offer::WrongFirst;
        }
        // Curtains are right-first here but wrong-first in their Scenario2 row, so the layout
        // belongs to the row and not to the kind.
        if (kind == Kind::Magzine || kind == Kind::Shelve || kind == Kind::Knife ||
            kind == Kind::Curtains || kind == Kind::Bed)
        {
            expected = Offer::RightFirst;
        }
        auto& object = LookAt(2, Scenario::noScenario, 4, kind);
        // Set beforehand so the check below shows that without a scenario a frame leaves it alone,
        // offer or not. In a running scenario a row that does not match clears it, as the later
        // tests show.
        object.canInteract = true;
        Step();
        EXPECT_EQ(Offered(), expected) << Name(kind);
        EXPECT_TRUE(object.canInteract) << Name(kind);
    }
}

TEST_F(KindTest, TheOfferedButtonsCallThisObjectsOutcomes)
{
    auto& chair = LookAt(1, Scenario::noScenario, 0, Kind::Chair);
    Step();
    // The chair is wrong-first, so child 1 is its wrong option and the player is captured at once.
    // The magazine further down is right-first, so the same child moves the step from 0 to 1
    // instead.
    PanelButton(1).Click();
    EXPECT_TRUE(level->isPlayerCaptured);
    EXPECT_TRUE(chair.isScenarioPlayed);

    auto& magazine = LookAt(1, Scenario::noScenario, 0, Kind::Magzine);
    Step();
    PanelButton(1).Click();
    EXPECT_FALSE(level->isPlayerCaptured);
    EXPECT_EQ(scenarios->ScenarioPlayed, 1);
    EXPECT_TRUE(magazine.isScenarioPlayed);
}

TEST_F(KindTest, TheDrawerOffersItsChoiceOnlyAtItsStep)
{
    auto& early = LookAt(2, Scenario::Scenario1, 0, Kind::Drawer);
    early.canInteract = true;
    Step();
    EXPECT_FALSE(early.canInteract);
    EXPECT_EQ(Offered(), Offer::None);

    auto& drawer = LookAt(2, Scenario::Scenario1, 1, Kind::Drawer);
    Step();
    EXPECT_EQ(Offered(), Offer::WrongFirst);
    EXPECT_TRUE(drawer.canInteract);
    // The dot is handled before the kind is looked at, so it still sees the old canInteract in
    // this frame and reacts in the next.
    EXPECT_FALSE(DotHighlighted());
    Step();
    EXPECT_TRUE(DotHighlighted());
}

TEST_F(KindTest, EveryScenarioRowOffersItsLayoutInItsSceneAtItsStep)
{
    struct Row
    {
        Scenario scenario;
        int scene;
        Kind kind;
        int step;
        Offer offer;
    };
    const Row rows[] = {
        {Scenario::Scenario1, 1, Kind::Magzine, 0, Offer::RightFirst},
        {Scenario::Scenario1, 1, Kind::Aquarium, 1, Offer::WrongFirst},
        {Scenario::Scenario1, 1, Kind::Safe, 2, Offer::WrongFirst},
        {Scenario::Scenario1, 2, Kind::Shelve, 0, Offer::RightFirst},
        {Scenario::Scenario1, 3, Kind::DisplayCabinet, 0, Offer::WrongFirst},
        {Scenario::Scenario1, 3, Kind::Candle, 1, Offer::WrongFirst},
        {Scenario::Scenario1, 4, Kind::Fan, 0, Offer::WrongFirst},
        {Scenario::Scenario1, 4, Kind::Comic, 1, Offer::WrongFirst},
        {Scenario::Scenario2, 1, Kind::Chair, 0, Offer::WrongFirst},
        {Scenario::Scenario2, 1, Kind::FirePlace, 1, Offer::RightFirst},
        {Scenario::Scenario2, 1, Kind::Picture, 2, Offer::WrongFirst},
        {Scenario::Scenario2, 1, Kind::Safe, 3, Offer::WrongFirst},
        {Scenario::Scenario2, 2, Kind::Knife, 0, Offer::RightFirst},
        {Scenario::Scenario2, 2, Kind::Papers, 1, Offer::WrongFirst},
        {Scenario::Scenario2, 2, Kind::Trolley, 2, Offer::RightFirst},
        {Scenario::Scenario2, 3, Kind::Curtains, 0, Offer::WrongFirst},
        {Scenario::Scenario2, 3, Kind::Aluminiumfoil, 1, Offer::WrongFirst},
        {Scenario::Scenario2, 3, Kind::Candle, 2, Offer::WrongFirst},
        {Scenario::Scenario2, 4, Kind::Bed, 0, Offer::RightFirst},
        {Scenario::Scenario2, 4, Kind::Musicbox, 1, Offer::WrongFirst},
        {Scenario::Scenario2, 4, Kind::Lamp, 2, Offer::WrongFirst},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(::testing::PrintToString(row.scenario) + " scene " +
                     std::to_string(row.scene) + " " + ::testing::PrintToString(row.kind));
        auto& object = LookAt(row.scene, row.scenario, row.step, row.kind);
        Step();
        EXPECT_EQ(Offered(), row.offer) << Name(row.kind) << " scene " << row.scene;
        EXPECT_TRUE(object.canInteract) << Name(row.kind);

        // One step later, or in the next scene, the row no longer matches.
        auto& late = LookAt(row.scene, row.scenario, row.step + 1, row.kind);
        late.canInteract = true;
        Step();
        EXPECT_EQ(Offered(), Offer::None) << Name(row.kind) << " late";
        EXPECT_FALSE(late.canInteract) << Name(row.kind) << " late";
        auto& elsewhere = LookAt(row.scene % 4 + 1, row.scenario, row.step, row.kind);
        elsewhere.canInteract = true;
        Step();
        EXPECT_EQ(Offered(), Offer::None) << Name(row.kind) << " elsewhere";
        EXPECT_FALSE(elsewhere.canInteract) << Name(row.kind) << " elsewhere";
    }
}

TEST_F(KindTest, TheLockedDoorShowsItsPanelUntilThePlayerLooksAway)
{
    auto& door = LookAt(1, Scenario::Scenario1, 0, Kind::Door);
    door.canInteract = true;
    Step();
    EXPECT_TRUE(Active("DoorLockPannel"));
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(door.canInteract);
    LookAway();
    Step();
    EXPECT_FALSE(Active("DoorLockPannel"));
}

TEST_F(KindTest, WithTheKeyTheDoorOpensOnceAndTheKeyLeavesOnce)
{
    auto& door = LookAt(1, Scenario::Scenario2, 5, Kind::Door);
    FillSlot(1, "Key");
    level->HasKey = true;
    // Names the slot to be emptied, so it has to match the slot filled above.
    level->inventoryItemNum = 1;
    Obj("Hand2").SetActive(true);
    Step();
    EXPECT_TRUE(door.isScenarioPlayed);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(Active("Hand2"));
    EXPECT_EQ(InSlot(1), nullptr);
    EXPECT_TRUE(Probe::ItemRemove(door));
    // The animator flag follows half a second after the door starts to open by itself, so 0.6 s is
    // enough to see it.
    StepSeconds(0.6f);
    EXPECT_TRUE(Flag(door));

    // A second visit opens it again but takes no second item.
    FillSlot(1, "Bulb");
    // Leaving clears isScenarioPlayed, which lets the second visit run the opening again;
    // ItemRemove stays set and keeps the Bulb in the slot.
    door.OnTriggerExit(*playerCollider);
    door.OnTriggerEnter(*playerCollider);
    Step();
    EXPECT_TRUE(door.isScenarioPlayed);
    EXPECT_EQ(InSlot(1), &Obj("Bulb"));
    EXPECT_EQ(CountLines("removing at inventory"), 1);
}

TEST_F(KindTest, TheFireplaceThrowsTheMagazineOnce)
{
    auto& fireplace = LookAt(1, Scenario::Scenario1, 3, Kind::FirePlace);
    FillSlot(0, "Third");
    Obj("Hand0").SetActive(true);
    // Several frames, because isScenarioPlayed stays false and so does not stop the row from
    // running again. IsThrowMagzine is what limits the throw and the removal to one.
    Step(5);
    EXPECT_TRUE(Probe::IsThrowMagzine(fireplace));
    EXPECT_EQ(CountLines("removing at inventory"), 1);
    EXPECT_EQ(fireplace.GetComponent<eh::Animator>()->CurrentState(), "BookThrowAnimation");
    EXPECT_FALSE(Active("Hand0"));
    EXPECT_TRUE(fireplace.canInteract);
    EXPECT_FALSE(fireplace.isScenarioPlayed);
    EXPECT_FALSE(panel->ActiveSelf());
    // The throw releases the enemy by itself.
    StepSeconds(1.6f);
    EXPECT_TRUE(level->isPlayerCaptured);
    EXPECT_EQ(CountLines("removing at inventory"), 1);
}

TEST_F(KindTest, TheBedSwitchesToTheSecondScenarioAndOffersItsChoiceAFrameLater)
{
    auto& bed = LookAt(4, Scenario::Scenario1, 2, Kind::Bed);
    // This frame swaps the scenario and puts the step from 2 to 0, without an offer. The next one
    // finds the bed's Scenario2 row for step 0 and makes it.
    Step();
    EXPECT_EQ(scenarios->ScenarioType, Scenario::Scenario2);
    EXPECT_EQ(scenarios->ScenarioPlayed, 0);
    EXPECT_TRUE(bed.canInteract);
    EXPECT_EQ(Offered(), Offer::None);
    Step();
    EXPECT_EQ(Offered(), Offer::RightFirst);
}

TEST_F(KindTest, TheCupboardTogglesEachFrameAndTwiceAtItsRow)
{
    struct Case
    {
        Scenario scenario;
        int step;
        bool togglesEachFrame;
    };
    // One toggle a frame leaves the flag set after the first frame and clear after the second. At
    // its row the cupboard toggles twice in one frame, so the flag ends clear both times.
    for (const Case& c : {Case{Scenario::Scenario2, 3, false}, Case{Scenario::Scenario2, 2, true},
                          Case{Scenario::Scenario1, 4, true}, Case{Scenario::Scenario1, 1, false}})
    {
        auto& cupboard = LookAt(1, c.scenario, c.step, Kind::Cuboard);
        cupboard.canInteract = true;
        Step();
        EXPECT_EQ(Flag(cupboard), c.togglesEachFrame) << c.scenario << " step " << c.step;
        Step();
        EXPECT_FALSE(Flag(cupboard)) << c.scenario << " step " << c.step;
        EXPECT_FALSE(cupboard.isScenarioPlayed);
        // Only the second scenario's row leaves canInteract alone.
        EXPECT_EQ(cupboard.canInteract, c.step == 3) << c.scenario << " step " << c.step;
    }
}

TEST_F(KindTest, TheKindRowDecidesOverTheNumberedChoice)
{
    auto& chair = LookAt(1, Scenario::noScenario, 0, Kind::Chair);
    chair.ObjectNumber = 1;
    // By number alone this would be right-first, with the right option on child 1. The chair's own
    // row is wrong-first and wins.
    chair.RightOptionNum = 1;
    chair.WrongOptionNum = 2;
    Step();
    EXPECT_EQ(Offered(), Offer::WrongFirst);

    auto& picture = LookAt(1, Scenario::noScenario, 0, Kind::Picture);
    // A picture has no row without a scenario, so here the number decides.
    picture.ObjectNumber = 2;
    picture.RightOptionNum = 1;
    picture.WrongOptionNum = 2;
    Step();
    EXPECT_EQ(Offered(), Offer::RightFirst);
}

TEST_F(KindTest, TheNumberedChoiceFollowsItsTable)
{
    struct Case
    {
        Scenario scenario;
        int number;
        int step;
        bool applies;
    };
    for (const Case& c :
         {Case{Scenario::noScenario, 2, 7, true}, Case{Scenario::noScenario, 3, 0, false},
          Case{Scenario::Scenario1, 3, 1, true}, Case{Scenario::Scenario1, 3, 2, false},
          Case{Scenario::Scenario1, 5, 2, true}, Case{Scenario::Scenario2, 4, 1, true},
          Case{Scenario::Scenario2, 2, 1, false}})
    {
        // Scene 2 has no row for a picture, so whatever is offered comes from the number.
        auto& picture = LookAt(2, c.scenario, c.step, Kind::Picture);
        picture.ObjectNumber = c.number;
        picture.RightOptionNum = 2;
        picture.WrongOptionNum = 1;
        Step();
        EXPECT_EQ(Offered(), c.applies ? Offer::WrongFirst : Offer::None)
            << c.scenario << " number " << c.number << " step " << c.step;
    }
}

TEST_F(KindTest, EqualButtonIndicesLeaveTheRightOption)
{
    auto& picture = LookAt(1, Scenario::noScenario, 0, Kind::Picture);
    picture.ObjectNumber = 1;
    picture.RightOptionNum = 1;
    picture.WrongOptionNum = 1;
    Step();
    EXPECT_TRUE(panel->ActiveSelf());
    // Both options target child 1, and the wrong one must leave no listener behind. Offered is not
    // used, since it also expects a listener on child 2.
    EXPECT_EQ(PanelButton(1).RuntimeListenerCount(), 1);
    EXPECT_EQ(panel->Child(1).GetComponent<eh::Image>()->sprite, "right");
    PanelButton(1).Click();
    EXPECT_TRUE(picture.isScenarioPlayed);
    EXPECT_FALSE(level->isPlayerCaptured);
}

TEST_F(KindTest, TheDisplayCabinetTurnsIntoTheKeyMouldSelection)
{
    auto& cabinet = LookAt(3, Scenario::Scenario1, 0, Kind::DisplayCabinet);
    Step();
    EXPECT_EQ(Offered(), Offer::WrongFirst);
    PanelButton(2).Click();
    EXPECT_EQ(cabinet.ObjectType, Kind::Selection);
    EXPECT_EQ(scenarios->ScenarioPlayed, 1);
    // The cabinet stays live after its right option, so the new kind is offered in the next frame
    // without the player leaving first.
    Step();
    EXPECT_EQ(Offered(), Offer::RightFirst);
    EXPECT_TRUE(Active("Cam1"));
    EXPECT_EQ(PanelText(0), "Select");
    EXPECT_EQ(PanelText(1), "Take Key Mould");
    EXPECT_EQ(PanelText(2), "Take Cup");
    PanelButton(1).Click();
    EXPECT_EQ(InSlot(0), &Obj("Secondary"));
    EXPECT_FALSE(level->isPlayerCaptured);
}

TEST_F(KindTest, AnUnansweredSelectionTakesItsCloseUpAwayAndComesBack)
{
    // The two ways the selection's choice goes without an answer, and the way back to it.
    struct Withdrawal
    {
        const char* how;
        void (*away)(KindTest&, MoveObjectController&);
        void (*back)(KindTest&, MoveObjectController&);
    };
    const Withdrawal withdrawals[] = {
        {"looked away", [](KindTest& t, MoveObjectController&) { t.LookAway(); },
         [](KindTest& t, MoveObjectController&) { t.LookAhead(); }},
        {"walked away",
         [](KindTest& t, MoveObjectController& c) { c.OnTriggerExit(*t.playerCollider); },
         [](KindTest& t, MoveObjectController& c) { c.OnTriggerEnter(*t.playerCollider); }},
    };
    for (const Withdrawal& w : withdrawals)
    {
        auto& cabinet = LookAt(3, Scenario::Scenario1, 0, Kind::DisplayCabinet);
        Step();
        PanelButton(2).Click();
        Step();
        ASSERT_TRUE(Active("Cam1"));
        // The close-up takes the player's controller away, so a withdrawal that forgot to give it
        // back would leave the player stuck.
        ASSERT_FALSE(fps->IsEnabled());

        w.away(*this, cabinet);
        Step();
        EXPECT_FALSE(Active("Cam1")) << w.how;
        EXPECT_FALSE(panel->ActiveSelf()) << w.how;
        EXPECT_TRUE(fps->IsEnabled()) << w.how;

        w.back(*this, cabinet);
        Step();
        EXPECT_EQ(Offered(), Offer::RightFirst) << w.how;
        EXPECT_TRUE(Active("Cam1")) << w.how;
    }
}

TEST_F(KindTest, ADoubleTapOnAnOfferedChoicePlaysOnce)
{
    auto& magazine = LookAt(1, Scenario::noScenario, 0, Kind::Magzine);
    Step();
    ASSERT_EQ(Offered(), Offer::RightFirst);
    PanelButton(1).Click();
    PanelButton(1).Click();
    Step();
    // Within 0.6 s of the press the panel is still up, so these presses reach the buttons and have
    // to be ignored there.
    PanelButton(2).Click();
    PanelButton(1).Click();
    EXPECT_EQ(scenarios->ScenarioType, Scenario::Scenario1);
    EXPECT_EQ(scenarios->ScenarioPlayed, 1);
    // Sound2 belongs to the right option and Sound1 to the wrong one, so these counts show that
    // just one outcome played.
    EXPECT_EQ(Played("Sound2"), 1);
    EXPECT_EQ(Played("Sound1"), 0);
    StepSeconds(0.7f);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(magazine.isScenarioPlayed);
}
} // namespace
