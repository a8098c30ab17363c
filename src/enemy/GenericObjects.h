#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"

/// Simple behaviours of household objects that are not interactable: a turning fan, a music box
/// that releases the enemy when it runs down, a bulb that breaks on the floor, a cupboard and
/// doors that open on the player's entry, and a feeding bottle's effect.
class GenericObjects : public eh::Component
{
public:
    enum class GenericObjectTypes
    {
        bulb = 0,
        fan = 1,
        Cuboard = 2,
        MusicBox = 3,
        Door = 4,
        Door2 = 5,
        DoorL2 = 6,
        FeedingBottle = 7,
        windowL4 = 8
    };

    float Speed = 0.0f;
    eh::Ref<eh::SceneObject> ObjToenable;
    float musicBoxSpeed = 90.0f;
    float MusicBoxWindTime = 10.0f;
    eh::Ref<eh::SceneObject> objectToMove;
    eh::Ref<eh::SceneObject> FeedingEffect;
    float DestroyTime = 0.0f;

private:
    bool notCapture = false;

public:
    GenericObjectTypes ObjectType = GenericObjectTypes::bulb;

    void Update() override;
    void OnCollisionEnter(const eh::Collision& collision) override;
    void OnTriggerEnter(eh::Collider& other) override;

    void PlayerWin();
    void PlayCuboardSound();
    void playerCapture();
    void TurnOnFeedingEffect();
    void TurnOffFeedingEffect();
    void ShowLoosePannel();
    void EnableObject();

    using Self = GenericObjects;
    static void Describe(eh::TypeBuilder<Self>& t);

private:
    void RunMusicBox();
    void TurnFan();
    void OpenOnEntry();
    void EnableOwnAnimator();
};

EH_ENUM(GenericObjects::GenericObjectTypes, {"bulb", 0}, {"fan", 1}, {"Cuboard", 2},
        {"MusicBox", 3}, {"Door", 4}, {"Door2", 5}, {"DoorL2", 6}, {"FeedingBottle", 7},
        {"windowL4", 8})
