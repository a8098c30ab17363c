#include "level/LevelManager.h"

#include "LevelFixture.h"
#include "enemy/EnemySpawner.h"
#include "enemy/SpawnPointScript.h"
#include "inventory/ItemEntity.h"
#include "inventory/ItemScript.h"
#include "level/CuboardCamScript.h"
#include "platform/anim/Animator.h"
#include "platform/physics/CharacterMover.h"
#include "platform/render/Camera.h"
#include "player/FirstPersonController.h"
#include "player/InputController.h"
#include "support/CaseNames.h"
#include "support/CaughtAssertions.h"

#include <algorithm>
#include <functional>
#include <glm/glm.hpp>
#include <initializer_list>
#include <utility>

namespace
{

using level_test::ExpectNear;

using LevelManagerTest = level_test::LevelControlsFixture;

TEST_F(LevelManagerTest, StartFindsThePlayerAndItsCameraRig)
{
    EXPECT_EQ(level->FpsPlayer.Get(), player);
    EXPECT_EQ(level->FPSplayerChild.Get(), &cameraRig->GetTransform());
    // Both references start on the camera rig. FPSplayerChild is the one that moves: the cupboard
    // test below expects it on the close-up anchor.
    EXPECT_EQ(level->CameraDefaultTransform.Get(), &cameraRig->GetTransform());
    EXPECT_EQ(level->SequnceToPlay, 1);
    EXPECT_EQ(LevelManager::_instnace.Get(), level);

    // A manager added later must not take over the shared instance. The check comes straight after
    // AddComponent, with no frame in between.
    LevelManager& second = Spawn("SecondLevel").AddComponent<LevelManager>();
    EXPECT_NE(LevelManager::_instnace.Get(), &second);
}

// One row of inputs and results: the item's name, the freeze flag and the options panel's
// visibility go in, HasKey and the state of the controls come out.
struct ItemCase
{
    const char* itemName;
    bool freeze;
    bool choiceShown;
    bool hasKey;
    bool frozen;
};

class SelectedItem : public LevelManagerTest, public ::testing::WithParamInterface<ItemCase>
{
};

// The key depends on the exact name: "Key" sets HasKey whether or not the controls are frozen,
// while "key" does not. The freeze needs both the flag and a visible options panel, so "MusicBox"
// with the flag set is frozen when the panel shows and free when it is hidden.
TEST_P(SelectedItem, DecidesTheKeyAndOverridesTheControlsEveryFrame)
{
    const ItemCase& c = GetParam();
    ItemScript& asset = Spawn("Asset").AddComponent<ItemScript>();
    asset.ItemName = c.itemName;
    eh::SceneObject& item = Spawn("Item");
    item.AddComponent<ItemEntity>().item = asset;
    level->CurrentItem = item;
    level->isFreezeController = c.freeze;
    optionsPanel->SetActive(c.choiceShown);
    // The controls start in the opposite of the expected state: enabled for a row that should
    // freeze, disabled for one that should not. A level that never touched them would therefore
    // fail every row.
    fps->SetEnabled(c.frozen);
    input->SetEnabled(c.frozen);

    Step(1);

    EXPECT_EQ(level->HasKey, c.hasKey);
    EXPECT_EQ(ControlsDisabled(), c.frozen);
    EXPECT_EQ(ControlsEnabled(), !c.frozen);
}

// The freeze holds only while there is a choice to answer: held anywhere else the item must not
// leave the player unable to move for good.
INSTANTIATE_TEST_SUITE_P(Items, SelectedItem,
                         ::testing::Values(ItemCase{"Key", false, false, true, false},
                                           ItemCase{"key", false, true, false, false},
                                           ItemCase{"Key", true, true, true, true},
                                           ItemCase{"MusicBox", true, true, false, true},
                                           ItemCase{"MusicBox", true, false, false, false}),
                         [](const auto& info)
                         {
                             const ItemCase& c = info.param;
                             return std::string(c.itemName) + (c.freeze ? "Freezing" : "") +
                                    (c.choiceShown ? "WithChoice" : "");
                         });

TEST_F(LevelManagerTest, CapturedWithNoEnemyOnlyRetriesTheSearch)
{
    AddSpawner({}); // no spawn points, so no enemy
    level->TimeToLook = 2.0f;
    level->WrongOptionSelected();
    EXPECT_TRUE(level->isPlayerCaptured);
    EXPECT_FALSE(fps->IsEnabled());

    ClearLog();
    // Thirty frames without an enemy must leave the countdown at 2.0. Otherwise the time would be
    // used up before there was anything to turn to.
    Step(30);
    EXPECT_FALSE(level->EnemyPlayer);
    EXPECT_FLOAT_EQ(level->TimeToLook, 2.0f);
    EXPECT_TRUE(Errors().empty());

    eh::SceneObject& late = Spawn("LateEnemy");
    late.tag = "Enemy";
    // The frame that finds the enemy does not count down yet; the one after it does. That is why
    // the two are stepped and checked separately.
    Step(1);
    EXPECT_EQ(level->EnemyPlayer.Get(), &late.GetTransform());
    EXPECT_FLOAT_EQ(level->TimeToLook, 2.0f);
    Step(1);
    EXPECT_LT(level->TimeToLook, 2.0f);
}

// The player's aim goes through three stages. It stays as it was while TimeToLook lasts, then
// points at the enemy's x and z but at the camera rig's height, and once isDead is set it points
// at the enemy's real position, here at y 0.5.
TEST_F(LevelManagerTest, CapturedPlayerTurnsToTheEnemyAtCameraHeightOnceTimeToLookRunsOut)
{
    const glm::vec3 behind{10.0f, 0.5f, 5.0f};
    AddSpawner({behind});
    const glm::vec3 forwardBefore = PlayerTransform().Forward();
    level->TimeToLook = 2.0f;
    level->WrongOptionSelected();
    // The spawner was given a single point, so the enemy's place is known and the expected
    // directions can be computed from it.
    eh::SceneObject* enemy = GetEngine().Scenes().FindWithTag("Enemy");
    ASSERT_NE(enemy, nullptr);
    ExpectNear(enemy->GetTransform().Position(), behind);

    Step(1); // finds the enemy
    EXPECT_EQ(level->EnemyPlayer.Get(), &enemy->GetTransform());
    // At 1.9 of the 2.0 seconds the player must not have begun to turn. The 0.2 seconds that
    // follow bring the total to 2.1, just past the limit.
    StepSeconds(1.9f);
    ExpectNear(PlayerTransform().Forward(), forwardBefore);

    StepSeconds(0.2f);
    glm::vec3 atCameraHeight = behind;
    atCameraHeight.y = cameraRig->GetTransform().Position().y;
    ExpectNear(PlayerTransform().Forward(),
               glm::normalize(atCameraHeight - PlayerTransform().Position()));

    animator->SetBool("isDead", true);
    Step(1);
    ExpectNear(PlayerTransform().Forward(), glm::normalize(behind - PlayerTransform().Position()));
}

// ventDistance is measured along x from the player's start; wins says whether the first frame
// already shows the win panel.
struct TrolleyCase
{
    float ventDistance;
    bool wins;
};

class TrolleyExit : public LevelManagerTest, public ::testing::WithParamInterface<TrolleyCase>
{
};

// Within DistanceThreshold the panel appears at once and neither rig nor player moves. Beyond it
// the rig turns to the vent and the player sets off along x. Both exit flags are set and the
// drawer point lies along z, so an unchanged z shows that the drawer exit had no part in the
// movement.
TEST_P(TrolleyExit, WinsInRangeOtherwiseLooksAtTheVentAndAlwaysBeatsTheDrawerExit)
{
    const TrolleyCase& c = GetParam();
    fps->SetEnabled(false); // no gravity: only the exit moves the player
    const glm::vec3 start = PlayerTransform().Position();
    const glm::quat rigBefore = cameraRig->GetTransform().Rotation();
    const glm::vec3 vent = start + glm::vec3(c.ventDistance, 0.0f, 0.0f);
    level->VentPoint2 = AddPoint("Vent", vent);
    level->DistanceThreshold = 2.0f;
    level->playerLookPoint = AddPoint("Drawer", start + glm::vec3(0, 0, -3)).GetTransform();
    level->isTrolleyWin = true;
    level->isDrawerWin = true;

    Step(1);

    EXPECT_TRUE(ControlsDisabled());
    EXPECT_EQ(winPanel->ActiveSelf(), c.wins);
    const eh::Transform& rig = cameraRig->GetTransform();
    if (c.wins)
    {
        EXPECT_FLOAT_EQ(eh::math::Angle(rig.Rotation(), rigBefore), 0.0f);
        ExpectNear(PlayerTransform().Position(), start);
    }
    else
    {
        ExpectNear(rig.Forward(), glm::normalize(vent - rig.Position()));
        EXPECT_GT(PlayerTransform().Position().x, start.x); // towards the vent, not the drawer
        EXPECT_FLOAT_EQ(PlayerTransform().Position().z, start.z);
    }
}

INSTANTIATE_TEST_SUITE_P(Range, TrolleyExit,
                         ::testing::Values(TrolleyCase{1.5f, true}, TrolleyCase{2.0f, true},
                                           TrolleyCase{6.0f, false}),
                         [](const auto& info)
                         { return "VentAt" + eh::test::Identifier(info.param.ventDistance); });

TEST_F(LevelManagerTest, CaptureWithoutItsCameraNamesTheEmptyFieldEveryFrame)
{
    AddSpawner({{10.0f, 0.5f, 5.0f}});
    level->FpsCam = nullptr;
    level->TimeToLook = 0.0f;
    level->WrongOptionSelected();
    Step(3);
    const std::string expected = "MissingReference: LevelManager.FpsCam (SceneObject) is not set "
                                 "or was destroyed (in LevelManager.Update on " +
                                 level->Object().Path() + ")";
    const std::vector<std::string> errors = Errors();
    EXPECT_GE(std::count(errors.begin(), errors.end(), expected), 2)
        << ::testing::PrintToString(errors);
}

TEST_F(LevelManagerTest, TrolleyExitCarriesAPlayerWhoWalkedOffToTheVentAndWins)
{
    fps->SetEnabled(false); // no gravity: only the exit moves the player
    const glm::vec3 start = PlayerTransform().Position();
    // The vent sits low in the wall: the player is carried along the floor, not into it.
    level->VentPoint2 = AddPoint("Vent", start + glm::vec3(3.0f, 0.35f, 0.0f));
    // With a height gap of 0.35, the vent is 2.0 away once the horizontal gap is sqrt(4 - 0.1225),
    // about 1.97. The player therefore has to cover about 1.03 of the 3 units, which must take
    // more than 1.5 seconds and at most 2.5.
    level->DistanceThreshold = 2.0f;
    level->isTrolleyWin = true;

    StepSeconds(1.5f);
    EXPECT_TRUE(ControlsDisabled());
    EXPECT_FALSE(winPanel->ActiveSelf());

    StepSeconds(1.0f);
    EXPECT_TRUE(winPanel->ActiveSelf());
    EXPECT_FLOAT_EQ(PlayerTransform().Position().y, start.y);
    EXPECT_LE(
        glm::distance(PlayerTransform().Position(), level->VentPoint2->GetTransform().Position()),
        2.0f);
}

TEST_F(LevelManagerTest, DrawerExitWalksToItsPointAndThenShowsTheWinPanel)
{
    fps->SetEnabled(false); // no gravity: only the exit moves the player
    const glm::vec3 start = PlayerTransform().Position();
    const glm::vec3 goal = start + glm::vec3(0.0f, 0.0f, -1.0f);
    level->playerLookPoint = AddPoint("Drawer", goal).GetTransform();
    level->isDrawerWin = true;

    // The goal is 1 unit away and half of it is covered in the first second, so arrival is due at
    // about 2.0 seconds. The second stretch ends at 2.1, and the panel must stay hidden until
    // then.
    StepSeconds(1.0f);
    EXPECT_TRUE(ControlsDisabled());
    EXPECT_NEAR(glm::distance(PlayerTransform().Position(), start), 0.5f, 0.01f);
    EXPECT_FALSE(winPanel->ActiveSelf());

    StepSeconds(1.1f);
    ExpectNear(PlayerTransform().Position(), goal);
    EXPECT_TRUE(winPanel->ActiveSelf());
}

TEST_F(LevelManagerTest, TakenCardRidesAheadOfThePlayer)
{
    eh::SceneObject& card = Spawn("ClothCard");
    card.AddComponent<eh::Animator>();
    level->ClothCard = card;

    level->makeCardChild();

    EXPECT_FALSE(card.GetComponent<eh::Animator>()->IsEnabled());
    EXPECT_EQ(card.Parent(), player);
    // Moving the player after the card was taken shows that the card follows as a child, keeping
    // its offset of 0.3 right, 0.5 up and 1.0 forward.
    PlayerTransform().SetPosition({3.0f, 0.0f, 2.0f});
    ExpectNear(card.GetTransform().Position(),
               PlayerTransform().Position() + PlayerTransform().Right() * 0.3f +
                   PlayerTransform().Up() * 0.5f + PlayerTransform().Forward() * 1.0f);
}

/// Runs `step` once, from its first frame's update.
class OneStep : public eh::Component
{
public:
    std::function<void()> step;
    void Update() override
    {
        if (step)
        {
            // The member is emptied before the callable runs, so a call that fails part way is not
            // repeated on the next frame.
            std::exchange(step, nullptr)();
        }
    }
};

// The player already hangs under the card, so putting the card under the player would close a loop
// in the hierarchy. The refused move must leave both parents as they were.
TEST_F(LevelManagerTest, CardThatHoldsThePlayerIsNotMovedUnderThePlayer)
{
    eh::test::CaughtAssertions caught;
    eh::SceneObject& card = Spawn("ClothCard");
    card.AddComponent<eh::Animator>();
    player->SetParent(&card);
    level->ClothCard = card;
    ClearLog();

    // The second frame would show a repeated call as a second error; OneStep has dropped its
    // callable by then, so exactly one is expected.
    Spawn("Script").AddComponent<OneStep>().step = [&] { level->makeCardChild(); };
    Step(2);

    EXPECT_EQ(caught.messages.size(), caught.Expected(1));
    EXPECT_EQ(card.Parent(), nullptr);
    EXPECT_EQ(player->Parent(), &card);
    // This has to be an ASSERT, because the next check reads the first element.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("cannot move ClothCard under ClothCard/" + player->name),
              std::string::npos)
        << Errors()[0];
}

