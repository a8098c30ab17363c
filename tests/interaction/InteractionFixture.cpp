#include "interaction/InteractionFixture.h"

#include "GameTypes.h"
#include "enemy/EnemySpawner.h"
#include "enemy/GenericObjects.h"
#include "inventory/InventoryManager.h"
#include "inventory/ItemEntity.h"
#include "inventory/ItemScript.h"
#include "inventory/itemHolder.h"
#include "level/LevelManager.h"
#include "level/ScenarioManager.h"
#include "level/UIController.h"
#include "player/FirstPersonController.h"
#include "services/AudioManager.h"
#include "services/EffectManager.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/Widgets.h"

#include <glm/gtc/quaternion.hpp>

namespace
{
// The position in this array is the scene index. "Menu" takes 0, so LoadLevel(3) loads "Level3";
// inserting a name would shift the scene numbers that the tests rely on.
const char* const kSceneNames[] = {"Menu", "Level1", "Level2", "Level3", "Level4"};
// Slot arguments of InSlot and FillSlot therefore run from 0 to 3.
constexpr int kSlots = 4;
constexpr int kSounds = 6;
} // namespace

// The callback captures this fixture, so later loads refill the same members. Level 1 is loaded at
// once; a test calls LoadLevel itself only for another scene index or for a fresh state.
InteractionLevel::InteractionLevel()
{
    RegisterAllTypes();
    GetEngine().Physics().SetLayerName(kInteractLayer, "InteractRaycast");
    GetEngine().Scenes().SetScenes({std::begin(kSceneNames), std::end(kSceneNames)},
                                   [this](int index, eh::Scene& into)
                                   {
                                       scene_ = index;
                                       BuildLevel(into);
                                       return true;
                                   });
    LoadLevel(1);
}

// The map is cleared first because objects added by AddInteractable are not recreated by
// BuildLevel, and their entries would outlive their scene. The frame lets the new components
// start, and the log is emptied after it so that CountLines counts only what the test causes.
void InteractionLevel::LoadLevel(int scene)
{
    objects_.clear();
    EXPECT_TRUE(GetEngine().Scenes().LoadSceneNow(scene));
    Step();
    ClearLog();
}

// Records the object under its name for Obj. A second object with the same name takes over the
// entry, and the first can then no longer be found by name.
eh::SceneObject& InteractionLevel::Named(eh::Scene& scene, const std::string& name, bool active)
{
    eh::SceneObject& object = scene.CreateObject(name);
    object.SetActive(active);
    objects_[name] = object;
    return object;
}

// An item is two objects: the named one carries ItemEntity, which points to an ItemScript on a
// child. "Key" gets the child "KeyAsset" with ItemName "Key" and ItemSprite "KeySprite"; only
// "Key" itself is in the name map.
eh::SceneObject& InteractionLevel::MakeItem(eh::Scene& scene, const std::string& name)
{
    eh::SceneObject& item = Named(scene, name);
    eh::SceneObject& asset = item.AddChild(name + "Asset");
    auto& script = asset.AddComponent<ItemScript>();
    script.ItemName = name;
    script.ItemSprite = name + "Sprite";
    item.AddComponent<ItemEntity>().item = script;
    return item;
}

