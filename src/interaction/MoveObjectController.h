#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/List.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/scene/Registry.h"
#include "platform/sequence/Sequence.h"
#include "platform/ui/Widgets.h"

#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>

namespace eh
{
class Collider;
struct RaycastHit;
} // namespace eh

class MoveableObject;
class LevelManager;
class InventoryManager;
class ScenarioManager;

/// An interactable household object: its trigger zone, the focus ray and aiming dot, the shared
/// choice panel, the per-kind choices, the right and wrong outcomes, the actions that buttons and
/// animation events call, and the timed sequences that play the delayed steps.
class MoveObjectController : public eh::Component
{
public:
    /// The kind of object; scene data stores the integer.
    enum class MoveObjects : int
    {
        Door = 0,
        Cuboard = 1,
        Chair = 2,
        Aquarium = 3,
        Magzine = 4,
        FirePlace = 5,
        Picture = 6,
        Drawer = 7,
        Shelve = 8,
        Knife = 9,
        Papers = 10,
        Trolley = 11,
        DisplayCabinet = 12,
        Selection = 13,
        Curtains = 14,
        Aluminiumfoil = 15,
        Candle = 16,
        Fan = 17,
        Comic = 18,
        Bed = 19,
        Musicbox = 20,
        Lamp = 21,
        Safe = 22
    };

    /// Style of an immediate-mode prompt label.
    struct LabelStyle
    {
        int fontSize = 0;
        bool bold = false;
        glm::vec4 textColor{0.0f, 0.0f, 0.0f, 1.0f};
    };

    bool EnableLookAt = false;
    float reachRange = 1.8f;
    std::string animBoolNameNum;

private:
    eh::Ref<eh::Animator> anim;
    eh::Ref<eh::Camera> fpsCam;
    eh::Ref<eh::SceneObject> player;
    const std::string animBoolName = "isOpen_Obj_";

public:
    bool playerEntered = false;

private:
    bool showInteractMsg = false;
    LabelStyle guiStyle;
    std::string msg;
    int rayLayerMask = 0;
    eh::Ref<eh::SceneObject> panel;
    eh::Ref<eh::SceneObject> DoorLockPannel;
    eh::Ref<eh::SceneObject> OpenPannel;

public:
    bool isScenarioPlayed = true;
    float lookSpeed = 0.0f;
    eh::Ref<eh::SceneObject> SecondaryObject;
    eh::Ref<eh::SceneObject> ThirdObject;
    eh::List<eh::Ref<eh::SceneObject>> ObjectToHide;
    int ObjectNumber = 0;
    int RightOptionNum = 0;
    int WrongOptionNum = 0;
    eh::List<eh::Ref<eh::SceneObject>> InventoryAddObjects;
    eh::List<eh::Ref<eh::SceneObject>> ObjectsToDisable;
    eh::List<eh::Ref<eh::SceneObject>> ObjectsToEnable;
    eh::List<eh::Ref<eh::SceneObject>> GenericObjects;
    eh::List<eh::Ref<eh::Transform>> GenericTransform;
    bool canInteract = false;
    eh::Ref<eh::SceneObject> Vent;

private:
    bool isGenericPlayed = false;

public:
    eh::Ref<eh::Transform> focusPoint;
    eh::List<eh::Ref<eh::SceneObject>> ThrowingObjs;

private:
    glm::vec3 CurrentDir{0.0f};
    glm::quat toRotation{1.0f, 0.0f, 0.0f, 0.0f};
    eh::Ref<eh::SceneObject> newPlayer;

public:
    MoveObjects ObjectType = MoveObjects::Door;
    eh::Ref<eh::SceneObject> BrokenScreen;
    std::string CloseString;
    eh::Ref<eh::SceneObject> TvScreen;

private:
    bool ItemRemove = false;
    bool isSafeCam = false;
    bool isThrowMagzine = false;
    /// Set when this object's logic bound the choice buttons to it during the current focus.
    bool boundThisFocus_ = false;
    /// Kept between frames so that the per-frame focus work allocates nothing once warm.
    std::string focusLine_;
    std::array<std::string, 3> shownTexts_;

public:
    eh::Ref<eh::Text> SafeCodeTxt;
    float waitTime = 50.0f;
    eh::Ref<eh::Animator> SafeAnim;

    // Engine hooks.
    void Start() override;
    void OnTriggerEnter(eh::Collider& other) override;
    void OnTriggerExit(eh::Collider& other) override;
    void Update() override;

    /// Plays entry `i` of the sound registry's list.
    void PlaySound(int i);

    // Choice outcomes, bound to the choice panel's buttons.
    void RightOption();
    void WrongOption();

    // Actions bound in the scene to buttons and animation events.
    void PerformFunction();
    void DoNothing();
    void OpenObjectFunc();
    void GenericFunc();
    void ShowWinPannel();
    void MoveCamBack();
    void ShowVentCam();
    void ActiveMould();
    void PlayerCapture();
    void ShowWonkyCode();
    void EnablePlayerController();
    void EnableParentAnimator();
    void playLockerSound();
    void playkeyFoundSound();
    void playkeyInsideSound();
    void playDoorSound();
    void playBookSound();
    void playFireExtingusher();
    void playChairSound();
    void PlayerKey();
    void RemoveAt(int index);
    void RemoveVen();

