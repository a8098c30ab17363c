// The bot in the menu: it opens the panel that holds the level button and taps it.
#include "drivers/Autoplay.h"

#include "drivers/AutoplayInternal.h"
#include "drivers/AutoplayScene.h"
#include "drivers/HeadlessRunner.h"
#include "interaction/MoveObjectController.h"
#include "inventory/InventoryManager.h"
#include "inventory/itemHolder.h"
#include "level/HintPanel.h"
#include "level/LevelManager.h"
#include "level/MenuManager.h"
#include "level/UIController.h"
#include "player/InputController.h"

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/Store.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace eh::app
{
using namespace autoplay;
namespace
{
bool IsShowPanelOf(const ButtonListener& listener, const SceneObject& hidden)
{
    if (listener.operation != "ShowPanel" || listener.argumentKind != ArgKind::Int)
    {
        return false;
    }
    const auto* menu = dynamic_cast<const MenuManager*>(listener.FindComponent());
    if (!menu || listener.intArgument < 0 || listener.intArgument >= menu->Panels.Count())
    {
        return false;
    }
    const SceneObject* panel = menu->Panels[listener.intArgument].Get();
    return panel && !panel->ActiveSelf() && IsWithin(&hidden, *panel);
}

/// An open menu button that shows the hidden panel holding `hidden`.
Button* FindPanelOpener(const SceneObject& hidden)
{
    Button* opener = nullptr;
    Engine::Get().Scenes().ForEachObject(
        [&](SceneObject& object)
        {
            auto* button = object.GetComponent<Button>();
            if (opener || !button || !button->IsActiveAndEnabled() || !button->interactable)
            {
                return;
            }
            for (const ButtonListener& listener : button->onClick)
            {
                if (IsShowPanelOf(listener, hidden))
                {
                    opener = button;
                }
            }
        });
    return opener;
}

} // namespace

void AutoplayBot::BeforeMenu()
{
    SceneManager& scenes = Engine::Get().Scenes();
    if (ReleaseTap(true))
    {
        return;
    }
    if (scenes.ActiveIndex() == level_)
    {
        phase_ = Phase::EnterLevel;
        phaseFrames_ = 0;
        return;
    }
    if (phaseFrames_ >= FramesOf(limits_.menuSeconds))
    {
        Fail("level " + std::to_string(level_) + " did not load from the menu within " +
             Format("%g", limits_.menuSeconds) + " s");
        return;
    }
    // The services of scene 0 wake and register first, as the runner lets them.
    if (frames_ < kServiceFrames || frames_ < nextActionFrame_)
    {
        return;
    }
    Button* button = FindLevelButton(level_);
    if (!button)
    {
        Fail("no button of the menu calls SceneChanger(" + std::to_string(level_) + ")");
        return;
    }
    Button* tap = button;
    if (!button->Object().ActiveInHierarchy())
    {
        tap = FindPanelOpener(button->Object());
        if (!tap)
        {
            Fail(button->Object().Path() + " is hidden and no open button shows its panel");
            return;
        }
    }
    else if (!button->interactable)
    {
        Fail("the menu's button for level " + std::to_string(level_) + " is locked");
        return;
    }
    else if (++menuTaps_ > kTapAttempts)
    {
        Fail("tapped " + button->Object().Path() + " " + std::to_string(kTapAttempts) +
             " times and level " + std::to_string(level_) + " did not load");
        return;
    }
    if (!tapper_.Press(*tap))
    {
        Fail("a touch on " + tap->Object().Path() + " reaches something else");
        return;
    }
    Log::Info("autoplay: tap " + tap->Object().Path());
    nextActionFrame_ = frames_ + kMenuPauseFrames;
}

void AutoplayBot::BeforeEnterLevel()
{
    const bool ready = PlayerInput() && UIController::Instance && LevelManager::_instnace;
    if (ready && phaseFrames_ >= kSettleFrames)
    {
        phase_ = Phase::Steps;
        phaseFrames_ = 0;
        state_ = StepState{};
        BeforeStep();
        return;
    }
    if (phaseFrames_ >= FramesOf(limits_.menuSeconds))
    {
        Fail("level " + std::to_string(level_) +
             " has no player with an InputController, UIController or LevelManager");
    }
}

} // namespace eh::app
