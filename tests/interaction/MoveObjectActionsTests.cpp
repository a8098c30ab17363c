#include "interaction/InteractionFixture.h"

#include "inventory/InventoryManager.h"
#include "inventory/itemHolder.h"
#include "level/LevelManager.h"
#include "level/ScenarioManager.h"
#include "player/FirstPersonController.h"

#include "platform/anim/Animator.h"
#include "platform/core/Registry.h"
#include "platform/ui/Widgets.h"

#include <functional>

namespace
{
using Kind = MoveObjectController::MoveObjects;
using Scenario = ScenarioManager::Scenario;

class ActionTest : public InteractionLevel
{
protected:
    // The default name is the one AddInteractable stores in animBoolNameNum.
    bool Flag(MoveObjectController& c, const std::string& name = "isOpen_Obj_1")
    {
        return c.GetComponent<eh::Animator>()->GetBool(name);
    }
};

// All three kinds are marked as played, log one line and get their animator enabled. Door and
// Cuboard also toggle their flag and hide the panel, and only Door shows the win panel; Aquarium
// leaves flag and panel alone.
TEST_F(ActionTest, PerformFunctionOpensDoorsAndCupboardsOnly)
{
    struct Case
    {
        Kind kind;
        bool toggles;
        bool hidesPanel;
        bool showsWin;
    };
    for (const Case& c :
         {Case{Kind::Door, true, true, true}, Case{Kind::Cuboard, true, true, false},
          Case{Kind::Aquarium, false, false, false}})
    {
        LoadLevel(1);
        auto& object = AddInteractable(c.kind);
        Step();
        // The panel starts hidden, so it is shown first; otherwise hidesPanel could not be told
        // from no effect.
        panel->SetActive(true);

        object.PerformFunction();

        const char* kind = eh::EnumOf<Kind>().NameOf(static_cast<int>(c.kind));
        EXPECT_TRUE(object.isScenarioPlayed) << kind;
        EXPECT_EQ(CountLines("performed"), 1) << kind;
        EXPECT_TRUE(object.GetComponent<eh::Animator>()->IsEnabled()) << kind;
        EXPECT_EQ(Flag(object), c.toggles) << kind;
        EXPECT_EQ(panel->ActiveSelf(), !c.hidesPanel) << kind;
        EXPECT_EQ(Active("LevelWinPannel"), c.showsWin) << kind;
    }
}

// The first call sets the flag and the second clears it again. Unlike PerformFunction, it leaves
// isScenarioPlayed false, so the cupboard can be used repeatedly.
TEST_F(ActionTest, OpenObjectFuncTogglesWithoutSuspending)
{
    auto& cupboard = AddInteractable(Kind::Cuboard);
    Step();
    cupboard.OpenObjectFunc();
    EXPECT_TRUE(Flag(cupboard));
    EXPECT_FALSE(Active("OpenPannel"));
    cupboard.OpenObjectFunc();
    EXPECT_FALSE(Flag(cupboard));
    EXPECT_FALSE(cupboard.isScenarioPlayed);
    EXPECT_EQ(CountLines("performed"), 2);
}

TEST_F(ActionTest, DoNothingCapturesAndShowsTheLosePanelLater)
{
    auto& object = AddInteractable(Kind::Picture);
    Step();
    panel->SetActive(true);
    object.DoNothing();
    EXPECT_TRUE(object.isScenarioPlayed);
    EXPECT_EQ(CountLines("nothing"), 1);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(level->isPlayerCaptured);
    // The delay is bracketed around three seconds: nothing after 2.9, shown after 3.1 in total.
    StepSeconds(2.9f);
    EXPECT_FALSE(Active("LevelLoosePannel"));
    StepSeconds(0.2f);
    EXPECT_TRUE(Active("LevelLoosePannel"));
}

TEST_F(ActionTest, GenericFuncBindsTheWrongFirstLayoutWithoutShowingThePanel)
{
    auto& object = AddInteractable(Kind::Chair);
    Step();
    eh::ButtonListener sceneListener;
    sceneListener.target = Obj("Level");
    sceneListener.operation = "PauseGame";
    // One listener set up as scene data and one added at run time are placed on the button
    // beforehand. Binding must keep the first and replace the second, so each count ends at 1; a
    // binding that only added would leave two runtime listeners.
    PanelButton(1).onClick.push_back(sceneListener);
    PanelButton(1).AddListener([] {});

    object.GenericFunc();

    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(level->isFreezeController);
    EXPECT_EQ(PanelButton(1).onClick.size(), 1u);
    EXPECT_EQ(PanelButton(1).RuntimeListenerCount(), 1);
    EXPECT_EQ(PanelButton(2).RuntimeListenerCount(), 1);
    EXPECT_EQ(panel->Child(1).GetComponent<eh::Image>()->sprite, "wrong");
    EXPECT_EQ(panel->Child(2).GetComponent<eh::Image>()->sprite, "right");
    // Child 1 carries the "wrong" sprite, and the click proves that its listener matches: the
    // wrong answer captures the player.
    PanelButton(1).Click();
    EXPECT_TRUE(level->isPlayerCaptured);
}

TEST_F(ActionTest, InSceneThreeEveryObjectBindsOnceWhenAnItemIsInUse)
{
    LoadLevel(3);
    auto& near = AddInteractable(Kind::Candle, {0, 0, -1}, "Near");
    // Fifty units away and never aimed at, so its binding shows that neither distance nor aim
    // matters here.
    auto& far = AddInteractable(Kind::Curtains, {0, 0, -50}, "Far");
    Step();
    EXPECT_FALSE(MoveObjectControllerProbe::IsGenericPlayed(near));

    level->CurrentItem = Obj("Key");
    Step();
    EXPECT_TRUE(MoveObjectControllerProbe::IsGenericPlayed(near));
    EXPECT_TRUE(MoveObjectControllerProbe::IsGenericPlayed(far));
    // Two objects have bound, yet one listener remains, because each binding replaces the one
    // before it.
    EXPECT_EQ(PanelButton(1).RuntimeListenerCount(), 1);

    // With the listener removed, three more frames must not bring it back although the item is
    // still in use: each object binds once.
    PanelButton(1).RemoveAllListeners();
    Step(3);
    EXPECT_EQ(PanelButton(1).RuntimeListenerCount(), 0);
}

TEST_F(ActionTest, AnObjectAnsweredThroughTheItemBindingPlaysItsOwnAnimation)
{
    // An item held while another object's choice shows: the candle, bound last, takes the tap
    // without the player ever having aimed at it.
    for (const bool aimed : {false, true})
    {
        LoadLevel(3);
        auto& candle = AddInteractable(Kind::Candle);
        // The two passes differ only in this name. Both must end with "isOpen_Obj_1" set, the flag
        // whose number matches the objectNumber of 1 given below.
        candle.animBoolNameNum = aimed ? "isOpen_Obj_1" : "";
        candle.GetComponent<MoveableObject>()->objectNumber = 1;
        scenarios->ScenarioType = Scenario::Scenario2;
        // The right answer must move this on by exactly one, from 2 to 3.
        scenarios->ScenarioPlayed = 2;
        FillSlot(0, "Foil0");
        Step();
        level->CurrentItem = Obj("Key");
        Step();
        // Stops here if child 2 is not the right answer, since the click below would then exercise
        // the wrong branch.
        ASSERT_EQ(panel->Child(2).GetComponent<eh::Image>()->sprite, "right") << aimed;
        PanelButton(2).Click();
        // The outcome does not have to be complete on the click itself; these frames give it time
        // to finish.
        Step(12);
        EXPECT_TRUE(Flag(candle)) << aimed;
        EXPECT_EQ(scenarios->ScenarioPlayed, 3) << aimed;
    }
}

// Counterpart of the scene 3 tests: the same item comes into use, but in scene 2 the object
// neither marks itself as bound nor adds a listener.
TEST_F(ActionTest, OutsideSceneThreeAnItemInUseBindsNothing)
{
    LoadLevel(2);
    auto& object = AddInteractable(Kind::Candle);
    Step();
    level->CurrentItem = Obj("Key");
    Step();
    EXPECT_FALSE(MoveObjectControllerProbe::IsGenericPlayed(object));
    EXPECT_EQ(PanelButton(1).RuntimeListenerCount(), 0);
}

// Scenario1 shows the first entry of ObjectsToEnable. Scenario2 shows the second, and so does
// noScenario, so the second entry is the fallback.
TEST_F(ActionTest, ActiveMouldPicksItsObjectByScenario)
{
    struct Case
    {
        Scenario scenario;
        const char* shown;
        const char* hidden;
    };
    for (const Case& c : {Case{Scenario::Scenario1, "Enable0", "Enable1"},
                          Case{Scenario::Scenario2, "Enable1", "Enable0"},
                          Case{Scenario::noScenario, "Enable1", "Enable0"}})
    {
        LoadLevel(3);
        auto& object = AddInteractable(Kind::DisplayCabinet);
        Step();
        // Set after the object has started, so ActiveMould has to read the scenario when it is
        // called.
        scenarios->ScenarioType = c.scenario;
        object.ActiveMould();
        EXPECT_TRUE(Active(c.shown)) << c.scenario;
        EXPECT_FALSE(Active(c.hidden)) << c.scenario;
    }
}

// Calls each action by its registered name, the way scene data refers to it, so renaming an
// operation breaks this test. The predicate receives the fixture because the table is built once
// while the level is reloaded for every case.
TEST_F(ActionTest, SceneBoundActionsByName)
{
    struct Case
    {
        const char* op;
        eh::OpArg arg;
        std::function<bool(ActionTest&)> done;
    };
    const Case cases[] = {
        {"ShowWinPannel", {}, [](ActionTest& t) { return t.Active("LevelWinPannel"); }},
        {"ShowVentCam",
         {},
         [](ActionTest& t)
         { return !t.Active("Cam0") && t.Active("Cam1") && t.Active("LevelWinPannel"); }},
        {"PlayerCapture", {}, [](ActionTest& t) { return t.level->isPlayerCaptured; }},
        {"ShowWonkyCode", {}, [](ActionTest& t) { return t.Active("Secondary"); }},
        {"EnablePlayerController", {}, [](ActionTest& t) { return t.fps->IsEnabled(); }},
        {"EnableParentAnimator",
         {},
         [](ActionTest& t) { return t.Obj("Parent").GetComponent<eh::Animator>()->IsEnabled(); }},
        {"PlayerKey", {}, [](ActionTest& t) { return t.level->HasKey; }},
        {"RemoveAt", 2,
         [](ActionTest& t)
         {
             return t.CountLines("removing at inventory") == 1 &&
                    t.inventory->InventoryHoldingItems[2]->GetComponent<itemHolder>()->isEmpty;
         }},
        {"RemoveVen", {}, [](ActionTest& t) { return !t.Active("Vent"); }},
        {"playLockerSound", {}, [](ActionTest& t) { return t.Played("Locker") == 1; }},
        {"playkeyFoundSound", {}, [](ActionTest& t) { return t.Played("KeyFound") == 1; }},
        {"playkeyInsideSound", {}, [](ActionTest& t) { return t.Played("KeyInside") == 1; }},
        {"playDoorSound", {}, [](ActionTest& t) { return t.Played("DoorOpen") == 1; }},
        {"playBookSound", {}, [](ActionTest& t) { return t.Played("Book") == 1; }},
        {"playFireExtingusher", {}, [](ActionTest& t) { return t.Played("FireExtingusher") == 1; }},
        {"playChairSound", {}, [](ActionTest& t) { return t.Played("Chair") == 1; }},
        {"PlaySound", 4, [](ActionTest& t) { return t.Played("Sound4") == 1; }},
    };
    for (const Case& c : cases)
    {
        LoadLevel(1);
        auto& object = AddInteractable(Kind::Picture);
        // The starting state is the opposite of what the cases expect: Cam0 is visible so that
        // ShowVentCam can hide it, Secondary is hidden so that ShowWonkyCode can show it, and slot
        // 2 is filled so that RemoveAt has something to empty.
        Obj("Cam0").SetActive(true);
        Obj("Secondary").SetActive(false);
        FillSlot(2, "Key");
        Step();
        EXPECT_TRUE(eh::Registry::Call(object, c.op, c.arg)) << c.op;
        EXPECT_TRUE(c.done(*this)) << c.op;
    }
}

// With a single camera the action fails halfway: Cam0 is already hidden when the second camera is
// found to be absent, the call returns false, and the win panel is never reached.
TEST_F(ActionTest, ShowVentCamNeedsTwoCameras)
{
    auto& object = AddInteractable(Kind::Picture);
    level->OtherCamers = {Obj("Cam0")};
    Obj("Cam0").SetActive(true);
    Step();
    EXPECT_FALSE(eh::Registry::Call(object, "ShowVentCam"));
    EXPECT_FALSE(Active("Cam0"));
    EXPECT_FALSE(Active("LevelWinPannel"));
}
} // namespace
