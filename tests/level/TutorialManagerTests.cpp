#include "level/TutorialManager.h"

#include "LevelFixture.h"
#include "platform/ui/Widgets.h"

#include <functional>

namespace
{

class TutorialTest : public level_test::LevelFixture
{
protected:
    /// Opens `scene` (with "Tutorial" already stored when `stored`) and adds the tutorial.
    void Begin(int scene, bool stored = false)
    {
        if (stored)
            GetEngine().Store().SetInt("Tutorial", 1);
        Open(scene);
        // As a level starts: no object has offered its choice yet.
        Ui().OptionsPanel->SetActive(false);
        Ui().OpenPannel->SetActive(false);
        panel = &Spawn("TutorialPanel");
        moveHint = &panel->AddChild("MoveHint");
        cameraHint = &panel->AddChild("CameraHint");
        cameraHint->SetActive(false);
        cameraStick = &Spawn("CameraStick");
        cameraStick->SetActive(false);
        moveStick = &Spawn("MoveStick").AddComponent<eh::Joystick>();
        lookStick = &cameraStick->AddComponent<eh::Joystick>();
        TutorialManager& tutorial = Spawn("Tutorial").AddComponent<TutorialManager>();
        tutorial.TutorialPanel = *panel;
        tutorial.JoystickTut = *moveHint;
        tutorial.CameraTut = *cameraHint;
        tutorial.CameraStickObj = *cameraStick;
        tutorial.MoveJoystick = *moveStick;
        tutorial.CameraJoystick = *lookStick;
        Step(1);
    }

    // One frame with the stick deflected and one with it released, so that the next push starts
    // from rest.
    void Push(eh::Joystick& stick)
    {
        stick.SetInput({0.0f, 0.7f});
        Step(1);
        stick.SetInput({0.0f, 0.0f});
        Step(1);
    }

    bool Stored() { return GetEngine().Store().GetInt("Tutorial", 0) == 1; }

    eh::SceneObject* panel = nullptr;
    eh::SceneObject* moveHint = nullptr;
    eh::SceneObject* cameraHint = nullptr;
    eh::SceneObject* cameraStick = nullptr;
    eh::Joystick* moveStick = nullptr;
    eh::Joystick* lookStick = nullptr;
};

TEST_F(TutorialTest, FirstRunMovementThenCamera)
{
    Begin(1);
    EXPECT_TRUE(panel->ActiveSelf());

    Push(*moveStick);
    EXPECT_FALSE(moveHint->ActiveSelf());
    EXPECT_TRUE(cameraHint->ActiveSelf());
    EXPECT_TRUE(cameraStick->ActiveSelf());
    EXPECT_FALSE(Stored());

    Push(*lookStick);
    EXPECT_FALSE(cameraHint->ActiveSelf());
    EXPECT_TRUE(Stored());
}

TEST_F(TutorialTest, CameraFirstEndsTheTutorialWithoutTheMovementSteps)
{
    Begin(1);

    // The camera stick's object is still inactive at this point; the input reaches its joystick
    // component directly. Using it ends the tutorial, so the movement made afterwards changes no
    // hint.
    Push(*lookStick);
    EXPECT_TRUE(Stored());
    Push(*moveStick);

    EXPECT_TRUE(moveHint->ActiveSelf());
    EXPECT_FALSE(cameraHint->ActiveSelf());
    EXPECT_FALSE(cameraStick->ActiveSelf());
}

TEST_F(TutorialTest, LaterVisitHidesThePanelButStillShowsTheCameraStick)
{
    Begin(1, true);
    EXPECT_FALSE(panel->ActiveSelf());

    Push(*moveStick);

    EXPECT_TRUE(cameraStick->ActiveSelf());
}

TEST_F(TutorialTest, TheCardsStepAsideForGoodOnceThePlayTakesOver)
{
    const std::function<void()> takeOvers[] = {[this] { Ui().OptionsPanel->SetActive(true); },
                                               [this] { Ui().OpenPannel->SetActive(true); },
                                               [this] { Level().isPlayerCaptured = true; }};
    for (const auto& takeOver : takeOvers)
    {
        Begin(1);
        Push(*moveStick);
        takeOver();
        Step(1);
        EXPECT_FALSE(panel->ActiveSelf());
        // A close-up's HUD brings back what it hid when it ends: the cards stay away.
        Ui().OptionsPanel->SetActive(false);
        Ui().OpenPannel->SetActive(false);
        panel->SetActive(true);
        Step(1);
        EXPECT_FALSE(panel->ActiveSelf());
        // The steps go on underneath: the look stick still ends the tutorial.
        Push(*lookStick);
        EXPECT_TRUE(Stored());
        GetEngine().Store().SetInt("Tutorial", 0);
    }
}

TEST_F(TutorialTest, DoesNothingOutsideTheFirstLevel)
{
    Begin(2);
    // The panel is left as it was spawned: outside level 1 the tutorial does not even hide it.
    EXPECT_TRUE(panel->ActiveSelf());

    Push(*moveStick);
    Push(*lookStick);

    EXPECT_TRUE(moveHint->ActiveSelf());
    EXPECT_FALSE(cameraStick->ActiveSelf());
    EXPECT_FALSE(Stored());
}

} // namespace
