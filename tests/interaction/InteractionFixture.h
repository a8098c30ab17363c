#pragma once

#include "interaction/MoveObjectController.h"
#include "interaction/MoveableObject.h"
#include "support/EngineFixture.h"

#include <map>
#include <string>

class LevelManager;
class ScenarioManager;
class InventoryManager;
class UIController;
class FirstPersonController;
namespace eh
{
class Collider;
class Button;
} // namespace eh

/// Reads and starts what scene data cannot reach, for the tests.
struct MoveObjectControllerProbe
{
    static bool ItemRemove(const MoveObjectController& c) { return c.ItemRemove; }
    static bool IsThrowMagzine(const MoveObjectController& c) { return c.isThrowMagzine; }
    static bool IsSafeCam(const MoveObjectController& c) { return c.isSafeCam; }
    static bool IsGenericPlayed(const MoveObjectController& c) { return c.isGenericPlayed; }
    static int RayLayerMask(const MoveObjectController& c) { return c.rayLayerMask; }
    static glm::vec3 CurrentDir(const MoveObjectController& c) { return c.CurrentDir; }
    static std::string GuiMsg(MoveObjectController& c, bool isOpen) { return c.getGuiMsg(isOpen); }
    static std::string SetupGuiMsg(MoveObjectController& c)
    {
        c.setupGui();
        return c.msg;
    }
    static void WaitAndPlayAnimation(MoveObjectController& c, float t)
    {
        c.StartSequence(c.WaitAndPlayAnimation(t));
    }
    static void WaitAndPlayWrongAnimation(MoveObjectController& c, float t)
    {
        c.StartSequence(c.waitAndPlayWrongAnimation(t));
    }
    static void WaitAndPlayShelveAnimation(MoveObjectController& c, float t)
    {
        c.StartSequence(c.waitAndPlayShelveAnimation(t));
    }
    static void WaitAndActiveGameObject(MoveObjectController& c, eh::SceneObject& go, float t)
    {
        c.StartSequence(c.waitAndActiveGameObject(go, t));
    }
    static void WaitAndDecativeObject(MoveObjectController& c, eh::SceneObject& go, float t)
    {
        c.StartSequence(c.waitAndDecativeObject(go, t));
    }
    static void WaitAndHideOtherCams(MoveObjectController& c, float t)
    {
        c.StartSequence(c.waitAndHideOtherCams(t));
    }
    static void WaitActiveAndDeactiveObjects(MoveObjectController& c)
    {
        c.StartSequence(c.waitActiveAndDeactiveObjects());
    }
    static void RightOptionPannelHide(MoveObjectController& c)
    {
        c.StartSequence(c.RightOptionPannelHide());
    }
    static void WrongOptionPannelHide(MoveObjectController& c)
    {
        c.StartSequence(c.WrongOptionPannelHide());
    }
    static void WaitAndShowloosePannel(MoveObjectController& c)
    {
        c.StartSequence(c.waitAndShowloosePannel());
    }
};

/// A level built in code: player with camera rig, level state, scenario registry, panels,
/// inventory with four slots and three hand objects, sound registry, close-up cameras, and
/// interactable objects made on demand.
class InteractionLevel : public eh::test::EngineFixture
{
public:
    using eh::test::EngineFixture::CountLines;
    using eh::test::EngineFixture::Errors;

    using Kind = MoveObjectController::MoveObjects;

    static constexpr int kInteractLayer = 8;

    InteractionLevel();

    /// Replaces the running scene by a freshly built level with scene index `scene` (1 to 4).
    void LoadLevel(int scene);

    /// An interactable object at `position` (camera at the origin looks along -Z), with an
    /// animator, a box collider on the interaction layer, one gameplay part (flag number 1),
    /// and the outcome objects of the level wired in. Started after the next frame.
    MoveObjectController& AddInteractable(Kind kind, glm::vec3 position = {0.0f, 0.0f, -1.0f},
                                          const std::string& name = "Object");

    /// Runs one frame so the object starts, then puts the player in its zone.
    void Enter(MoveObjectController& controller);
    /// Points the camera straight ahead (at the objects) or straight back (at nothing).
    void LookAhead();
    void LookAway();

    /// A named object of the level (the outcome objects, cameras, hand objects, panels).
    eh::SceneObject& Obj(const std::string& name) const;
    bool Active(const std::string& name) const;

    eh::Button& PanelButton(int child) const;
    std::string PanelText(int child) const;
    /// How many times sound source `name` of the sound registry played.
    int Played(const std::string& name);
    /// The item object in inventory slot `slot`, or nullptr.
    eh::SceneObject* InSlot(int slot) const;
    /// Puts an item into slot `slot` directly (no hide sequence).
    void FillSlot(int slot, const std::string& itemName);
    bool DotHighlighted() const;
    bool DotAtRest() const;

    eh::SceneObject* player = nullptr;
    eh::Collider* playerCollider = nullptr;
    eh::SceneObject* camera = nullptr;
    FirstPersonController* fps = nullptr;
    LevelManager* level = nullptr;
    ScenarioManager* scenarios = nullptr;
    InventoryManager* inventory = nullptr;
    UIController* ui = nullptr;
    eh::SceneObject* panel = nullptr;

private:
    void BuildLevel(eh::Scene& scene);
    eh::SceneObject& Named(eh::Scene& scene, const std::string& name, bool active = true);
    eh::SceneObject& MakeItem(eh::Scene& scene, const std::string& name);

    std::map<std::string, eh::Ref<eh::SceneObject>> objects_;
    int scene_ = 1;
};
