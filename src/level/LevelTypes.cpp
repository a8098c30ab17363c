#include "level/CaptureView.h"
#include "level/CloseUpHud.h"
#include "level/CuboardCamScript.h"
#include "level/GenericEnableDisable.h"
#include "level/HintPanel.h"
#include "level/LevelManager.h"
#include "level/MenuManager.h"
#include "level/ObjectTrigger.h"
#include "level/OnenableScript.h"
#include "level/ScenarioManager.h"
#include "level/SettingsPanel.h"
#include "level/TutorialManager.h"
#include "level/UIController.h"
#include "level/ViewController.h"
#include "level/ViewJolt.h"
#include "level/ViewShake.h"
#include "level/WinSummary.h"
#include "level/buttonShine.h"
#include "platform/core/Registry.h"

void RegisterLevelTypes(eh::Registry& registry)
{
    // The string is independent of the C++ type: renaming a class leaves its registered name as it
    // was until the string changes too. A new component needs its header above and its own line
    // here.
    registry.Add<LevelManager>("LevelManager");
    registry.Add<ScenarioManager>("ScenarioManager");
    registry.Add<MenuManager>("MenuManager");
    registry.Add<UIController>("UIController");
    registry.Add<OnenableScript>("OnenableScript");
    registry.Add<WinSummary>("WinSummary");
    registry.Add<HintPanel>("HintPanel");
    registry.Add<SettingsPanel>("SettingsPanel");
    registry.Add<TutorialManager>("TutorialManager");
    registry.Add<GenericEnableDisable>("GenericEnableDisable");
    registry.Add<ObjectTrigger>("ObjectTrigger");
    registry.Add<CuboardCamScript>("CuboardCamScript");
    registry.Add<ViewController>("ViewController");
    registry.Add<CaptureView>("CaptureView");
    registry.Add<CloseUpHud>("CloseUpHud");
    registry.Add<ViewShake>("ViewShake");
    registry.Add<ViewJolt>("ViewJolt");
    registry.Add<buttonShine>("buttonShine");
}
