#include "level/UIController.h"

#include "level/LevelRun.h"
#include "level/LevelServices.h"
#include "platform/Engine.h"
#include "platform/core/Errors.h"
#include "platform/scene/SceneManager.h"

eh::Ref<UIController> UIController::Instance;
std::string UIController::SceneName;

namespace
{
// Leaving a level waits this long after the button, ad shown or not.
constexpr float kSceneChangeDelay = 1.5f;
constexpr int kLastLevelScene = 4;
} // namespace

void UIController::Wake()
{
    if (!Instance)
        Instance = this;
    LevelRun::Begin();
}

void UIController::ReloadScene()
{
    // Taken at the press, because LoadNamedScene looks the level up by this name only after the
    // delay.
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
    // Scene 3 leads to 4, and 4 wraps round to the menu at 0.
    scenes.LoadScene(index >= kLastLevelScene ? 0 : index + 1);
}

void UIController::MenuScene()
{
    // Undoes the zero scale a pause sets, before the delayed load is requested.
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
    // The first scene with the name is loaded; if none matches, the loop falls through to the
    // throw.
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
    // A zero scale means the game is already paused, and a shown win or lose panel means the level
    // is over. The pause and gameplay panels must both exist because PauseGame uses them
    // unchecked, while a missing win or lose panel just counts as not shown.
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
