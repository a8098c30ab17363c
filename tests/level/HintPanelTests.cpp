#include "level/HintPanel.h"
#include "level/ScenarioManager.h"
#include "platform/libs/AdsLibrary.h"

#include "LevelFixture.h"
#include "support/CaseNames.h"

namespace
{

/// A level opened through the menu, with a hint panel and the advertising library on a manual
/// clock moved on by each frame.
class HintPanelTest : public level_test::LevelFixture
{
protected:
    void Start(eh::AdsBehaviour behaviour = {})
    {
        // Only the timings are overwritten; a forceNoFill set by the caller is kept.
        behaviour.initLatency = 0.1;
        behaviour.loadLatency = 0.2;
        behaviour.adDuration = 3.0;
        // The library is configured and put on the manual clock before scene 0 opens, because that
        // scene creates the AdsManager that uses it.
        eh::AdsLibrary::Get().Configure(eh::AdsAccount{}, behaviour);
        eh::AdsLibrary::Get().UseManualClock();
        Open(0);
        // Time for the 0.1 s start and the 0.2 s load to pass, so an advertisement is ready when
        // the panel is created.
        Frames(60);
        eh::SceneObject& holder = GetEngine().Scenes().Active().CreateObject("Hints");
        hints = &holder.AddComponent<HintPanel>();
        hints->Card = holder.AddChild("Card");
        hints->CardText = &hints->Card->AddComponent<eh::Text>();
        // Hidden before its first frame, so a card seen later can only come from a hint.
        hints->Card->SetActive(false);
        hints->GeneralHint = "look around";
        hints->Scenario1Hints = {"first 0", "first 1", "first 2"};
        hints->Scenario2Hints = {"second 0"};
        scenarios = &holder.AddComponent<ScenarioManager>();
        Frames(1);
    }
    void TearDown() override
    {
        // An episode end still pending would leak into the next test through the static flag.
        Frames(1);
    }
    void Frames(int count)
    {
        // Both clocks move by kFrame, which keeps advertisement seconds and game seconds in step.
        // The library goes first, so the frame that follows can act on what has just come due.
        for (int i = 0; i < count; ++i)
        {
            eh::AdsLibrary::Get().AdvanceClock(kFrame);
            Step();
        }
    }
    bool CardShown() const { return hints->Card->ActiveSelf(); }

    HintPanel* hints = nullptr;
    ScenarioManager* scenarios = nullptr;
};

TEST_F(HintPanelTest, AWatchedAdvertisementGivesTheHintWhenItEnds)
{
    Start();
    ASSERT_TRUE(AdsManager::Instance->rewardBasedVideo->IsLoaded());
    hints->AskForHint();
    Frames(60);
    EXPECT_TRUE(eh::AdsLibrary::Get().AdOnScreen().has_value());
    EXPECT_FALSE(CardShown()) << "not while the advertisement plays";

    // Together with the 60 frames above, this runs past the advertisement's 3 seconds.
    Frames(180);
    EXPECT_FALSE(eh::AdsLibrary::Get().AdOnScreen().has_value());
    EXPECT_TRUE(CardShown());
    EXPECT_EQ(hints->CardText->text, "look around");
    EXPECT_EQ(EventCount("rAd:Show"), 1);
}

TEST_F(HintPanelTest, NothingToShowStillGivesTheHintAtOnce)
{
    eh::AdsBehaviour noFill;
    // No advertisement ever loads, so the request has nothing to wait for and one frame is enough.
    noFill.forceNoFill = true;
    Start(noFill);
    hints->AskForHint();
    Frames(1);
    EXPECT_TRUE(CardShown());
    EXPECT_EQ(EventCount("rAd:Show"), 1) << "the service still hears about the request";
}

TEST_F(HintPanelTest, AnAdvertisementClosedBeforeItsRewardGivesNoHint)
{
    Start();
    hints->AskForHint();
    Frames(60);
    ASSERT_TRUE(eh::AdsLibrary::Get().AdOnScreen().has_value());
    // Closed before its 3 seconds are over, so the reward is not earned. The frames that follow
    // leave time for a late card to show up.
    eh::AdsLibrary::Get().CloseShownAd();
    Frames(60);
    EXPECT_FALSE(CardShown());

    // The next request loads again and can still earn the hint.
    Frames(60);
    hints->AskForHint();
    Frames(240);
    EXPECT_TRUE(CardShown());
}

TEST_F(HintPanelTest, TheCardHidesByItselfAfterItsTime)
{
    eh::AdsBehaviour noFill;
    noFill.forceNoFill = true;
    Start(noFill);
    hints->ShowSeconds = 2.0f;
    hints->AskForHint();
    // The 2 seconds of ShowSeconds must run out between frame 100 and frame 130 after the request.
    Frames(100);
    EXPECT_TRUE(CardShown());
    Frames(30);
    EXPECT_FALSE(CardShown());
}

struct HintCase
{
    ScenarioManager::Scenario scenario;
    int step;
    const char* hint;
};

class CurrentHintTest : public HintPanelTest, public ::testing::WithParamInterface<HintCase>
{
};

TEST_P(CurrentHintTest, FollowsTheScenarioAndItsStep)
{
    Start();
    scenarios->ScenarioType = GetParam().scenario;
    // The step picks an entry from the scenario's list and is held within it: 7 in a list of three
    // gives the last, and -1 gives the first. Without a scenario, the general hint is used.
    scenarios->ScenarioPlayed = GetParam().step;
    EXPECT_EQ(hints->CurrentHint(), GetParam().hint);
}

INSTANTIATE_TEST_SUITE_P(Steps, CurrentHintTest,
                         ::testing::Values(HintCase{ScenarioManager::noScenario, 0, "look around"},
                                           HintCase{ScenarioManager::Scenario1, 1, "first 1"},
                                           HintCase{ScenarioManager::Scenario1, 2, "first 2"},
                                           // Past the last step written, the last hint still helps.
                                           HintCase{ScenarioManager::Scenario1, 7, "first 2"},
                                           HintCase{ScenarioManager::Scenario2, 0, "second 0"},
                                           HintCase{ScenarioManager::Scenario2, -1, "second 0"}),
                         [](const auto& info)
                         {
                             return ::testing::PrintToString(info.param.scenario) + "Step" +
                                    eh::test::Identifier(info.param.step);
                         });

TEST_F(HintPanelTest, ALevelWithoutTheAdvertisingServiceStillGivesHints)
{
    // Scene 1 is opened directly and has no AdsManager, so the hint must be there as soon as
    // AskForHint returns, with no frame between. Start is not called, so the fixture's hints
    // pointer stays null and CardShown cannot be used here.
    Open(1);
    eh::SceneObject& holder = GetEngine().Scenes().Active().CreateObject("Hints");
    HintPanel& panel = holder.AddComponent<HintPanel>();
    panel.Card = holder.AddChild("Card");
    panel.CardText = &panel.Card->AddComponent<eh::Text>();
    panel.GeneralHint = "look around";
    panel.AskForHint();
    EXPECT_TRUE(panel.Card->ActiveSelf());
    EXPECT_EQ(panel.CardText->text, "look around");
}

} // namespace
