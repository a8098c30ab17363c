/*
 * Timed follow-ups to a choice on an interactable object, written as coroutines that wait and then
 * change animators, panels, cameras or level flags. Waits inside one sequence add up, while
 * sequences started separately run side by side. FocusStep and FlipOpenFlag hold the steps that
 * more than one sequence needs. The level, inventory and UI are looked up where they are used,
 * often after a wait, so they must still exist by then.
 */
#include "interaction/MoveObjectController.h"

#include "inventory/InventoryManager.h"
#include "level/LevelManager.h"
#include "level/UIController.h"

namespace
{
constexpr float kRightPanelHide = 0.6f;
constexpr float kWrongPanelHide = 0.5f;
constexpr float kLosePanelDelay = 3.0f;
constexpr float kFanAnimatorDelay = 1.5f;
constexpr float kFanCameraDelay = 2.0f;
constexpr float kWinPanelDelay = 0.5f;
constexpr float kCardDelay = 2.0f;
constexpr float kDoorOpenDelay = 1.5f;
constexpr float kWonkyDelay = 0.2f;
} // namespace

// Without a focus point it returns before touching the controls, so the player controller stays as
// it was.
void MoveObjectController::FocusStep()
{
    if (!focusPoint)
    {
        return;
    }
    LevelManager& level = Level();
    SetPlayerControllerEnabled(false);
    level.FpsCam->GetTransform().LookAt(focusPoint->Position(), {0.0f, 1.0f, 0.0f});
}

// Toggles instead of setting: running it a second time on the same object puts the flag back.
void MoveObjectController::FlipOpenFlag()
{
    anim->SetBool(animBoolNameNum, !anim->GetBool(animBoolNameNum));
}

eh::Sequence MoveObjectController::waitAndPlayGenericFunction(float waitTime)
{
    co_await eh::Wait(waitTime);
    GenericFunc();
}

eh::Sequence MoveObjectController::WaitAndPlayAnimation(float WaitTime)
{
    FocusStep();
    co_await eh::Wait(WaitTime);
    FlipOpenFlag();
}

// The same wait is used twice: with 0.3 the flag is set after 0.3 seconds and Capture follows at
// about 0.6, leaving the animation one more wait to be seen.
eh::Sequence MoveObjectController::waitAndPlayWrongAnimation(float waitTime)
{
    FocusStep();
    co_await eh::Wait(waitTime);
    anim->SetBool("isOpen_Obj_2", true);
    co_await eh::Wait(waitTime);
    Capture();
}

eh::Sequence MoveObjectController::waitAndPlayShelveAnimation(float waitTime)
{
    co_await eh::Wait(waitTime);
    anim->SetBool("isOpen_Obj_2", true);
}

eh::Sequence MoveObjectController::waitAndActiveGameObject(eh::Ref<eh::SceneObject> go,
                                                           float waitTime)
{
    co_await eh::Wait(waitTime);
    go->SetActive(true);
}

// The reference is taken by value so that the coroutine keeps its own copy across the wait; a
// reference to a caller's local could dangle by then.
eh::Sequence MoveObjectController::waitAndDecativeObject(eh::Ref<eh::SceneObject> go,
                                                         float waitTime)
{
    co_await eh::Wait(waitTime);
    go->SetActive(false);
}

eh::Sequence MoveObjectController::waitAndHideOtherCams(float waitTime)
{
    co_await eh::Wait(waitTime);
    for (const auto& closeUp : Level().OtherCamers)
    {
        closeUp->SetActive(false);
    }
}

// The second wait starts when the first ends, so the camera goes off about 3.5 seconds after the
// start (1.5 + 2.0).
eh::Sequence MoveObjectController::waitActiveAndDeactiveObjects()
{
    co_await eh::Wait(kFanAnimatorDelay);
    SecondaryObject->Require<eh::Animator>().SetEnabled(true);
    co_await eh::Wait(kFanCameraDelay);
    Level().OtherCamers[1]->SetActive(false);
}

eh::Sequence MoveObjectController::RightOptionPannelHide()
{
    co_await eh::Wait(kRightPanelHide);
    panel->SetActive(false);
}

eh::Sequence MoveObjectController::WrongOptionPannelHide()
{
    co_await eh::Wait(kWrongPanelHide);
    panel->SetActive(false);
    // The hand object appears in the same step that hides the panel, so the two do not overlap.
    if (ObjectType == MoveObjects::Magzine)
    {
        Inventory().UseableItems[0]->SetActive(true);
    }
}

eh::Sequence MoveObjectController::waitAndShowloosePannel()
{
    co_await eh::Wait(kLosePanelDelay);
    UIController::Instance->LevelLoosePannel->SetActive(true);
}

eh::Sequence MoveObjectController::waitAndShowWinPannel()
{
    co_await eh::Wait(kWinPanelDelay);
    UIController::Instance->LevelWinPannel->SetActive(true);
}

eh::Sequence MoveObjectController::waitAndActiveWin(float waitTime)
{
    co_await eh::Wait(waitTime);
    Level().isTrolleyWin = true;
}

eh::Sequence MoveObjectController::waitAndMakeChild()
{
    co_await eh::Wait(kCardDelay);
    Level().makeCardChild();
}

eh::Sequence MoveObjectController::waitAndOpen()
{
    panel->SetActive(false);
    Level().DoorCam->SetActive(true);
    co_await eh::Wait(kDoorOpenDelay);
    FlipOpenFlag();
}

eh::Sequence MoveObjectController::waitAndHideWonky(bool isSuccess)
{
    panel->SetActive(false);
    co_await eh::Wait(kWonkyDelay);
    LevelManager& level = Level();
    if (isSuccess)
    {
        level.OtherCamers[0]->SetActive(false);
        level.WonkyCode->SetActive(true);
    }
    else
    {
        // The wrong option is reported while the close-up camera is still on; the camera goes off
        // afterwards.
        level.WrongOptionSelected();
        level.OtherCamers[0]->SetActive(false);
    }
}

eh::Sequence MoveObjectController::waitAndTrue(bool flag, float waitTime)
{
    co_await eh::Wait(waitTime);
}
