#pragma once

#include "player/FirstPersonController.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "support/EngineFixture.h"

#include <string>
#include <vector>

namespace eh::test
{

/// A level of six scenes (index chosen by the test) with a floor whose top is at y = 0 and the
/// player standing on it: a capsule mover, a sound source, the controller and a child camera.
class PlayerFixture : public EngineFixture
{
protected:
    static constexpr float kStandingY = 0.9f; ///< capsule centre of a player on the floor

    /// Loads scene `index` with the player's capsule centre at `start`.
    void LoadLevel(int index, glm::vec3 start = {0.0f, kStandingY + 0.01f, 0.0f})
    {
        start_ = start;
        SceneManager& scenes = GetEngine().Scenes();
        scenes.SetScenes({"Menu", "Level1", "Level2", "Level3", "Level4", "Extra"},
                         [this](int, Scene& into)
                         {
                             Build(into);
                             return true;
                         });
        ASSERT_TRUE(scenes.LoadSceneNow(index));
    }

    /// Clips the player's sound source started, in order.
    std::vector<std::string> PlayedClips() const
    {
        std::vector<std::string> clips;
        for (const auto& played : Engine::Get().Audio().Recorder()->played)
        {
            if (played.object == player->Path())
                clips.push_back(played.clip);
        }
        return clips;
    }

    SceneObject* player = nullptr;
    SceneObject* camera = nullptr;
    CharacterMover* mover = nullptr;
    FirstPersonController* fps = nullptr;

private:
    void Build(Scene& into)
    {
        SceneObject& floor = into.CreateObject("Floor");
        floor.tag = "Floor";
        floor.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        floor.AddComponent<BoxCollider>().size = {60.0f, 1.0f, 60.0f};

        player = &into.CreateObject("Player");
        player->tag = "Player";
        player->GetTransform().SetPosition(start_);
        mover = &player->AddComponent<CharacterMover>();
        player->AddComponent<AudioSource>();

        camera = &player->AddChild("Camera");
        camera->tag = "MainCamera";
        camera->GetTransform().SetLocalPosition({0.0f, 0.7f, 0.0f});
        camera->AddComponent<Camera>();

        fps = &player->AddComponent<FirstPersonController>();
        fps->m_FootstepSounds = List<AudioClip>{"stepA", "stepB"};
        fps->m_JumpSound = "jump";
        fps->m_LandSound = "land";
        fps->m_FovKick.IncreaseCurve.keys = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    }

    glm::vec3 start_{0.0f};
};

} // namespace eh::test
