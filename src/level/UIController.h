#pragma once

#include "level/PanelFade.h"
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

private:
    PanelFade choiceFade_;
    float answeredFor_ = 0.0f; ///< seconds the choice panel has shown with its answers closed

public:
    void Wake() override;
    /// The sticks' resting hints step aside while the choice panel takes the lower screen; an
    /// answered choice panel fades out at once, clear of the item that flies from the object.
    void Update() override;
    /// Makes the choice panel's answers take a press only as the player meant it.
    void GuardAnswerButtons();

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
    void RestSticks(bool choosing);
    void FadeAnsweredChoice(bool choosing);
    void LoadScene();
    void loadMenuScene();
    void LoadNamedScene();
};