    using Self = MoveObjectController;
    static void Describe(eh::TypeBuilder<Self>& t);

private:
    friend struct MoveObjectControllerProbe;

    bool isEqualToParent(eh::Collider& other, MoveableObject*& draw);
    void setupGui();
    std::string getGuiMsg(bool isOpen);

    // Per-frame update pieces.
    void ApplyHeldItemRule();
    void UpdateFocus();
    void TurnViewTowardObject();
    void WritePanelTexts(const MoveableObject& part);
    /// The panel's question and captions, into `into` (kept between frames: no allocation).
    void CopyPanelTexts(std::array<std::string, 3>& into) const;
    void SetPanelTexts(const std::array<std::string_view, 3>& texts);
    void LogHit(const eh::RaycastHit& hit);
    /// A tap on the answer button at `childIndex` of the panel, bound to `right` or wrong.
    void AnswerFrom(uint32_t childIndex, bool right);
    void SetDotRest();
    void SetDotHighlighted();
    bool IsPlayer(const eh::Collider& other) const;

    // Per-kind choices.
    void RunKindLogic();
    void ApplyCupboardRule();
    void ApplyNumberedChoice();
    void ApplyOpeningChoice();
    void ApplyScenarioTable(int scenario);
    void ApplyDoorRule();
    void ApplyMagazineRule();
    void ApplySelectionRule();
    /// The selection's choice has gone without an answer (the player looked or walked away):
    /// its close-up goes with it, and the controls the cabinet took come back.
    void WithdrawSelection();
    void ApplyBedRule();

    // Choice panel and its two button layouts.
    void OfferChoice(bool rightFirst);
    void ApplyLayout(bool rightFirst);
    void BindButton(int childIndex, bool right);
    void CloseChoiceButtons();

    // Outcome pieces.
    void PickScenarioForRight();
    void PlayRightFirstTable();
    void PlayRightSecondTable();
    void PlayRightThirdTable();
    void PlayWrongFirstTable();
    void PlayWrongSecondTable();
    void PlayWrongThirdTable();
    void PlayWrongCupboard();
    void AdvanceScenarioStep();

    // Shared steps. The actions' toggle enables the animator; the sequences' flip does not.
    void ToggleOpenFlag();
    void FlipOpenFlag();
    /// Names the object's own animation flag when no part of it has been aimed at.
    void NameOwnFlagIfUnaimed();
    void FocusStep();
    void SetPlayerControllerEnabled(bool enabled);
    void Capture();

    // The level's registries, each a failure when missing.
    static LevelManager& Level();
    static InventoryManager& Inventory();
    static ScenarioManager& Scenarios();
    /// How many levels up from a hit collider the object itself may be.
    static constexpr int kMaxParentComparisons = 6;
    /// Reports, before play, lists too short for the outcomes of this object's kind and parts
    /// whose open flag the object's animator does not declare.
    static void CheckScene(const MoveObjectController& controller, eh::CheckReport& report);
    static void CheckListSizes(const MoveObjectController& controller, eh::CheckReport& report);

    // Timed sequences.
    eh::Sequence waitAndPlayGenericFunction(float waitTime);
    eh::Sequence WaitAndPlayAnimation(float WaitTime);
    eh::Sequence waitAndPlayWrongAnimation(float waitTime);
    eh::Sequence waitAndPlayShelveAnimation(float waitTime);
    eh::Sequence waitAndActiveGameObject(eh::Ref<eh::SceneObject> go, float waitTime);
    eh::Sequence waitAndDecativeObject(eh::Ref<eh::SceneObject> go, float waitTime);
    eh::Sequence waitAndHideOtherCams(float waitTime);
    eh::Sequence waitActiveAndDeactiveObjects();
    eh::Sequence RightOptionPannelHide();
    eh::Sequence WrongOptionPannelHide();
    eh::Sequence waitAndShowloosePannel();
    eh::Sequence waitAndShowWinPannel();
    eh::Sequence waitAndActiveWin(float waitTime);
    eh::Sequence waitAndMakeChild();
    eh::Sequence waitAndOpen();
    eh::Sequence waitAndHideWonky(bool isSuccess);
    eh::Sequence waitAndTrue(bool flag, float waitTime);
};

EH_ENUM(MoveObjectController::MoveObjects, {"Door", 0}, {"Cuboard", 1}, {"Chair", 2},
        {"Aquarium", 3}, {"Magzine", 4}, {"FirePlace", 5}, {"Picture", 6}, {"Drawer", 7},
        {"Shelve", 8}, {"Knife", 9}, {"Papers", 10}, {"Trolley", 11}, {"DisplayCabinet", 12},
        {"Selection", 13}, {"Curtains", 14}, {"Aluminiumfoil", 15}, {"Candle", 16}, {"Fan", 17},
        {"Comic", 18}, {"Bed", 19}, {"Musicbox", 20}, {"Lamp", 21}, {"Safe", 22})
