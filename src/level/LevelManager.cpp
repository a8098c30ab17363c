#include "level/LevelManager.h"

#include "enemy/EnemySpawner.h"
#include "inventory/ItemEntity.h"
#include "level/CuboardCamScript.h"
#include "level/LevelServices.h"
#include "level/UIController.h"
#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneManager.h"
#include "player/FirstPersonController.h"
#include "player/InputController.h"

#include <glm/glm.hpp>
#include <string>

eh::Ref<LevelManager> LevelManager::_instnace;

namespace
{
eh::SceneManager& Scenes()
{
    return eh::Engine::Get().Scenes();
}

// The drawer exit walks the player to its goal at this speed, metres per second.
// Both exits carry the frozen player at a slow walk.
constexpr float kExitSpeed = 0.5f;
constexpr int kLastSceneBeforeMenu = 3;
// Where the taken card rides: right, up and ahead of the player's pivot (ahead is -Z).
constexpr glm::vec3 kCardOffset{0.3f, 0.5f, -1.0f};
constexpr float kCupboardOpenDelay = 1.5f;
constexpr float kCupboardCamLifeAfterBack = 1.0f;
} // namespace

void LevelManager::Wake()
{
    if (LevelServices::Registered())
    {
        LevelServices::RequestFullScreenAd();
        LevelServices::DesignEvent("Level" + std::to_string(Scenes().ActiveIndex()) + "started");
    }
    else
    {
        eh::Log::Error(LevelServices::MissingMessage());
    }
    if (!_instnace)
        _instnace = this;
}

void LevelManager::Start()
{
    FpsPlayer = Scenes().FindWithTag("Player");
    CardObj = Scenes().FindWithTag("Card");
    FPSplayerChild = FpsPlayer->Child(0).GetTransform();
    CameraDefaultTransform = FPSplayerChild;
}

void LevelManager::Update()
{
    if (CurrentItem)
        ApplySelectedItem();
    if (isPlayerCaptured)
        PlayCapture();
    else if (isTrolleyWin)
        PlayTrolleyExit();
    else if (isDrawerWin)
        PlayDrawerExit();
}

void LevelManager::ApplySelectedItem()
{
    HasKey = CurrentItem->Require<ItemEntity>().item->ItemName == "Key";
    // Every frame, so it wins over any enabling or disabling done elsewhere. The held item holds
    // the player still only while a choice is on screen to answer: held anywhere else, nothing
    // would ever lift the freeze.
    SetPlayerControls(!(isFreezeController && ChoiceOnScreen()));
}

bool LevelManager::ChoiceOnScreen()
{
    const UIController* ui = UIController::Instance.Get();
    return ui && ui->OptionsPanel && ui->OptionsPanel->ActiveInHierarchy();
}

void LevelManager::PlayCapture()
{
    if (!EnemyPlayer)
    {
        // The enemy may not exist yet (every spawn point seen): look again next frame.
        eh::SceneObject* enemy = Scenes().FindWithTag("Enemy");
        EnemyPlayer = enemy ? &enemy->GetTransform() : nullptr;
        return;
    }
    eh::Transform& player = FpsPlayer->GetTransform();
    TimeToLook -= eh::GameTime().deltaTime;
    if (TimeToLook <= 0.0f)
    {
        FpsPlayer->Require<FirstPersonController>().SetEnabled(false);
        glm::vec3 atCameraHeight = EnemyPlayer->Position();
        atCameraHeight.y = FpsCam->GetTransform().Position().y;
        player.LookAt(atCameraHeight);
    }
    if (FpsPlayer->Require<eh::Animator>().GetBool("isDead"))
        player.LookAt(EnemyPlayer->Position());
}

void LevelManager::PlayTrolleyExit()
{
    eh::Transform& player = FpsPlayer->GetTransform();
    const glm::vec3 goal = VentPoint2->GetTransform().Position();
    const float distance = glm::distance(player.Position(), goal);
    SetPlayerControls(false);
    if (distance <= DistanceThreshold)
    {
        UIController::Instance->LevelWinPannel->SetActive(true);
        return;
    }
    FpsCam->GetTransform().LookAt(goal);
    // The player may have walked off while the trolley rolled aside; frozen there, the exit
    // would never end, so it carries the player to the vent along the floor.
    glm::vec3 onFloor = goal;
    onFloor.y = player.Position().y;
    StepPlayerTowards(onFloor);
}

void LevelManager::PlayDrawerExit()
{
    SetPlayerControls(false);
    eh::Transform& player = FpsPlayer->GetTransform();
    const glm::vec3 goal = playerLookPoint->Position();
    player.LookAt(goal);
    // The drawer exit ends like the trolley exit: with the win panel, once the goal is reached.
    if (StepPlayerTowards(goal))
        UIController::Instance->LevelWinPannel->SetActive(true);
}

bool LevelManager::StepPlayerTowards(const glm::vec3& goal)
{
    eh::Transform& player = FpsPlayer->GetTransform();
    const glm::vec3 toGoal = goal - player.Position();
    const float step = kExitSpeed * eh::GameTime().deltaTime;
    const float remaining = glm::length(toGoal);
    const bool reached = remaining <= step;
    player.SetPosition(reached ? goal : player.Position() + toGoal * (step / remaining));
    return reached;
}

