#include "level/TutorialManager.h"

#include "platform/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/Store.h"

namespace
{
constexpr int kTutorialScene = 1;

bool Touched(const eh::Joystick& stick)
{
    return stick.Horizontal() != 0.0f || stick.Vertical() != 0.0f;
}
} // namespace

void TutorialManager::Start()
{
    TutorialPanel->SetActive(eh::Engine::Get().Store().GetInt("Tutorial", 0) == 0);
}

void TutorialManager::Update()
{
    // The flag starts false even if the store already holds 1, so a returning player's first
    // movement still switches on the camera stick.
    if (isTutorialPlayed || eh::Engine::Get().Scenes().ActiveIndex() != kTutorialScene)
        return;
    if (Touched(*MoveJoystick))
    {
        JoystickTut->SetActive(false);
        CameraTut->SetActive(true);
        CameraStickObj->SetActive(true);
    }
    // Tested after the movement stick, so touching both in one frame shows the camera hint and
    // hides it again.
    if (Touched(*CameraJoystick))
    {
        CameraTut->SetActive(false);
        isTutorialPlayed = true;
        eh::Engine::Get().Store().SetInt("Tutorial", 1);
    }
}

void TutorialManager::Describe(eh::TypeBuilder<Self>& t)
{
    t.EH_FIELD(JoystickTut)
        .Required()
        .EH_FIELD(CameraTut)
        .Required()
        .EH_FIELD(CameraStickObj)
        .Required()
        .EH_FIELD(MoveJoystick)
        .Required()
        .EH_FIELD(CameraJoystick)
        .Required()
        .EH_FIELD(TutorialPanel)
        .Required();
}
