#pragma once

#include "platform/core/RefTarget.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace eh
{

class SceneObject;
class Transform;
class Collider;
class Sequence;
struct Collision;
struct MoverHit;
struct TypeInfo;

/// The hooks a component type overrides; the engine schedules a component only for those.
enum Hook : uint32_t
{
    HookUpdate = 1u << 0,
    HookPhysicsStep = 1u << 1,
    HookStart = 1u << 2,
};

/// Behaviour attached to a scene object. Hooks are virtuals with empty defaults; the engine calls
/// each inside the guard, in scene-file order.
class Component : public RefTarget
{
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& Object() const { return *owner_; }
    Transform& GetTransform() const;

    bool IsEnabled() const { return enabled_; }
    /// Enabling or disabling calls the enable/disable hook when the object is active.
    void SetEnabled(bool enabled);
    /// Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    template <class T> T* GetComponent() const;

    // The next two are defined beside the machinery they drive, in platform/sequence/Sequence.cpp.

    /// Starts a timed sequence on this component: its steps up to the first wait run now.
    void StartSequence(Sequence sequence);
    /// Calls the registered operation `operation` of this component after `seconds` of game time.
    void Invoke(std::string_view operation, float seconds);

    /// The registered type of this component, or nullptr for an unregistered one.
    const TypeInfo* Type() const { return type_; }
    uint32_t HookMask() const { return hooks_; }

    // Hooks, called by the engine.
    virtual void Wake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void PhysicsStep() {}
    virtual void OnDisable() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnMoverTouch(const MoverHit& hit) {}
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}

private:
    friend class SceneObject;
    friend class SceneManager;
    friend class Engine;

    SceneObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    uint32_t hooks_ = 0;
    bool enabled_ = true;
    bool woken_ = false;
    bool started_ = false;
    bool enableNotified_ = false;
};

/// The hook mask of a component type, from which hooks it overrides.
template <class T> constexpr uint32_t HooksOf()
{
    uint32_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
        mask |= HookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::PhysicsStep), void (Component::*)()>)
        mask |= HookPhysicsStep;
    if constexpr (!std::is_same_v<decltype(&T::Start), void (Component::*)()>)
        mask |= HookStart;
    return mask;
}

} // namespace eh
