#pragma once

#include "enemy/EnemySpawner.h"
#include "inventory/InventoryManager.h"
#include "level/LevelManager.h"
#include "level/UIController.h"
#include "player/FirstPersonController.h"
#include "services/AudioManager.h"
#include "services/EffectManager.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <string>

namespace eh::test
{

/// The parts of a level that the enemy and the world objects reach through static slots: the
/// level state with its player, the panels, the sound and effect registries, the inventory's
/// hand objects and an enemy spawner without spawn points.
class LevelStage : public EngineFixture
{
protected:
    LevelStage()
    {
        player.tag = "Player";
        player.AddChild("CameraRig");
        player.AddComponent<FirstPersonController>().SetEnabled(false);
        playerAnimator.SetEnabled(false);

        for (int i = 0; i < 3; ++i)
        {
            level.OtherCamers.Add(Spawn("OtherCam" + std::to_string(i)));
            level.OtherCamers[i]->SetActive(false);
        }
        ui.LevelWinPannel = Spawn("WinPanel");
        ui.LevelLoosePannel = Spawn("LosePanel");
        ui.LevelWinPannel->SetActive(false);
        ui.LevelLoosePannel->SetActive(false);

        audio.AlarmSound = alarm;
        audio.ScreamSound = scream;
        audio.CuboardOpenSound = Spawn("CuboardSound").AddComponent<AudioSource>();

        inventory.UseableItems = List<Ref<SceneObject>>{Spawn("Hand0"), Spawn("Hand1")};
        Step();     // start hooks: the level finds its player
        ClearLog(); // the level's note that scene 0's services are absent
    }

    bool Stopped(const SceneObject& source) const
    {
        const auto& stopped = Engine::Get().Audio().Recorder()->stopped;
        return std::find(stopped.begin(), stopped.end(), source.Path()) != stopped.end();
    }
    int TimesPlayed(const SceneObject& source) const
    {
        const auto& played = Engine::Get().Audio().Recorder()->played;
        return static_cast<int>(std::count_if(played.begin(), played.end(),
                                              [&](const auto& p)
                                              { return p.object == source.Path(); }));
    }

    SceneObject& player = Spawn("Player");
    Animator& playerAnimator = player.AddComponent<Animator>();
    LevelManager& level = Spawn("Level").AddComponent<LevelManager>();
    UIController& ui = Spawn("UI").AddComponent<UIController>();
    AudioSource& alarm = Spawn("Alarm").AddComponent<AudioSource>();
    AudioSource& scream = Spawn("Scream").AddComponent<AudioSource>();
    AudioManager& audio = Spawn("Audio").AddComponent<AudioManager>();
    EffectManager& effects = Spawn("Effects").AddComponent<EffectManager>();
    InventoryManager& inventory = Spawn("Inventory").AddComponent<InventoryManager>();
    EnemySpawner& spawner = Spawn("Spawner").AddComponent<EnemySpawner>();
};

} // namespace eh::test