TEST_F(LevelManagerTest, CupboardCameraOpensTheCupboardAndIsRemovedAfterGoingBack)
{
    eh::SceneObject& camTemplate = GetEngine().Scenes().Templates().CreateObject("CupboardCam");
    camTemplate.AddComponent<CuboardCamScript>().MovSpeed = 2.0f;
    eh::SceneObject& cupboard = Spawn("Cupboard");
    cupboard.GetTransform().SetPosition({0.0f, 1.0f, -6.0f});
    eh::Animator& cupboardAnimator = cupboard.AddComponent<eh::Animator>();
    // The animator starts disabled, so finding it enabled later proves that the level opened the
    // cupboard.
    cupboardAnimator.SetEnabled(false);
    level->CuboardCam = camTemplate;
    level->CuboardGameObj = cupboard;
    level->CuboardCamEndPoint = AddPoint("EndPoint", {0.0f, 1.5f, -3.0f});

    level->CuboardCamFun();

    // The player has two children of its own, the count seen again at the end, so the copy is the
    // third, at index 2. A wrong count must stop the test before that index is read.
    ASSERT_EQ(player->ChildCount(), 3);
    // Held through a Ref because the object is destroyed during the test: the Ref then tests
    // false, where a plain reference would dangle.
    eh::Ref<eh::SceneObject> copy = player->Child(2);
    EXPECT_EQ(level->FPSplayerChild.Get(), &closeUpAnchor->GetTransform());
    ExpectNear(copy->GetTransform().Position(), closeUpAnchor->GetTransform().Position());
    StepSeconds(1.4f);
    EXPECT_FALSE(cupboardAnimator.IsEnabled());
    StepSeconds(0.2f);
    EXPECT_TRUE(cupboardAnimator.IsEnabled());
    EXPECT_TRUE(cupboardAnimator.GetBool("isOpen_Obj_1"));

    level->MoveCuboardCamBack();
    EXPECT_FALSE(copy->GetComponent<CuboardCamScript>()->canMove);
    // Removal is delayed by about a second: the copy still exists 0.9 seconds after the call and
    // is gone at 1.1.
    StepSeconds(0.9f);
    EXPECT_TRUE(copy);
    StepSeconds(0.2f);
    EXPECT_FALSE(copy);

    // Nothing left to send back: the call fails in the guard and changes nothing.
    EXPECT_FALSE(eh::Registry::Call(*level, "MoveCuboardCamBack"));
    EXPECT_EQ(player->ChildCount(), 2);
}

