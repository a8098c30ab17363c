#pragma once

#include "GameTypes.h"
#include "enemy/EnemySpawner.h"
#include "enemy/SpawnPointScript.h"
#include "level/LevelManager.h"
#include "level/OnenableScript.h"
#include "level/UIController.h"
#include "level/WinSummary.h"
#include "platform/anim/Animator.h"
#include "platform/libs/AnalyticsLibrary.h"
#include "platform/physics/CharacterMover.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/Store.h"
#include "player/FirstPersonController.h"
#include "player/InputController.h"
#include "services/AdsManager.h"
#include "services/GAManager.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace level_test
{

/// The menu (with the advertising and analytics services) and four level scenes. Each level has
/// a player (camera rig, close-up anchor), the level's panels on a UIController (win and lose
/// panels hidden; the win panel with its summary labels) and a LevelManager. Design events are
/// recorded.
class LevelFixture : public eh::test::EngineFixture
{
protected:
    LevelFixture()
    {
        RegisterAllTypes();
        GetEngine().Scenes().SetScenes({"Menu", "Level1", "Level2", "Level3", "Level4"},
                                       [](int index, eh::Scene& scene)
                                       {
                                           if (index == 0)
                                               BuildMenu(scene);
                                           else
                                               BuildLevel(scene);
                                           return true;
                                       });
        sink_ = eh::AnalyticsLibrary::Get().AddSink(
            [this](const eh::AnalyticsEvent& event)
            {
                std::lock_guard lock(mutex_);
                if (event.kind == eh::AnalyticsEvent::Kind::Design)
                    events_.push_back(event.name);
            });
    }
    ~LevelFixture() override { eh::AnalyticsLibrary::Get().RemoveSink(sink_); }

    /// Loads scene `index` now and runs its first frame, without the menu's services.
    void Open(int index)
    {
        ASSERT_TRUE(GetEngine().Scenes().LoadSceneNow(index));
        Step(1);
    }
    /// Loads the menu, lets its services register, then opens level `index`, as the game does.
    void OpenThroughMenu(int index)
    {
        Open(0);
        Open(index);
    }

    /// How many design events named `name` were sent.
    int EventCount(const std::string& name)
    {
        std::lock_guard lock(mutex_);
        return static_cast<int>(std::count(events_.begin(), events_.end(), name));
    }

    int ActiveIndex() { return GetEngine().Scenes().ActiveIndex(); }
    UIController& Ui() { return *UIController::Instance; }
    LevelManager& Level() { return *LevelManager::_instnace; }
    eh::SceneObject& Find(const std::string& path)
    {
        return *eh::Ref<eh::SceneObject>(GetEngine().Scenes().Active().Find(path));
    }

    /// Runs the whole frames that end just before `seconds` of game time have passed.
    void StepJustBefore(float seconds) { Step(static_cast<int>(seconds / kFrame) - 1); }

private:
    static void BuildMenu(eh::Scene& scene)
    {
        eh::SceneObject& services = scene.CreateObject("Services");
        services.AddComponent<GAManager>();
        services.AddComponent<AdsManager>();
    }

    static void BuildLevel(eh::Scene& scene)
    {
        eh::SceneObject& player = scene.CreateObject("Player");
        player.tag = "Player";
        player.AddChild("CameraRig");
        player.AddChild("CloseUpAnchor");

        eh::SceneObject& ui = scene.CreateObject("UI");
        UIController& controller = ui.AddComponent<UIController>();
        controller.OptionsPanel = ui.AddChild("Options");
        controller.DoorLockPannel = ui.AddChild("DoorLock");
        controller.OpenPannel = ui.AddChild("Open");
        controller.PausePannel = ui.AddChild("Pause");
        controller.PausePannel->SetActive(false);
        controller.GameplayPanel = ui.AddChild("Gameplay");
        controller.LevelWinPannel = Panel(ui, "Win", OnenableScript::Win);
        controller.LevelLoosePannel = Panel(ui, "Lose", OnenableScript::loose);

        scene.CreateObject("Level").AddComponent<LevelManager>();
    }

    static eh::SceneObject& Panel(eh::SceneObject& ui, const std::string& name,
                                  OnenableScript::panelType type)
    {
        eh::SceneObject& panel = ui.AddChild(name);
        panel.SetActive(false);
        panel.AddComponent<OnenableScript>().Type = type;
        if (type == OnenableScript::Win)
        {
            WinSummary& summary = panel.AddComponent<WinSummary>();
            summary.TimeText = &panel.AddChild("Time").AddComponent<eh::Text>();
            summary.BestText = &panel.AddChild("Best").AddComponent<eh::Text>();
            summary.ChoicesText = &panel.AddChild("Choices").AddComponent<eh::Text>();
        }
        return panel;
    }

    int sink_ = 0;
    std::mutex mutex_;
    std::vector<std::string> events_;
};

} // namespace level_test