// Works in two passes: objects are created and recorded first, then the components on "Level" are
// wired to them through Obj. An object must be created above the line that looks it up, since Obj
// throws for a name not yet in the map.
void InteractionLevel::BuildLevel(eh::Scene& scene)
{
    player = &Named(scene, "Player");
    player->tag = "Player";
    playerCollider = &player->AddComponent<eh::CapsuleCollider>();
    fps = &player->AddComponent<FirstPersonController>();
    // Its own walking needs a character mover; the tests only use its flags.
    fps->SetEnabled(false);
    eh::SceneObject& rig = player->AddChild("Rig");
    camera = &rig.AddChild("Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<eh::Camera>();
    player->AddChild("Anchor");

    panel = &Named(scene, "OptionsPanel", false);
    // The order of children is a contract with PanelText and PanelButton: child 0 is the question,
    // children 1 and 2 are the buttons, and each has its label as its own child 0.
    panel->AddChild("Question").AddChild("Label").AddComponent<eh::Text>();
    for (const char* name : {"First", "Second"})
    {
        eh::SceneObject& button = panel->AddChild(name);
        button.AddComponent<eh::Button>();
        button.AddComponent<eh::Image>();
        button.AddChild("Label").AddComponent<eh::Text>();
    }
    Named(scene, "DoorLockPannel", false);
    // Starts visible, unlike the panels around it, so that a test can see an action hide it.
    Named(scene, "OpenPannel");
    Named(scene, "LevelWinPannel", false);
    Named(scene, "LevelLoosePannel", false);
    Named(scene, "MiddleDot").AddComponent<eh::Image>();
    // These start hidden so that a test can see an action show them.
    for (const char* name : {"Cam0", "Cam1", "Cam2", "NewBook", "OverlayPannel", "DoorCam",
                             "WonkyCode", "Hand0", "Hand1", "Hand2", "Enable0", "Enable1"})
    {
        Named(scene, name, false);
    }
    // These start visible so that a test can see an action hide them.
    for (const char* name : {"Hide0", "Hide1", "Disable0", "Disable1", "Vent"})
    {
        Named(scene, name);
    }
    // The animator starts disabled so that enabling it shows up as a change. AddInteractable
    // places its objects under this parent.
    Named(scene, "Parent").AddComponent<eh::Animator>().SetEnabled(false);
    MakeItem(scene, "Bulb");
    MakeItem(scene, "Key");
    auto& secondaryAnimator = MakeItem(scene, "Secondary").AddComponent<eh::Animator>();
    secondaryAnimator.states = {{"Idle", "", 1.0f}, {"DrawerFallAnimation", "", 1.0f}};
    secondaryAnimator.SetEnabled(false);
    eh::SceneObject& third = MakeItem(scene, "Third");
    third.AddComponent<eh::Animator>().SetEnabled(false);
    third.AddComponent<GenericObjects>().ObjectType = GenericObjects::GenericObjectTypes::fan;
    MakeItem(scene, "Foil0");
    MakeItem(scene, "Foil1");
    eh::SceneObject& musicBox = Named(scene, "MusicBox");
    musicBox.AddComponent<GenericObjects>().SetEnabled(false);

    eh::SceneObject& levelObject = Named(scene, "Level");
    level = &levelObject.AddComponent<LevelManager>();
    scenarios = &levelObject.AddComponent<ScenarioManager>();
    ui = &levelObject.AddComponent<UIController>();
    inventory = &levelObject.AddComponent<InventoryManager>();
    auto& audio = levelObject.AddComponent<AudioManager>();
    levelObject.AddComponent<EnemySpawner>();
    levelObject.AddComponent<EffectManager>().EffectList = {Named(scene, "Effect0", false),
                                                            Named(scene, "Effect1")};

    level->FpsCam = camera;
    // Plain marker strings: tests compare them with a button's sprite to learn which answer was
    // bound to that button.
    level->RightOptionSprite = "right";
    level->WrongOptionSprite = "wrong";
    // The digit in each name equals its list index, so a test that sees Cam1 shown knows that
    // element 1 was used.
    level->OtherCamers = {Obj("Cam0"), Obj("Cam1"), Obj("Cam2")};
    level->NewBook = Obj("NewBook");
    level->middleDot = Obj("MiddleDot");
    level->OverlayPannel = Obj("OverlayPannel");
    level->Bulb = Obj("Bulb");
    level->DoorCam = Obj("DoorCam");
    level->WonkyCode = Obj("WonkyCode");

    ui->OptionsPanel = panel;
    ui->DoorLockPannel = Obj("DoorLockPannel");
    ui->OpenPannel = Obj("OpenPannel");
    ui->LevelWinPannel = Obj("LevelWinPannel");
    ui->LevelLoosePannel = Obj("LevelLoosePannel");

    for (int i = 0; i < kSlots; ++i)
    {
        eh::SceneObject& slot = Named(scene, "Slot" + std::to_string(i));
        slot.AddChild("Icon").AddComponent<eh::Image>();
        slot.AddComponent<itemHolder>();
        inventory->InventoryHoldingItems.Add(slot);
    }
    inventory->UseableItems = {Obj("Hand0"), Obj("Hand1"), Obj("Hand2")};

    eh::SceneObject& sounds = Named(scene, "Sounds");
    for (int i = 0; i < kSounds; ++i)
    {
        // The child's name carries the list index, so playing sound 4 is found by asking Played
        // for "Sound4".
        audio.Sounds.Add(
            sounds.AddChild("Sound" + std::to_string(i)).AddComponent<eh::AudioSource>());
    }
    // Played looks for the name given here, not for the AudioManager field: DoorOpenSound is
    // counted under "DoorOpen".
    const auto source = [&](const char* name) -> eh::AudioSource&
    { return sounds.AddChild(name).AddComponent<eh::AudioSource>(); };
    audio.LockerSound = source("Locker");
    audio.KeyFoundSound = source("KeyFound");
    audio.DoorOpenSound = source("DoorOpen");
    audio.KeyInsideSound = source("KeyInside");
    audio.BookSound = source("Book");
    audio.AlarmSound = source("Alarm");
    audio.FireExtingusher = source("FireExtingusher");
    audio.ChairSound = source("Chair");
}

MoveObjectController& InteractionLevel::AddInteractable(Kind kind, glm::vec3 position,
                                                        const std::string& name)
{
    eh::SceneObject& object = Spawn(name);
    objects_[name] = object;
    object.layer = kInteractLayer;
    object.GetTransform().SetPosition(position);
    object.SetParent(&Obj("Parent"));
    auto& animator = object.AddComponent<eh::Animator>();
    animator.states = {{"Idle", "", 1.0f}, {"BookThrowAnimation", "", 1.0f}};
    // The part's own open flag (its number is 1) and those the kinds set by name.
    animator.parameters = {{"isOpen_Obj_1"}, {"isOpen_Obj_2"}, {"keymouldPick"}};
    animator.SetEnabled(false);
    auto& collider = object.AddComponent<eh::BoxCollider>();
    collider.size = glm::vec3(0.5f);
    collider.Refresh();
    auto& part = object.AddComponent<MoveableObject>();
    part.myGameplay = true;
    part.optionText = name + " question";
    part.firstBtnText = name + " first";
    part.secondBtnText = name + " second";
    auto& controller = object.AddComponent<MoveObjectController>();
    controller.ObjectType = kind;
    controller.isScenarioPlayed = false;
    controller.animBoolNameNum = "isOpen_Obj_1";
    controller.SecondaryObject = Obj("Secondary");
    controller.ThirdObject = Obj("Third");
    controller.ObjectToHide = {Obj("Hide0"), Obj("Hide1")};
    controller.ObjectsToEnable = {Obj("Enable0"), Obj("Enable1")};
    controller.ObjectsToDisable = {Obj("Disable0"), Obj("Disable1")};
    controller.InventoryAddObjects = {Obj("Foil0"), Obj("Foil1")};
    controller.GenericObjects = {Obj("MusicBox")};
    controller.Vent = Obj("Vent");
    eh::SceneObject& code = object.AddChild("SafeCode");
    controller.SafeCodeTxt = code.AddComponent<eh::Text>();
    return controller;
}

// The trigger handler is called directly instead of waiting for physics to report an overlap, so
// the player's position plays no part. The frame before it lets the controller start.
void InteractionLevel::Enter(MoveObjectController& controller)
{
    Step();
    controller.OnTriggerEnter(*playerCollider);
}

void InteractionLevel::LookAhead()
{
    // glm takes w first, so this is the identity rotation, which faces along -Z.
    camera->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void InteractionLevel::LookAway()
{
    // Half a turn about Y maps -Z to +Z, while AddInteractable places objects at z = -1 by
    // default.
    camera->GetTransform().SetRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
}

// Throws std::out_of_range for a name that was never recorded, so a misspelled name ends the test
// at once.
eh::SceneObject& InteractionLevel::Obj(const std::string& name) const
{
    return *objects_.at(name);
}

bool InteractionLevel::Active(const std::string& name) const
{
    return Obj(name).ActiveSelf();
}

// Valid for children 1 and 2 only; child 0 is the question and has no Button to dereference.
eh::Button& InteractionLevel::PanelButton(int child) const
{
    return *panel->Child(child).GetComponent<eh::Button>();
}

// Takes 0 for the question and 1 or 2 for the button labels.
std::string InteractionLevel::PanelText(int child) const
{
    return panel->Child(child).Child(0).GetComponent<eh::Text>()->text;
}

int InteractionLevel::Played(const std::string& name)
{
    int count = 0;
    for (const auto& played : GetEngine().Audio().Recorder()->played)
    {
        // The slash makes the whole last part of the path match: "Book" counts a path ending in
        // "/Book" but not one ending in "/NewBook".
        if (played.object.ends_with("/" + name))
        {
            ++count;
        }
    }
    return count;
}

eh::SceneObject* InteractionLevel::InSlot(int slot) const
{
    return inventory->InventoryHoldingItems[slot]->GetComponent<itemHolder>()->ItemObj.Get();
}

// Sets the three holder fields together so that the slot is consistent. The item must already be
// known to Obj.
void InteractionLevel::FillSlot(int slot, const std::string& itemName)
{
    auto& holder = *inventory->InventoryHoldingItems[slot]->GetComponent<itemHolder>();
    holder.isEmpty = false;
    holder.ItemObj = Obj(itemName);
    holder._Name = itemName;
}

// Both size and colour must match, and the comparison is exact, so a scale that only comes near
// 0.4 does not count.
bool InteractionLevel::DotHighlighted() const
{
    const eh::SceneObject& dot = Obj("MiddleDot");
    return dot.GetTransform().LocalScale() == glm::vec3(0.4f) &&
           dot.GetComponent<eh::Image>()->color == glm::vec4(0.0f, 1.0f, 0.0f, 1.0f);
}

// This is not the negation of DotHighlighted: a white dot at scale 0.4 fails both, so a
// half-applied change is noticed.
bool InteractionLevel::DotAtRest() const
{
    const eh::SceneObject& dot = Obj("MiddleDot");
    return dot.GetTransform().LocalScale() == glm::vec3(0.3f) &&
           dot.GetComponent<eh::Image>()->color == glm::vec4(1.0f);
}
