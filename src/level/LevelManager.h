#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/List.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/sequence/Sequence.h"
#include "platform/ui/Widgets.h"

#include <glm/vec3.hpp>

/// The running level's shared state: scene references, the capture and exit flags, the selected
/// item. Other components read and write its fields directly through `_instnace`.
class LevelManager : public eh::Component
{
public:
    static eh::Ref<LevelManager> _instnace;

    bool isPlayerCaptured = false;
    eh::Ref<eh::SceneObject> FpsCam;
    eh::Ref<eh::Transform> EnemyPlayer;
    float TimeToLook = 0.0f;
    bool HasKey = false;
    eh::Ref<eh::SceneObject> FpsPlayer;
    eh::Ref<eh::SceneObject> CardObj;
    int SequnceToPlay = 1;
    eh::Ref<eh::Animator> SafeAnim;
    eh::Ref<eh::SceneObject> CuboardCamEndPoint;
    eh::Sprite RightOptionSprite;
    eh::Sprite WrongOptionSprite;
    eh::Sprite cuboardImg;
    eh::Sprite breakImg;
    eh::Ref<eh::SceneObject> ClothCard;
    eh::Ref<eh::SceneObject> CurrentItem;
    int inventoryItemNum = 0;
    eh::Ref<eh::SceneObject> TvCam;
    eh::Ref<eh::SceneObject> DoorCam;
    eh::Ref<eh::SceneObject> CuboardCam;
    eh::List<eh::Ref<eh::SceneObject>> OtherCamers;
    eh::Ref<eh::SceneObject> NewBook;
    eh::Ref<eh::SceneObject> middleDot;
    eh::Ref<eh::SceneObject> OverlayPannel;
    eh::Ref<eh::SceneObject> Bulb;
    eh::Ref<eh::Transform> ShelvePoint;
    eh::Ref<eh::SceneObject> VentPoint1;
    eh::Ref<eh::SceneObject> VentPoint2;
    eh::Ref<eh::Transform> playerLookPoint;
    eh::Ref<eh::SceneObject> CuboardGameObj;
    eh::Ref<eh::Transform> CameraDefaultTransform;
    eh::Ref<eh::SceneObject> TvScreen;
    eh::Ref<eh::SceneObject> WonkyPicture;
    eh::Ref<eh::SceneObject> WonkyCode;

private:
    eh::Ref<eh::SceneObject> InstCuboardCamObj;

public:
    eh::Ref<eh::Transform> FPSplayerChild;
    bool useLookAt = false;
    bool isTrolleyWin = false;
    bool isDrawerWin = false;
    float DistanceThreshold = 0.0f;
    bool hasCutter = false;
    bool isFreezeController = false;

    void Wake() override;
    void Start() override;
    void Update() override;

    /// Marks the player captured, stops the character and releases the enemy.
    void WrongOptionSelected();
    /// Enables the player's animator, which plays the death animation.
    void PlayDeathAnimation();
    /// The player takes the cloth card: it rides in front of the player from now on.
    void makeCardChild();
    /// Starts the cupboard close-up camera; the cupboard opens 1.5 s later.
    void CuboardCamFun();
    /// Sends the cupboard camera back to the player and removes it 1 s later.
    void MoveCuboardCamBack();
    /// Loads the next scene, back to the menu after scene 3.
    void SceneChanger();
    /// Puts the player on the shelf with the controls hidden.
    void ClimbShelve();

    using Self = LevelManager;
    static void Describe(eh::TypeBuilder<Self>& t);

private:
    eh::Sequence WaitAndOpenCuboard();

    void ApplySelectedItem();
    void PlayCapture();
    static bool ChoiceOnScreen();
    void PlayTrolleyExit();
    void PlayDrawerExit();
    /// Moves the player one frame's walk towards `goal`; true once it stands on it.
    bool StepPlayerTowards(const glm::vec3& goal);
    void SetPlayerControls(bool enabled);
};