TEST_F(LevelManagerTest, ClimbShelvePutsThePlayerOnTheShelfWithoutControls)
{
    eh::SceneObject& shelf = AddPoint("Shelf", {2.0f, 1.2f, -1.0f});
    // The shelf is turned as well as moved, so copying only its position would not pass.
    shelf.GetTransform().SetRotation(eh::math::Euler({0.0f, 90.0f, 0.0f}));
    level->ShelvePoint = shelf.GetTransform();

    level->ClimbShelve();

    EXPECT_TRUE(ControlsDisabled());
    EXPECT_FALSE(gameplayPanel->ActiveSelf());
    EXPECT_FALSE(cameraRig->GetComponent<eh::Camera>()->IsEnabled());
    ExpectNear(PlayerTransform().Position(), shelf.GetTransform().Position());
    EXPECT_FLOAT_EQ(eh::math::Angle(PlayerTransform().Rotation(), shelf.GetTransform().Rotation()),
                    0.0f);
}

class SceneChangerTest : public level_test::LevelFixture,
                         public ::testing::WithParamInterface<std::pair<int, int>>
{
};

TEST_P(SceneChangerTest, LoadsTheNextSceneAndTheMenuAfterSceneThree)
{
    const auto [from, to] = GetParam();
    Open(from);

    Level().SceneChanger();
    // The active scene is read one frame after the request.
    Step(1);

    EXPECT_EQ(ActiveIndex(), to);
}

INSTANTIATE_TEST_SUITE_P(Wrap, SceneChangerTest,
                         ::testing::Values(std::pair{1, 2}, std::pair{2, 3}, std::pair{3, 0}),
                         eh::test::FromToName{});

} // namespace
