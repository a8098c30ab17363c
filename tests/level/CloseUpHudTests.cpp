/*
 * Checks that the HUD parts are hidden while a camera of greater depth than the main one is
 * active, and then return to the state they had before. Cameras are switched by activating their
 * objects, and CloseUpHud reacts during a frame, so each switch is followed by a Step before the
 * parts are read.
 */
#include "level/CloseUpHud.h"

#include "GameTypes.h"
#include "platform/render/Camera.h"
#include "support/EngineFixture.h"

namespace
{

/// A main camera, an inactive close-up camera above it, and a HUD of two parts on a canvas.
class CloseUpHudTest : public eh::test::EngineFixture
{
protected:
    CloseUpHudTest()
    {
        RegisterAllTypes();
        eh::SceneObject& main = Spawn("MainCamera");
        main.tag = "MainCamera";
        main.AddComponent<eh::Camera>();
        closeUp = &Spawn("DrawerCam");
        closeUp->SetActive(false);
        closeUp->AddComponent<eh::Camera>().depth = 1;
        eh::SceneObject& canvas = Spawn("Canvas");
        controls = &canvas.AddChild("GameplayPanel");
        dot = &canvas.AddChild("AimDot");
        canvas.AddComponent<CloseUpHud>().Hud = {eh::Ref<eh::SceneObject>(controls),
                                                 eh::Ref<eh::SceneObject>(dot)};
        // The first frame runs with the close-up off, so each test starts with the HUD showing.
        Step(1);
    }

    eh::SceneObject* closeUp = nullptr;
    eh::SceneObject* controls = nullptr;
    eh::SceneObject* dot = nullptr;
};

TEST_F(CloseUpHudTest, TheHudStepsAsideForACloseUpAndComesBackAfter)
{
    EXPECT_TRUE(controls->ActiveSelf());
    closeUp->SetActive(true);
    Step(1);
    EXPECT_FALSE(controls->ActiveSelf());
    EXPECT_FALSE(dot->ActiveSelf());
    // Further frames must not record the hidden state as the one to restore, or the parts would
    // stay off once the close-up ends.
    Step(10);
    EXPECT_FALSE(controls->ActiveSelf());
    closeUp->SetActive(false);
    Step(1);
    EXPECT_TRUE(controls->ActiveSelf());
    EXPECT_TRUE(dot->ActiveSelf());
}

TEST_F(CloseUpHudTest, WhatWasHiddenBeforeStaysHidden)
{
    // Only one part is off beforehand, which shows that each part gets back its own state.
    controls->SetActive(false); // the shelf climb took the controls away
    closeUp->SetActive(true);
    Step(1);
    closeUp->SetActive(false);
    Step(1);
    EXPECT_FALSE(controls->ActiveSelf());
    EXPECT_TRUE(dot->ActiveSelf());
}

TEST_F(CloseUpHudTest, ACameraAtTheMainDepthIsNoCloseUp)
{
    // Changed while the camera is still inactive, so no frame sees it active at depth 1.
    closeUp->GetComponent<eh::Camera>()->depth = 0;
    closeUp->SetActive(true);
    Step(1);
    EXPECT_TRUE(controls->ActiveSelf());
}

} // namespace
