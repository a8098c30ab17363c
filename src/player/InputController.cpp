#include "player/InputController.h"

#include "level/LevelManager.h"
#include "platform/store/PlayerSettings.h"
#include "player/FirstPersonController.h"

void InputController::Start()
{
    fps = GetComponent<FirstPersonController>();
}

void InputController::Update()
{
    // A captured player keeps the last stick values; the level has disabled the controller.
    if (LevelManager::_instnace->isPlayerCaptured)
    {
        return;
    }
    fps->horizontaljoystick = joyStick->Horizontal();
    fps->verticaljoystick = joyStick->Vertical();
    fps->m_MouseLook.LookAxis = eh::PlayerSettings::AdjustLook(CameraJoystick->Direction());
}