namespace level_test
{

/// One running scene with a player (camera rig at eye height, close-up anchor), a UIController
/// with a hidden choice panel and win panel and a LevelManager that has found the player.
class LevelRigFixture : public eh::test::EngineFixture
{
protected:
    LevelRigFixture()
    {
        RegisterAllTypes();
        player = &Spawn("Player");
        player->tag = "Player";
        cameraRig = &player->AddChild("CameraRig");
        cameraRig->GetTransform().SetLocalPosition({0.0f, 1.6f, 0.0f});
        closeUpAnchor = &player->AddChild("CloseUpAnchor");
        closeUpAnchor->GetTransform().SetLocalPosition({0.2f, 1.5f, -0.3f});

        eh::SceneObject& ui = Spawn("UI");
        UIController& controller = ui.AddComponent<UIController>();
        winPanel = &ui.AddChild("Win");
        winPanel->SetActive(false);
        gameplayPanel = &ui.AddChild("Gameplay");
        optionsPanel = &ui.AddChild("Options");
        optionsPanel->SetActive(false);
        controller.OptionsPanel = *optionsPanel;
        controller.LevelWinPannel = *winPanel;
        controller.GameplayPanel = *gameplayPanel;

        level = &Spawn("Level").AddComponent<LevelManager>();
        level->FpsCam = *cameraRig;
    }

    eh::Transform& PlayerTransform() { return player->GetTransform(); }

    eh::SceneObject* player = nullptr;
    eh::SceneObject* cameraRig = nullptr;
    eh::SceneObject* closeUpAnchor = nullptr;
    eh::SceneObject* winPanel = nullptr;
    eh::SceneObject* gameplayPanel = nullptr;
    eh::SceneObject* optionsPanel = nullptr;
    LevelManager* level = nullptr;
};

/// The rig with the player's controls: main camera on the rig, character mover, controller,
/// stick bridge (with its sticks) and the death animator, disabled as in the scenes.
class LevelControlsFixture : public LevelRigFixture
{
protected:
    LevelControlsFixture()
    {
        cameraRig->tag = "MainCamera";
        cameraRig->AddComponent<eh::Camera>();
        player->AddComponent<eh::CharacterMover>();
        fps = &player->AddComponent<FirstPersonController>();
        input = &player->AddComponent<InputController>();
        eh::SceneObject& sticks = Spawn("Sticks");
        input->joyStick = sticks.AddComponent<eh::Joystick>();
        input->CameraJoystick = sticks.AddChild("CameraStick").AddComponent<eh::Joystick>();
        animator = &player->AddComponent<eh::Animator>();
        animator->SetEnabled(false);
        Step(1);
    }

    bool ControlsEnabled() const { return fps->IsEnabled() && input->IsEnabled(); }
    bool ControlsDisabled() const { return !fps->IsEnabled() && !input->IsEnabled(); }

    /// A spawner with a spawn point at each of `points` and an enemy template tagged "Enemy".
    void AddSpawner(std::initializer_list<glm::vec3> points)
    {
        eh::SceneObject& enemy = GetEngine().Scenes().Templates().CreateObject("Enemy");
        enemy.tag = "Enemy";
        eh::SceneObject& spawner = Spawn("Spawner");
        spawner.AddComponent<EnemySpawner>()._enemyPrefab = enemy;
        for (glm::vec3 where : points)
        {
            eh::SceneObject& point = spawner.AddChild("Point");
            point.GetTransform().SetPosition(where);
            point.AddComponent<SpawnPointScript>();
        }
        Step(1);
    }

    eh::SceneObject& AddPoint(const std::string& name, glm::vec3 where)
    {
        eh::SceneObject& point = Spawn(name);
        point.GetTransform().SetPosition(where);
        return point;
    }

    FirstPersonController* fps = nullptr;
    InputController* input = nullptr;
    eh::Animator* animator = nullptr;
};

/// Expects two vectors to agree to a thousandth.
inline void ExpectNear(glm::vec3 actual, glm::vec3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

} // namespace level_test
