#include "drivers/ExploreWatch.h"

#include "drivers/Autoplay.h"
#include "drivers/AutoplayScene.h"
#include "enemy/EnemyScript.h"
#include "inventory/InventoryManager.h"
#include "inventory/itemHolder.h"
#include "level/LevelManager.h"
#include "level/ScenarioManager.h"
#include "level/UIController.h"
#include "player/FirstPersonController.h"
#include "player/InputController.h"

#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Widgets.h"

#include <algorithm>

namespace eh::app
{
namespace
{
/// An enemy that has not moved for this long, and is not attacking, is going nowhere.
constexpr uint64_t kEnemyStillFrames = 30;
constexpr float kEnemyStillMetres = 0.002f;

bool Shows(const Ref<SceneObject>& panel)
{
    return panel && panel->ActiveInHierarchy();
}

bool ChoiceOpen(const UIController& ui)
{
    const SceneObject* panel = ui.OptionsPanel.Get();
    return panel && panel->ActiveInHierarchy() &&
           (FindAnswerButton(*panel, true) || FindAnswerButton(*panel, false));
}

/// Whether an enabled camera other than the main one draws on top of it.
bool CloseUpShows()
{
    SceneManager& scenes = Engine::Get().Scenes();
    const Camera* main = scenes.MainCamera();
    bool over = false;
    scenes.ForEachObject(
        [&](SceneObject& object)
        {
            const auto* camera = object.GetComponent<Camera>();
            if (camera && camera != main && camera->IsActiveAndEnabled() &&
                (!main || camera->depth >= main->depth))
            {
                over = true;
            }
        });
    return over;
}

std::vector<int64_t> ProgressOf(const LevelManager& level, const ScenarioManager* scenarios)
{
    // Which item is in hand is left out: holding another one moves nothing on by itself, and
    // what it does change (the key, a choice, the controls) shows elsewhere.
    std::vector<int64_t> progress{scenarios ? scenarios->ScenarioType : 0,
                                  scenarios ? scenarios->ScenarioPlayed : 0, level.HasKey,
                                  level.isPlayerCaptured};
    if (const InventoryManager* inventory = InventoryManager::_instance.Get())
    {
        for (int slot = 0; slot < inventory->InventoryHoldingItems.Count(); ++slot)
        {
            const SceneObject* holder = inventory->InventoryHoldingItems[slot].Get();
            const auto* item = holder ? holder->GetComponent<itemHolder>() : nullptr;
            progress.push_back(item && !item->isEmpty);
        }
    }
    return progress;
}
} // namespace

LevelSnapshot LevelReader::Read(uint64_t frame)
{
    LevelSnapshot snapshot;
    Engine& engine = Engine::Get();
    const UIController* ui = UIController::Instance.Get();
    const LevelManager* level = LevelManager::_instnace.Get();
    snapshot.inLevel = engine.Scenes().ActiveIndex() == level_ && ui && level;
    if (!snapshot.inLevel)
    {
        return snapshot;
    }
    snapshot.won = Shows(ui->LevelWinPannel);
    snapshot.lost = Shows(ui->LevelLoosePannel);
    snapshot.paused = engine.time.timeScale <= 0.0f;
    snapshot.timers = engine.timers.Count();
    snapshot.choiceOpen = ChoiceOpen(*ui);
    snapshot.closeUp = CloseUpShows();
    if (const SceneObject* player = Player())
    {
        const auto* controller = player->GetComponent<FirstPersonController>();
        const InputController* input = player->GetComponent<InputController>();
        snapshot.controls = controller && controller->IsActiveAndEnabled() && input &&
                            Usable(input->joyStick.Get());
        snapshot.feet = Feet(*player);
    }
    const ScenarioManager* scenarios = ScenarioManager::_instance.Get();
    snapshot.progress = ProgressOf(*level, scenarios);
    snapshot.scenario = scenarios ? scenarios->ScenarioType : 0;
    snapshot.scenarioStep = scenarios ? scenarios->ScenarioPlayed : 0;
    engine.Scenes().ForEachObject(
        [&](SceneObject& object)
        {
            const auto* enemy = object.GetComponent<EnemyScript>();
            if (!enemy || !enemy->IsActiveAndEnabled())
            {
                return;
            }
            const glm::vec3 p = object.GetTransform().Position();
            auto [seen, added] = enemies_.try_emplace(&object, p, frame);
            if (glm::distance(seen->second.first, p) > kEnemyStillMetres)
            {
                seen->second = {p, frame};
            }
            if (const SceneObject* player = engine.Scenes().FindWithTag("Player"))
            {
                const float distance = glm::distance(player->GetTransform().Position(), p);
                snapshot.enemyDistance =
                    snapshot.enemies == 0 ? distance : std::min(snapshot.enemyDistance, distance);
            }
            ++snapshot.enemies;
            const bool attacking = enemy->_animator && enemy->_animator->GetBool("isAttacking");
            if (attacking || frame < seen->second.second + kEnemyStillFrames)
            {
                snapshot.enemyActive = true;
            }
        });
    return snapshot;
}

void QuietWatch::Observe(const LevelSnapshot& snapshot, uint64_t frame)
{
    const bool settled = snapshot.inLevel && !snapshot.won && !snapshot.lost && !snapshot.paused &&
                         snapshot.timers == 0 && !snapshot.choiceOpen;
    const bool quiet = settled && !snapshot.enemyActive && snapshot.progress == last_.progress;
    quiet_ = quiet ? quiet_ + 1 : 0;
    if (quiet_ == 1)
    {
        since_ = frame;
    }
    heldView_ = settled && !snapshot.enemyActive && snapshot.closeUp ? heldView_ + 1 : 0;
    last_ = snapshot;
}

} // namespace eh::app
