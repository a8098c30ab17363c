#include "level/UIController.h"

#include "level/LevelRun.h"
#include "level/LevelServices.h"
#include "platform/Engine.h"
#include "platform/core/Errors.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"

#include <algorithm>
#include <vector>

eh::Ref<UIController> UIController::Instance;
std::string UIController::SceneName;

namespace
{
// Leaving a level waits this long after the button, ad shown or not.
constexpr float kSceneChangeDelay = 1.5f;
constexpr int kLastLevelScene = 4;
/// Seconds an answered choice panel takes to fade out.
constexpr float kAnsweredFade = 0.15f;
} // namespace

void UIController::Wake()
{
    if (!Instance)
        Instance = this;
    LevelRun::Begin();
    GuardAnswerButtons();
}

void UIController::GuardAnswerButtons()
{
    // The choice panel's answers change under the finger (the display cabinet's next question
    // comes up at once): a tap meant for one caption must not take the next.
    eh::SceneObject* panel = OptionsPanel.Get();
    for (int child = 0; panel && child < panel->ChildCount(); ++child)
    {
        if (auto* button = panel->Child(child).GetComponent<eh::Button>())
            button->guardsCaption = true;
    }
}

void UIController::Update()
{
    const bool choosing = OptionsPanel && OptionsPanel->ActiveInHierarchy();
    RestSticks(choosing);
    FadeAnsweredChoice(choosing);
}

void UIController::RestSticks(bool choosing)
{
    if (!GameplayPanel)
        return;
    std::vector<eh::Joystick*> sticks;
    GameplayPanel->GetComponentsInChildren(sticks);
    for (eh::Joystick* stick : sticks)
        stick->visibleAtRest = !choosing;
}

void UIController::FadeAnsweredChoice(bool choosing)
{
    if (!choosing)
    {
        // Whole again for its next showing, which may carry other captions and parts.
        answeredFor_ = 0.0f;
        choiceFade_.Release();
        return;
    }
    std::vector<eh::Button*> buttons;
    OptionsPanel->GetComponentsInChildren(buttons);
    const bool answered =
        !buttons.empty() && std::none_of(buttons.begin(), buttons.end(),
                                         [](const eh::Button* b) { return b->interactable; });
    answeredFor_ = answered ? answeredFor_ + eh::GameTime().deltaTime : 0.0f;
    choiceFade_.Take(*OptionsPanel, true);
    choiceFade_.Apply(1.0f - std::clamp(answeredFor_ / kAnsweredFade, 0.0f, 1.0f));
}

void UIController::ReloadScene()
{
    SceneName = eh::Engine::Get().Scenes().ActiveName();
    LevelServices::ShowFullScreenAd();
    Invoke("LoadNamedScene", kSceneChangeDelay);
}

void UIController::NextScene()
{
    LevelServices::ShowFullScreenAd();
    Invoke("LoadScene", kSceneChangeDelay);
}

void UIController::LoadScene()
{
    eh::SceneManager& scenes = eh::Engine::Get().Scenes();
    const int index = scenes.ActiveIndex();
    scenes.LoadScene(index >= kLastLevelScene ? 0 : index + 1);
}

void UIController::MenuScene()
{
    eh::GameTime().timeScale = 1.0f;
    LevelServices::ShowFullScreenAd();
    Invoke("loadMenuScene", kSceneChangeDelay);
}

void UIController::loadMenuScene()
{
    eh::Engine::Get().Scenes().LoadScene(0);
}

void UIController::LoadNamedScene()
{
    eh::SceneManager& scenes = eh::Engine::Get().Scenes();
    for (int i = 0; i < scenes.SceneCount(); ++i)
    {
        if (scenes.SceneName(i) == SceneName)
        {
            scenes.LoadScene(i);
            return;
        }
    }
    throw eh::GameError("UIController: no scene named \"" + SceneName + "\" to restart");
}

void UIController::PauseGame()
{
    eh::GameTime().timeScale = 0.0f;
    PausePannel->SetActive(true);
    GameplayPanel->SetActive(false);
}

void UIController::ResumeGame()
{
    eh::GameTime().timeScale = 1.0f;
    PausePannel->SetActive(false);
    GameplayPanel->SetActive(true);
}

void UIController::AppBackgrounded(bool background)
{
    // Called from the front end, outside any hook guard: a menu or a half-built level is left
    // alone rather than failing.
    if (!background || !Instance)
        return;
    UIController& ui = *Instance;
    const auto shown = [](const eh::Ref<eh::SceneObject>& panel)
    { return panel && panel->ActiveInHierarchy(); };
    const bool running = eh::GameTime().timeScale != 0.0f && ui.PausePannel && ui.GameplayPanel &&
                         !shown(ui.LevelWinPannel) && !shown(ui.LevelLoosePannel);
    if (running)
        ui.PauseGame();
}

void UIController::Describe(eh::TypeBuilder<Self>& t)
{
    // Interactable objects take these three on start.
    t.EH_FIELD(OptionsPanel).Required().EH_FIELD(DoorLockPannel).Required();
    t.EH_FIELD(LevelWinPannel)
        .Required()
        .EH_FIELD(LevelLoosePannel)
        .Required()
        .EH_FIELD(PausePannel)
        .Required();
    t.EH_FIELD(OpenPannel).Required().EH_FIELD(GameplayPanel).Required();
    t.EH_OP(ReloadScene).EH_OP(NextScene).EH_OP(LoadScene).EH_OP(MenuScene).EH_OP(loadMenuScene);
    t.EH_OP(LoadNamedScene).EH_OP(PauseGame).EH_OP(ResumeGame);
}
