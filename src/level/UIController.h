#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

#include <string>

/// The level's panels, and the buttons that pause, restart or leave the level.
class UIController : public eh::Component
{
public:
    static eh::Ref<UIController> Instance;

    eh::Ref<eh::SceneObject> OptionsPanel;
    eh::Ref<eh::SceneObject> DoorLockPannel;
    eh::Ref<eh::SceneObject> LevelWinPannel;
    eh::Ref<eh::SceneObject> LevelLoosePannel;
    eh::Ref<eh::SceneObject> PausePannel;
    eh::Ref<eh::SceneObject> OpenPannel;
    eh::Ref<eh::SceneObject> GameplayPanel;
    /// The scene in which restart was last pressed; kept across scene loads.
    static std::string SceneName;

    void Wake() override;

    /// Restart: shows a full-screen ad, then reloads the level named in `SceneName` 1.5 s later.
    void ReloadScene();
    /// Shows a full-screen ad, then loads the next scene 1.5 s later.
    void NextScene();
    /// Resumes time, shows a full-screen ad, then loads the menu 1.5 s later.
    void MenuScene();
    void PauseGame();
    void ResumeGame();
    /// The app lost focus or went to the background: a running level pauses as its pause button
    /// does; it stays paused when the app comes back, until the player resumes.
    static void AppBackgrounded(bool background);

    using Self = UIController;
    static void Describe(eh::TypeBuilder<Self>& t);

private:
    void LoadScene();
    void loadMenuScene();
    void LoadNamedScene();
};
