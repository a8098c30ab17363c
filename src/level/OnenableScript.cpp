/*
 * Reports a level's result when its win or lose panel is enabled; a win first updates the stored
 * progress.
 */
#include "level/OnenableScript.h"

#include "level/LevelServices.h"
#include "platform/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/Store.h"

#include <string>

namespace
{
// A win in the last level is never stored: the menu has no button after it.
constexpr int kLastLevelScene = 4;
} // namespace

void OnenableScript::OnEnable()
{
    const int sceneIndex = eh::Engine::Get().Scenes().ActiveIndex();
    if (Type == Win)
    {
        RecordWin(sceneIndex);
        LevelServices::DesignEvent("Level Win" + std::to_string(sceneIndex));
    }
    else if (Type == loose)
    {
        LevelServices::DesignEvent("Level Lose" + std::to_string(sceneIndex));
    }
}

void OnenableScript::RecordWin(int sceneIndex)
{
    eh::Store& store = eh::Engine::Get().Store();
    // Progress never moves back: with 3 stored, winning scene 2 again fails the test 3 <= 2 and
    // keeps 3, while winning scene 3 rewrites the same value.
    if (store.GetInt("Level", 0) <= sceneIndex && sceneIndex != kLastLevelScene)
        store.SetInt("Level", sceneIndex);
}

void OnenableScript::Describe(eh::TypeBuilder<Self>& t)
{
    t.EH_FIELD(Type);
}