void LevelManager::SetPlayerControls(bool enabled)
{
    FpsPlayer->Require<InputController>().SetEnabled(enabled);
    FpsPlayer->Require<FirstPersonController>().SetEnabled(enabled);
}

void LevelManager::WrongOptionSelected()
{
    isPlayerCaptured = true;
    FpsPlayer->Require<FirstPersonController>().SetEnabled(false);
    EnemySpawner::_instance->SpawnEnemy();
}

void LevelManager::PlayDeathAnimation()
{
    FpsPlayer->Require<eh::Animator>().SetEnabled(true);
}

void LevelManager::makeCardChild()
{
    ClothCard->Require<eh::Animator>().SetEnabled(false);
    ClothCard->SetParent(&*FpsPlayer, true);
    ClothCard->GetTransform().SetLocalPosition(kCardOffset);
}

void LevelManager::CuboardCamFun()
{
    // Only one close-up at a time: a second copy would take the slot, and the first one, never
    // sent back, would stay on the player's view for the rest of the level.
    if (InstCuboardCamObj)
    {
        return;
    }
    eh::SceneObject& copy = Scenes().Copy(*CuboardCam, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    InstCuboardCamObj = copy;
    copy.SetParent(&*FpsPlayer, true);
    FPSplayerChild = FpsPlayer->Child(1).GetTransform();
    copy.GetTransform().SetPosition(FPSplayerChild->Position());
    copy.GetTransform().SetRotation(FPSplayerChild->Rotation());
    StartSequence(WaitAndOpenCuboard());
}

eh::Sequence LevelManager::WaitAndOpenCuboard()
{
    co_await eh::Wait(kCupboardOpenDelay);
    eh::Animator& cuboard = CuboardGameObj->Require<eh::Animator>();
    cuboard.SetEnabled(true);
    cuboard.SetBool("isOpen_Obj_1", true);
}

void LevelManager::MoveCuboardCamBack()
{
    InstCuboardCamObj->Require<CuboardCamScript>().canMove = false;
    Scenes().Destroy(*InstCuboardCamObj, kCupboardCamLifeAfterBack);
}

void LevelManager::SceneChanger()
{
    const int index = Scenes().ActiveIndex();
    Scenes().LoadScene(index >= kLastSceneBeforeMenu ? 0 : index + 1);
}

void LevelManager::ClimbShelve()
{
    SetPlayerControls(false);
    UIController::Instance->GameplayPanel->SetActive(false);
    FpsCam->Require<eh::Camera>().SetEnabled(false);
    eh::Transform& player = FpsPlayer->GetTransform();
    player.SetPosition(ShelvePoint->Position());
    player.SetRotation(ShelvePoint->Rotation());
}

void LevelManager::Describe(eh::TypeBuilder<Self>& t)
{
    t.EH_FIELD(isPlayerCaptured)
        .EH_FIELD(FpsCam)
        .Required()
        .EH_FIELD(EnemyPlayer)
        .Optional()
        .EH_FIELD(TimeToLook)
        .EH_FIELD(HasKey);
    t.EH_FIELD(FpsPlayer)
        .Optional()
        .EH_FIELD(CardObj)
        .Optional()
        .EH_FIELD(SequnceToPlay)
        .EH_FIELD(SafeAnim)
        .Optional();
    t.EH_FIELD(CuboardCamEndPoint)
        .Required()
        .EH_FIELD(RightOptionSprite)
        .EH_FIELD(WrongOptionSprite);
    t.EH_FIELD(cuboardImg)
        .EH_FIELD(breakImg)
        .EH_FIELD(ClothCard)
        .Required()
        .EH_FIELD(CurrentItem)
        .Optional();
    t.EH_FIELD(inventoryItemNum)
        .EH_FIELD(TvCam)
        .Required()
        .EH_FIELD(DoorCam)
        .Required()
        .EH_FIELD(CuboardCam)
        .Required();
    // Close-up cameras are used at indexes 0, 1 and 2.
    t.EH_FIELD(OtherCamers).Required().MinCount(3);
    t.EH_FIELD(NewBook)
        .Required()
        .EH_FIELD(middleDot)
        .Required()
        .EH_FIELD(OverlayPannel)
        .Required()
        .EH_FIELD(Bulb)
        .Required();
    t.EH_FIELD(ShelvePoint)
        .Required()
        .EH_FIELD(VentPoint1)
        .Required()
        .EH_FIELD(VentPoint2)
        .Required()
        .EH_FIELD(playerLookPoint)
        .Required();
    t.EH_FIELD(CuboardGameObj)
        .Required()
        .EH_FIELD(CameraDefaultTransform)
        .Optional()
        .EH_FIELD(TvScreen)
        .Required()
        .EH_FIELD(WonkyPicture)
        .Required();
    t.EH_FIELD(WonkyCode)
        .Required()
        .EH_FIELD(FPSplayerChild)
        .Optional()
        .EH_FIELD(useLookAt)
        .EH_FIELD(isTrolleyWin);
    t.EH_FIELD(isDrawerWin)
        .EH_FIELD(DistanceThreshold)
        .EH_FIELD(hasCutter)
        .EH_FIELD(isFreezeController);
    t.EH_OP(WrongOptionSelected)
        .EH_OP(PlayDeathAnimation)
        .EH_OP(makeCardChild)
        .EH_OP(CuboardCamFun);
    t.EH_OP(MoveCuboardCamBack).EH_OP(SceneChanger).EH_OP(ClimbShelve);
}
