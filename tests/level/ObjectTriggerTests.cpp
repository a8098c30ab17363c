/*
 * Checks when ObjectTrigger starts the cupboard camera: for a body tagged "Player", with the level
 * at sequence 2 and no earlier copy left. The fixture gives the level a camera template, an end
 * point and a cupboard, and the tests call OnTriggerEnter directly instead of moving bodies.
 */
#include "level/ObjectTrigger.h"

#include "LevelFixture.h"
#include "level/CuboardCamScript.h"
#include "platform/physics/Collider.h"

namespace
{

class ObjectTriggerTest : public level_test::LevelRigFixture
{
protected:
    ObjectTriggerTest()
    {
        eh::SceneObject& camTemplate = GetEngine().Scenes().Templates().CreateObject("CupboardCam");
        camTemplate.AddComponent<CuboardCamScript>();
        level->CuboardCam = camTemplate;
        level->CuboardCamEndPoint = Spawn("EndPoint");
        level->CuboardGameObj = Spawn("Cupboard");
        trigger = &Spawn("Zone").AddComponent<ObjectTrigger>();
        Step(1);
    }

    int CameraCopies() const
    {
        int copies = 0;
        // Each comparison adds 0 or 1, so the sum is the number of children carrying the camera
        // script.
        for (auto& child : player->Children())
            copies += child->GetComponent<CuboardCamScript>() != nullptr;
        return copies;
    }

    eh::Collider& ColliderTagged(const std::string& tag)
    {
        eh::SceneObject& object = Spawn(tag + "Body");
        object.tag = tag;
        return object.AddComponent<eh::SphereCollider>();
    }

    ObjectTrigger* trigger = nullptr;
};

TEST_F(ObjectTriggerTest, StartsNothingWhileTheLevelPlaysSequenceOne)
{
    trigger->OnTriggerEnter(ColliderTagged("Player"));
    EXPECT_EQ(CameraCopies(), 0);
}

TEST_F(ObjectTriggerTest, PlayerEntryInSequenceTwoMakesOneCameraCopyAtATime)
{
    level->SequnceToPlay = 2;
    eh::Collider& body = ColliderTagged("Player");
    trigger->OnTriggerEnter(ColliderTagged("Untagged"));
    EXPECT_EQ(CameraCopies(), 0);

    trigger->OnTriggerEnter(body);
    // Entering again while a copy exists must not add another.
    trigger->OnTriggerEnter(body);
    EXPECT_EQ(CameraCopies(), 1);

    // Sent back, the copy is gone a second later; the next entry makes a new one.
    level->MoveCuboardCamBack();
    // Half a second after being sent back the copy still exists, so this entry adds nothing. At
    // 1.1 seconds it is gone and an entry works again.
    StepSeconds(0.5f);
    trigger->OnTriggerEnter(body);
    EXPECT_EQ(CameraCopies(), 1);
    StepSeconds(0.6f);
    EXPECT_EQ(CameraCopies(), 0);
    trigger->OnTriggerEnter(body);
    EXPECT_EQ(CameraCopies(), 1);
}

} // namespace
