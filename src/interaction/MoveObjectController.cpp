#include "interaction/MoveObjectController.h"

#include "interaction/MoveableObject.h"
#include "inventory/InventoryManager.h"
#include "level/LevelManager.h"
#include "level/ScenarioManager.h"
#include "level/UIController.h"
#include "player/FirstPersonController.h"
#include "services/AudioManager.h"

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/FocusMark.h"
#include "platform/scene/SceneManager.h"

#include <cstdint>

namespace
{
constexpr float kDotRestScale = 0.3f;
constexpr float kDotHighlightScale = 0.4f;
const glm::vec4 kDotRestColor{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kDotHighlightColor{0.0f, 1.0f, 0.0f, 1.0f};
/// The choice panel's children that carry the two answers (child 0 is the question).
constexpr int kFirstAnswerChild = 1;
constexpr int kSecondAnswerChild = 2;
} // namespace

void MoveObjectController::Describe(eh::TypeBuilder<Self>& t)
{
    t.EH_FIELD(EnableLookAt)
        .EH_FIELD(reachRange)
        .EH_FIELD(animBoolNameNum)
        .EH_FIELD(playerEntered)
        .EH_FIELD(isScenarioPlayed)
        .EH_FIELD(lookSpeed)
        .EH_FIELD(SecondaryObject)
        .Optional()
        .EH_FIELD(ThirdObject)
        .Optional()
        .EH_FIELD(ObjectToHide)
        .Optional()
        .EH_FIELD(ObjectNumber)
        .EH_FIELD(RightOptionNum)
        .EH_FIELD(WrongOptionNum)
        .EH_FIELD(InventoryAddObjects)
        .Optional()
        .EH_FIELD(ObjectsToDisable)
        .Optional()
        .EH_FIELD(ObjectsToEnable)
        .Optional()
        .EH_FIELD(GenericObjects)
        .Optional()
        .EH_FIELD(GenericTransform)
        .Optional()
        .EH_FIELD(canInteract)
        .EH_FIELD(Vent)
        .Optional()
        .EH_FIELD(focusPoint)
        .Optional()
        .EH_FIELD(ThrowingObjs)
        .Optional()
        .EH_FIELD(ObjectType)
        .EH_FIELD(BrokenScreen)
        .Optional()
        .EH_FIELD(CloseString)
        .EH_FIELD(TvScreen)
        .Optional()
        .EH_FIELD(SafeCodeTxt)
        .Optional()
        .EH_FIELD(waitTime)
        .EH_FIELD(SafeAnim)
        .Optional();
    t.EH_OP(PlaySound)
        .EH_OP(RightOption)
        .EH_OP(WrongOption)
        .EH_OP(PerformFunction)
        .EH_OP(DoNothing)
        .EH_OP(OpenObjectFunc)
        .EH_OP(GenericFunc)
        .EH_OP(ShowWinPannel)
        .EH_OP(MoveCamBack)
        .EH_OP(ShowVentCam)
        .EH_OP(ActiveMould)
        .EH_OP(PlayerCapture)
        .EH_OP(ShowWonkyCode)
        .EH_OP(EnablePlayerController)
        .EH_OP(EnableParentAnimator)
        .EH_OP(playLockerSound)
        .EH_OP(playkeyFoundSound)
        .EH_OP(playkeyInsideSound)
        .EH_OP(playDoorSound)
        .EH_OP(playBookSound)
        .EH_OP(playFireExtingusher)
        .EH_OP(playChairSound)
        .EH_OP(PlayerKey)
        .EH_OP(RemoveAt)
        .EH_OP(RemoveVen);
    // Sequences no operation starts: animation events and scripts may start them by name.
    t.EH_OP(waitAndPlayGenericFunction)
        .EH_OP(waitAndShowWinPannel)
        .EH_OP(waitAndActiveWin)
        .EH_OP(waitAndMakeChild)
        .EH_OP(waitAndOpen)
        .EH_OP(waitAndHideWonky);
    // By name it takes the wait; its flag changes nothing, so it is fixed.
    t.OpCall<float>("waitAndTrue", [](Self& self, float wait)
                    { self.StartSequence(self.waitAndTrue(true, wait)); });
    t.Check(&MoveObjectController::CheckScene);
}

LevelManager& MoveObjectController::Level()
{
    return *LevelManager::_instnace;
}

InventoryManager& MoveObjectController::Inventory()
{
    return *InventoryManager::_instance;
}

ScenarioManager& MoveObjectController::Scenarios()
{
    return *ScenarioManager::_instance;
}

void MoveObjectController::Start()
{
    eh::SceneManager& scenes = eh::Engine::Get().Scenes();
    player = scenes.FindWithTag("Player");
    fpsCam = scenes.MainCamera();
    // A missing camera is only logged here. UpdateFocus looks the camera up again in every pass
    // and throws if there is still none.
    if (!fpsCam)
    {
        eh::Log::Error("A camera tagged 'MainCamera' is missing.");
    }
    anim = GetComponent<eh::Animator>();
    // A missing layer is index -1, which wraps to layer 31.
    const int layer = eh::Engine::Get().Physics().NameToLayer("InteractRaycast");
    // The remainder keeps the sign in C++, so 32 is added to keep the shift count within 0 to 31:
    // -1 % 32 is -1, then 31, and 31 stays 31. A layer such as 8 comes through unchanged.
    const int bit = ((layer % 32) + 32) % 32;
    // Layer 8 gives 1 << 8 = 256. The shift is done unsigned because bit 31 does not fit a
    // positive int; UpdateFocus casts the mask back to unsigned before the raycast.
    rayLayerMask = static_cast<int>(uint32_t{1} << bit);
    UIController& ui = *UIController::Instance;
    panel = ui.OptionsPanel;
    DoorLockPannel = ui.DoorLockPannel;
    OpenPannel = ui.OpenPannel;
}

// Compares object identity, so a collider that sits on a child of the player does not count as the
// player.
bool MoveObjectController::IsPlayer(const eh::Collider& other) const
{
    return &other.Object() == player.Get();
}

void MoveObjectController::OnTriggerEnter(eh::Collider& other)
{
    if (!IsPlayer(other))
    {
        return;
    }
    eh::Log::Info("Entered");
    // Set before the look-at test, because objects that do not turn the view still need Update to
    // run their focus pass.
    playerEntered = true;
    if (!EnableLookAt)
    {
        return;
    }
    player->Require<FirstPersonController>().UseLookAt = true;
    // Taken once on entry and not followed as the player moves, so the view turns toward a fixed
    // direction for the whole visit. The height is dropped after normalizing: (0, -0.6, 0.8)
    // becomes (0, 0, 0.8).
    const glm::vec3 d = eh::math::Normalized(GetTransform().Position() -
                                             Level().CameraDefaultTransform->Position());
    CurrentDir = glm::vec3(d.x, 0.0f, d.z);
}

void MoveObjectController::OnTriggerExit(eh::Collider& other)
{
    if (!IsPlayer(other))
    {
        return;
    }
    eh::Log::Info("Exited");
    // Must come before isScenarioPlayed is cleared below, since WithdrawSelection uses that flag
    // to tell an answered choice from an abandoned one.
    WithdrawSelection();
    playerEntered = false;
    panel->SetActive(false);
    OpenPannel->SetActive(false);
    // Rearms the object, so an answered one can be focused again on the next visit.
    isScenarioPlayed = false;
    if (EnableLookAt)
    {
        player->Require<FirstPersonController>().UseLookAt = false;
    }
}

void MoveObjectController::Update()
{
    // Stands before the zone test on purpose: this rule also has to work for an object the player
    // has not walked up to or aimed at.
    ApplyHeldItemRule();
    if (!playerEntered || isScenarioPlayed)
    {
        return;
    }
    UpdateFocus();
}

// One pass per frame while the player is in the zone. The steps build on each other: the hit
// decides the part, the part supplies the flag name and captions, and the kind logic may then
// replace those captions and bind the buttons.
void MoveObjectController::UpdateFocus()
{
    eh::Engine& engine = eh::Engine::Get();
    eh::Camera* camera = engine.Scenes().MainCamera();
    if (!camera)
    {
        throw eh::MissingReference("Camera tagged 'MainCamera'");
    }
    const glm::vec3 origin = camera->ViewportPointToWorld({0.5f, 0.5f, 0.0f});
    eh::RaycastHit hit;
    if (!engine.Physics().Raycast(origin, camera->Forward(), reachRange,
                                  static_cast<uint32_t>(rayLayerMask), hit))
    {
        // Looking at nothing on the ray layer within reach undoes what a focus pass may have
        // shown: the highlighted dot, the choice, the locked-door panel and the selection's
        // close-up.
        SetDotRest();
        panel->SetActive(false);
        DoorLockPannel->SetActive(false);
        WithdrawSelection();
        return;
    }
    LogHit(hit);
    if (canInteract)
    {
        SetDotHighlighted();
    }
    TurnViewTowardObject();
    MoveableObject* part = nullptr;
    // A hit that belongs to another object, or that has no MoveableObject to describe it, ends the
    // pass without touching the panel, which may be showing another object's choice.
    if (!isEqualToParent(*hit.collider, part) || !part)
    {
        return;
    }
    // Part number 3 gives "isOpen_Obj_3". The name is set before the myGameplay test, so a part
    // that is out of play still updates it.
    animBoolNameNum = animBoolName + std::to_string(part->objectNumber);
    if (!part->myGameplay)
    {
        return;
    }
    // The panel is shared: an object that offers no choice now (the cupboard beside the open
    // safe) must not put its captions over buttons that still answer another object.
    const bool panelShown = panel->ActiveSelf();
    if (panelShown)
    {
        CopyPanelTexts(shownTexts_);
    }
    WritePanelTexts(*part);
    // The piece aimed at is outlined, not the whole piece of furniture it belongs to.
    eh::FocusMark::Set(hit.collider->Object());
    // Cleared right before the kind logic so that it tells about this pass alone; BindButton sets
    // it again.
    boundThisFocus_ = false;
    RunKindLogic();
    // The old captions go back when a panel that was already up got no new binding. If the panel
    // was hidden there was nothing on show to protect.
    if (panelShown && !boundThisFocus_)
    {
        SetPanelTexts({shownTexts_[0], shownTexts_[1], shownTexts_[2]});
    }
}

void MoveObjectController::LogHit(const eh::RaycastHit& hit)
{
    // Written every frame the player looks at something: built in a kept buffer, so that a warm
    // frame allocates nothing.
    focusLine_.assign("Hit ");
    hit.collider->Object().AppendPath(focusLine_);
    focusLine_.append(" (").append(hit.object->name).append(")");
    eh::Log::Info(focusLine_);
}

void MoveObjectController::TurnViewTowardObject()
{
    if (!EnableLookAt || !player->Require<FirstPersonController>().UseLookAt)
    {
        return;
    }
    eh::Transform& pivot = *Level().FPSplayerChild;
    const glm::quat target = eh::math::FromToRotation(GetTransform().Forward(), CurrentDir);
    // Scaling by the frame time keeps the turning rate independent of the frame rate: with
    // lookSpeed 90 and a frame of 0.02 s, one call turns by at most 1.8.
    pivot.SetRotation(
        eh::math::RotateTowards(pivot.Rotation(), target, eh::GameTime().deltaTime * lookSpeed));
}

// Climbs from the hit collider's object until it meets this one. The part is taken from the hit
// object first, and from this object or its ancestors only if the hit has none. On false, draw may
// still point at another object's part, so callers must test the result first.
bool MoveObjectController::isEqualToParent(eh::Collider& other, MoveableObject*& draw)
{
    eh::SceneObject* current = &other.Object();
    draw = current->GetComponent<MoveableObject>();
    for (int comparison = 0; comparison < kMaxParentComparisons; ++comparison)
    {
        if (current == &Object())
        {
            if (!draw)
            {
                draw = current->GetComponentInParent<MoveableObject>();
            }
            return true;
        }
        // At the root, current stays where it is and the remaining comparisons repeat the same
        // negative answer.
        if (current->Parent())
        {
            current = current->Parent();
        }
    }
    return false;
}

void MoveObjectController::WritePanelTexts(const MoveableObject& part)
{
    SetPanelTexts({part.optionText, part.firstBtnText, part.secondBtnText});
}

void MoveObjectController::CopyPanelTexts(std::array<std::string, 3>& into) const
{
    for (int child = 0; child < 3; ++child)
    {
        // The text sits on the first child of each panel child, so the panel must keep this
        // nesting and have at least three children.
        into[child] = panel->Child(child).Child(0).Require<eh::Text>().text;
    }
}

void MoveObjectController::SetPanelTexts(const std::array<std::string_view, 3>& texts)
{
    for (int child = 0; child < 3; ++child)
    {
        panel->Child(child).Child(0).Require<eh::Text>().text = texts[child];
    }
}

void MoveObjectController::SetDotRest()
{
    eh::SceneObject& dot = *Level().middleDot;
    dot.GetTransform().SetLocalScale(glm::vec3(kDotRestScale));
    dot.Require<eh::Image>().color = kDotRestColor;
}

void MoveObjectController::SetDotHighlighted()
{
    eh::SceneObject& dot = *Level().middleDot;
    dot.GetTransform().SetLocalScale(glm::vec3(kDotHighlightScale));
    dot.Require<eh::Image>().color = kDotHighlightColor;
}

void MoveObjectController::setupGui()
{
    guiStyle.fontSize = 16;
    guiStyle.bold = true;
    guiStyle.textColor = glm::vec4(1.0f);
    msg = "Press E/Fire1 to Open";
}

std::string MoveObjectController::getGuiMsg(bool isOpen)
{
    return isOpen ? "Press E/Fire1 to Close" : "Press E/Fire1 to Open";
}

void MoveObjectController::PlaySound(int i)
{
    AudioManager::_instnace->PlaySound(i);
}

void MoveObjectController::OfferChoice(bool rightFirst)
{
    panel->SetActive(true);
    ApplyLayout(rightFirst);
}

// True puts the right answer on child 1 and the wrong one on child 2; false swaps them.
void MoveObjectController::ApplyLayout(bool rightFirst)
{
    BindButton(kFirstAnswerChild, rightFirst);
    BindButton(kSecondAnswerChild, !rightFirst);
}

void MoveObjectController::BindButton(int childIndex, bool right)
{
    boundThisFocus_ = true;
    eh::SceneObject& child = panel->Child(childIndex);
    eh::Button& button = child.Require<eh::Button>();
    // The panel is shared and the binding repeats every frame, so without this one tap would fire
    // many callbacks, some of them for other objects.
    button.RemoveAllListeners();
    // A handle and the button's place with the answer: small and plain enough for the callback to
    // be stored without an allocation (the binding is made again in every frame the choice shows).
    eh::Ref<MoveObjectController> self(this);
    // The low bit holds the answer and the rest the child: child 2 as right gives 2 * 2 + 1 = 5,
    // which the callback splits into 5 / 2 = 2 and 5 % 2 = 1. Child 1 as wrong gives 2.
    const uint32_t binding = static_cast<uint32_t>(childIndex) * 2u + (right ? 1u : 0u);
    // A choice takes effect once: the outcomes close the buttons until a layout is applied again.
    button.AddListener([self, binding] { self->AnswerFrom(binding / 2u, binding % 2u == 1u); });
    button.interactable = true;
    LevelManager& level = Level();
    child.Require<eh::Image>().sprite = right ? level.RightOptionSprite : level.WrongOptionSprite;
}

void MoveObjectController::AnswerFrom(uint32_t childIndex, bool right)
{
    // The first accepted answer closes both buttons, so a second callback that still arrives does
    // not run another outcome.
    if (!panel->Child(static_cast<int>(childIndex)).Require<eh::Button>().interactable)
    {
        return;
    }
    if (right)
    {
        RightOption();
    }
    else
    {
        WrongOption();
    }
}

void MoveObjectController::CloseChoiceButtons()
{
    // Closing must not fail an outcome that runs without a panel (the door with the key). Only
    // the two answers close: a layout opens no other button again, so any other button the scene
    // puts on the panel must stay usable.
    eh::SceneObject* options = panel.Get();
    if (!options)
    {
        return;
    }
    for (int child : {kFirstAnswerChild, kSecondAnswerChild})
    {
        if (child >= options->ChildCount())
        {
            continue;
        }
        if (eh::Button* button = options->Child(child).GetComponent<eh::Button>())
        {
            button->interactable = false;
        }
    }
}
