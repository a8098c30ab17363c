#pragma once

#include "platform/core/Component.h"
#include "platform/core/List.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

/// The main menu: its panels and the level buttons, unlocked up to the stored progress.
class MenuManager : public eh::Component
{
public:
    static eh::Ref<MenuManager> _instance;

    eh::List<eh::Ref<eh::SceneObject>> Panels;
    eh::List<eh::Ref<eh::SceneObject>> Levelbtns;
    eh::Sprite LockedImage;
    eh::Sprite UnlockedImage;
    /// Per level button, a mark shown once that level has been won (a best time is stored, or
    /// the progress has passed it).
    eh::List<eh::Ref<eh::SceneObject>> WonMarks;

    void Wake() override;
    void Start() override;

    /// Hides every panel, then shows panel `i`.
    void ShowPanel(int i);
    void hideAllPanels();
    /// Loads scene `i` (level button k calls it with k + 1).
    void SceneChanger(int i);

    using Self = MenuManager;
    static void Describe(eh::TypeBuilder<Self>& t);

private:
    void SetButtonUnlocked(eh::SceneObject& button, bool unlocked);
    void ShowWonMarks(int progress);
};
