/*
 * Drives a MoveObjectController through the player's trigger zone and the aiming ray, and checks
 * what a frame then does to the panels, the captions, the dot and the view. A typical test places
 * an object, lets the player enter its zone, runs a frame with Step and reads the results back.
 * The zone and the aim are separate conditions, so a test can break one and keep the other. A
 * value has to be set before the Step that is meant to see it.
 */
#include "interaction/InteractionFixture.h"

#include "level/LevelManager.h"
#include "level/ScenarioManager.h"
#include "player/FirstPersonController.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Widgets.h"

#include <climits>

namespace
{
using Kind = MoveObjectController::MoveObjects;
using Probe = MoveObjectControllerProbe;

class ControllerTest : public InteractionLevel
{
protected:
    /// An object whose own collider is off, with a chain of `depth` children below it; the
    /// deepest carries the collider the ray hits.
    eh::SceneObject& Chain(MoveObjectController& controller, int depth)
    {
        // With its own collider on, the object itself would take the ray and the depth of the hit
        // would not be tested.
        controller.GetComponent<eh::BoxCollider>()->SetEnabled(false);
        eh::SceneObject* current = &controller.Object();
        for (int i = 1; i <= depth; ++i)
        {
            current = &current->AddChild("Level" + std::to_string(i));
            // The ray mask holds just the interaction layer, so a child left on another layer
            // would be invisible to the ray.
            current->layer = kInteractLayer;
        }
        auto& collider = current->AddComponent<eh::BoxCollider>();
        collider.size = glm::vec3(0.5f);
        collider.Refresh();
        return *current;
    }
};

TEST_F(ControllerTest, StartReportsAMissingMainCamera)
{
    // The tag has to go before the first Step, the frame in which the missing camera is logged.
    // The ray mask is set up all the same.
    camera->tag = "Untagged";
    auto& object = AddInteractable(Kind::Picture);
    Step();
    EXPECT_EQ(CountLines("A camera tagged 'MainCamera' is missing."), 1);
    EXPECT_EQ(Probe::RayLayerMask(object), 1 << kInteractLayer);
}

TEST_F(ControllerTest, WithoutTheInteractionLayerTheRayUsesLayer31)
{
    GetEngine().Physics().SetLayerName(kInteractLayer, "Other");
    auto& object = AddInteractable(Kind::Picture);
    Step();
    // The mask is a signed int, so 1 shifted to bit 31 sets the sign bit alone and reads as
    // INT_MIN.
    EXPECT_EQ(Probe::RayLayerMask(object), INT_MIN);
}

TEST_F(ControllerTest, ADefaultObjectReactsOnlyAfterThePlayerLeftAndCameBack)
{
    auto& chair = AddInteractable(Kind::Chair);
    // A played object ignores the player. Entering does not clear the flag, so the first visit is
    // logged but offers nothing; leaving clears it and the second visit works.
    chair.isScenarioPlayed = true;
    Enter(chair);
    Step();
    EXPECT_TRUE(chair.playerEntered);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(PanelText(0), "");

    chair.OnTriggerExit(*playerCollider);
    EXPECT_FALSE(chair.isScenarioPlayed);
    chair.OnTriggerEnter(*playerCollider);
    Step();
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(PanelText(0), "Object question");
    EXPECT_EQ(PanelText(1), "Object first");
    EXPECT_EQ(PanelText(2), "Object second");
    EXPECT_EQ(CountLines("Entered"), 2);
    EXPECT_EQ(CountLines("Exited"), 1);
}

TEST_F(ControllerTest, OnlyThePlayersOwnColliderCounts)
{
    auto& object = AddInteractable(Kind::Chair);
    // A collider on a child of the player must neither open the zone nor, further down, close it
    // while the player is still inside.
    auto& child = player->AddChild("Hand").AddComponent<eh::SphereCollider>();
    Step();
    object.OnTriggerEnter(child);
    EXPECT_FALSE(object.playerEntered);
    EXPECT_EQ(CountLines("Entered"), 0);
    object.OnTriggerEnter(*playerCollider);
    object.OnTriggerExit(child);
    EXPECT_TRUE(object.playerEntered);
    EXPECT_EQ(CountLines("Exited"), 0);
}

TEST_F(ControllerTest, LeavingHidesTheChoiceAndOpenPanelsButNotTheLockedDoorPanel)
{
    auto& object = AddInteractable(Kind::Door);
    Enter(object);
    panel->SetActive(true);
    // Opened by hand because no frame runs here. Leaving the zone does not touch this panel; it
    // goes when the player looks away.
    Obj("DoorLockPannel").SetActive(true);
    object.OnTriggerExit(*playerCollider);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(Active("OpenPannel"));
    EXPECT_TRUE(Active("DoorLockPannel"));
}

TEST_F(ControllerTest, LookAtIsHandedOverOnEntryAndBackOnExit)
{
    auto& object = AddInteractable(Kind::Picture, {3.0f, 4.0f, 0.0f});
    object.EnableLookAt = true;
    Enter(object);
    EXPECT_TRUE(fps->UseLookAt);
    // The horizontal part of the unit direction, not scaled again.
    const glm::vec3 dir = Probe::CurrentDir(object);
    // The offset (3, 4, 0) has length 5, so its unit vector is (0.6, 0.8, 0). Dropping y leaves
    // 0.6; scaling again would give 1.
    EXPECT_NEAR(dir.x, 0.6f, 1e-5f);
    EXPECT_EQ(dir.y, 0.0f);
    EXPECT_NEAR(dir.z, 0.0f, 1e-5f);
    object.OnTriggerExit(*playerCollider);
    EXPECT_FALSE(fps->UseLookAt);
}

TEST_F(ControllerTest, TheViewTurnsAtMostLookSpeedTimesFrameTime)
{
    auto& object = AddInteractable(Kind::Picture, {1.0f, 0.0f, -1.0f});
    auto& wide = *object.GetComponent<eh::BoxCollider>();
    // The centre lies 45 degrees off the view, and a width of 4 makes the box span x from -1 to 3,
    // so the ray straight ahead still meets it.
    wide.size = {4.0f, 1.0f, 0.5f};
    wide.Refresh();
    object.EnableLookAt = true;
    object.lookSpeed = 60.0f;
    Enter(object);
    eh::Transform& pivot = *level->FPSplayerChild;
    const glm::quat start = pivot.Rotation();
    Step();
    // 60 degrees per second over a frame of 1/60 s gives 1 degree.
    EXPECT_NEAR(eh::math::Angle(start, pivot.Rotation()), 1.0f, 0.01f);
    StepSeconds(1.0f);
    // Another second would allow 60 degrees more, but the turn stops at the target, 45 degrees
    // from the start.
    EXPECT_NEAR(eh::math::Angle(start, pivot.Rotation()), 45.0f, 0.05f);

    fps->UseLookAt = false;
    pivot.SetRotation(start);
    Step();
    EXPECT_EQ(pivot.Rotation(), start);
}

TEST_F(ControllerTest, TheAimingDotHighlightsOnAHitOnlyWhileTheObjectCanInteract)
{
    auto& object = AddInteractable(Kind::Picture);
    Enter(object);
    eh::SceneObject& dot = Obj("MiddleDot");
    // A scale set by hand would be lost if the frame wrote to the dot, so finding it unchanged
    // shows that canInteract gates the highlight.
    dot.GetTransform().SetLocalScale(glm::vec3(0.35f));
    Step();
    EXPECT_EQ(dot.GetTransform().LocalScale(), glm::vec3(0.35f));
    object.canInteract = true;
    Step();
    EXPECT_TRUE(DotHighlighted());
    LookAway();
    Step();
    EXPECT_TRUE(DotAtRest());
}

TEST_F(ControllerTest, LookingAwayHidesBothPanelsAndAnotherObjectLeavesThePanel)
{
    auto& near = AddInteractable(Kind::Picture, {5.0f, 0.0f, 0.0f}, "Near");
    AddInteractable(Kind::Magzine, {0.0f, 0.0f, -1.0f}, "Other");
    // The player stands in the zone of the object off to the side while the ray meets the other
    // one, whose zone was not entered.
    Enter(near);
    near.canInteract = true;
    panel->SetActive(true);
    Obj("DoorLockPannel").SetActive(true);
    Step();
    // The ray hits the other object: the dot reacts, the panel stays as it was.
    EXPECT_TRUE(DotHighlighted());
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_TRUE(Active("DoorLockPannel"));
    EXPECT_EQ(PanelText(0), "");
    LookAway();
    Step();
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(Active("DoorLockPannel"));
    EXPECT_TRUE(Active("OpenPannel"));
}

TEST_F(ControllerTest, AnObjectOfferingNoChoiceLeavesTheOpenPanelsCaptionsAlone)
{
    auto& chair = AddInteractable(Kind::Chair, {0.0f, 0.0f, -2.0f}, "Chair");
    Enter(chair);
    Step();
    ASSERT_TRUE(panel->ActiveSelf());
    ASSERT_EQ(PanelText(1), "Chair first");
    // In front of it, and with the player in its zone too, a picture takes the aim but offers
    // nothing: the buttons still answer the chair, so the captions must stay the chair's.
    auto& picture = AddInteractable(Kind::Picture, {0.0f, 0.0f, -1.0f}, "Picture");
    Enter(picture);
    Step();
    EXPECT_EQ(picture.animBoolNameNum, "isOpen_Obj_1");
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(PanelText(0), "Chair question");
    EXPECT_EQ(PanelText(1), "Chair first");
    EXPECT_EQ(PanelText(2), "Chair second");
}

TEST_F(ControllerTest, AHitFiveLevelsBelowMatchesAndSixDoesNot)
{
    for (int depth : {5, 6})
    {
        LoadLevel(1);
        auto& object = AddInteractable(Kind::Picture);
        // Cleared so that a name found later has to come from a matched hit in this frame.
        object.animBoolNameNum = "";
        Chain(object, depth);
        Enter(object);
        Step();
        const bool matches = depth == 5;
        EXPECT_EQ(object.animBoolNameNum, matches ? "isOpen_Obj_1" : "") << depth;
        EXPECT_EQ(PanelText(0), matches ? "Object question" : "") << depth;
    }
}

TEST_F(ControllerTest, APartIsSearchedFromTheObjectUpward)
{
    // A part between the hit collider and the object is passed over.
    auto& object = AddInteractable(Kind::Picture);
    eh::SceneObject& hit = Chain(object, 2);
    // This part sits on Level1, between the hit on Level2 and the object. Its 7 would show in the
    // flag name if the search began at the hit.
    hit.Parent()->AddComponent<MoveableObject>().objectNumber = 7;
    Enter(object);
    Step();
    EXPECT_EQ(object.animBoolNameNum, "isOpen_Obj_1");

    // An object without a part of its own takes the nearest one above it.
    LoadLevel(1);
    Obj("Parent").AddComponent<MoveableObject>().objectNumber = 9;
    eh::SceneObject& bare = Obj("Parent").AddChild("Bare");
    bare.layer = kInteractLayer;
    bare.GetTransform().SetPosition({0.0f, 0.0f, -1.0f});
    auto& collider = bare.AddComponent<eh::BoxCollider>();
    collider.size = glm::vec3(0.5f);
    collider.Refresh();
    auto& partless = bare.AddComponent<MoveObjectController>();
    partless.isScenarioPlayed = false;
    Enter(partless);
    Step();
    EXPECT_EQ(partless.animBoolNameNum, "isOpen_Obj_9");
}

TEST_F(ControllerTest, WithoutAnyPartTheUpdateStopsAfterTheLookAt)
{
    eh::SceneObject& bare = Spawn("Bare");
    bare.layer = kInteractLayer;
    bare.GetTransform().SetPosition({0.0f, 0.0f, -1.0f});
    auto& collider = bare.AddComponent<eh::BoxCollider>();
    collider.size = glm::vec3(0.5f);
    collider.Refresh();
    auto& object = bare.AddComponent<MoveObjectController>();
    object.isScenarioPlayed = false;
    // A chair would offer its choice here, so the hidden panel shows that the update ended before
    // reaching the kind.
    object.ObjectType = Kind::Chair;
    Enter(object);
    Step();
    EXPECT_EQ(object.animBoolNameNum, "");
    EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(ControllerTest, APartOutsideTheGameNamesTheFlagButWritesNoTexts)
{
    auto& chair = AddInteractable(Kind::Chair);
    auto& part = *chair.GetComponent<MoveableObject>();
    part.myGameplay = false;
    part.objectNumber = 4;
    Enter(chair);
    Step();
    EXPECT_EQ(chair.animBoolNameNum, "isOpen_Obj_4");
    EXPECT_EQ(PanelText(0), "");
    EXPECT_FALSE(panel->ActiveSelf());
    // The flag name is filled in even with myGameplay off, so OpenObjectFunc can still flip the
    // flag of part 4.
    chair.OpenObjectFunc();
    EXPECT_TRUE(chair.GetComponent<eh::Animator>()->GetBool("isOpen_Obj_4"));
}

TEST_F(ControllerTest, ThePromptTexts)
{
    auto& object = AddInteractable(Kind::Door);
    EXPECT_EQ(Probe::GuiMsg(object, true), "Press E/Fire1 to Close");
    EXPECT_EQ(Probe::GuiMsg(object, false), "Press E/Fire1 to Open");
    EXPECT_EQ(Probe::SetupGuiMsg(object), "Press E/Fire1 to Open");
}
} // namespace
