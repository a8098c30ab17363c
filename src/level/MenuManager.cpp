#include "level/MenuManager.h"

#include "level/WinSummary.h"
#include "platform/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/Store.h"

#include <algorithm>

eh::Ref<MenuManager> MenuManager::_instance;

void MenuManager::Wake()
{
    if (!_instance)
        _instance = this;
}

void MenuManager::Start()
{
    // A damaged store may hold a negative value; the first level stays playable regardless.
    const int progress = std::max(eh::Engine::Get().Store().GetInt("Level", 0), 0);
    for (auto& button : Levelbtns)
        SetButtonUnlocked(*button, false);
    // `<=` leaves one level open beyond those passed: progress 2 unlocks buttons 0, 1 and 2, and
    // progress 0 the first.
    for (int i = 0; i <= progress && i < Levelbtns.Count(); ++i)
        SetButtonUnlocked(*Levelbtns[i], true);
    ShowWonMarks(progress);
}

void MenuManager::ShowWonMarks(int progress)
{
    const eh::Store& store = eh::Engine::Get().Store();
    for (int i = 0; i < WonMarks.Count(); ++i)
    {
        // Progress 2 marks indexes 0 and 1; index 2 is open but needs a stored best time, looked
        // up under level number 3.
        const bool won = i < progress || store.GetInt(WinSummary::BestTimeKey(i + 1), 0) > 0;
        WonMarks[i]->SetActive(won);
    }
}

void MenuManager::ShowPanel(int i)
{
    hideAllPanels();
    Panels[i]->SetActive(true);
}

void MenuManager::hideAllPanels()
{
    for (auto& panel : Panels)
        panel->SetActive(false);
}

void MenuManager::SceneChanger(int i)
{
    eh::Engine::Get().Scenes().LoadScene(i);
}

void MenuManager::SetButtonUnlocked(eh::SceneObject& button, bool unlocked)
{
    button.Require<eh::Image>().sprite = unlocked ? UnlockedImage : LockedImage;
    // Each level button needs a first child, which is active only while the level is unlocked.
    button.Child(0).SetActive(unlocked);
    button.Require<eh::Button>().interactable = unlocked;
}

void MenuManager::Describe(eh::TypeBuilder<Self>& t)
{
    t.EH_FIELD(Panels)
        .Required()
        .EH_FIELD(Levelbtns)
        .Required()
        .EH_FIELD(LockedImage)
        .EH_FIELD(UnlockedImage)
        .EH_FIELD(WonMarks)
        .Required();
    t.EH_OP(ShowPanel).EH_OP(hideAllPanels).EH_OP(SceneChanger);
}
