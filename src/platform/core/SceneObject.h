#pragma once

#include "platform/core/Component.h"
#include "platform/core/Errors.h"
#include "platform/core/Ref.h"
#include "platform/core/RefTarget.h"
#include "platform/core/Transform.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace eh
{

class Scene;

/// The registered type for a C++ component type, or nullptr (defined by the registry).
const TypeInfo* RegisteredTypeOf(const std::type_info& type);

/// A node of the scene graph: name, tag, physics layer, active flag, transform, components and
/// children. It owns its components and children; its scene owns it.
class SceneObject : public RefTarget
{
public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates; wake, enable and disable hooks run at once for what changes.
    void SetActive(bool active);

    SceneObject* Parent() const { return parent_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    /// Child by index; throws `IndexOutOfRange`.
    SceneObject& Child(int index) const;
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }
    /// The child at "name" or "name/child/..." (each part one level down), or nullptr.
    SceneObject* Find(std::string_view path) const;

    /// Creates a child at the end of the child list.
    SceneObject& AddChild(std::string childName);
    /// Moves this object under `newParent` (nullptr: a root of its scene). With `keepWorld` the
    /// world position and rotation stay; otherwise the local values do. A move under the object
    /// itself or one of its descendants is refused with an `EngineError`; nothing moves.
    void SetParent(SceneObject* newParent, bool keepWorld = true);

    template <class T, class... Args> T& AddComponent(Args&&... args)
    {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        Attach(std::move(component), HooksOf<T>(), RegisteredTypeOf(typeid(T)));
        return added;
    }
    /// Attaches an already built component (the scene loader's way); `hooks` from `HooksOf`. An
    /// empty `component` is refused with an `EngineError`.
    Component& Attach(std::unique_ptr<Component> component, uint32_t hooks,
                      const TypeInfo* type = nullptr);

    template <class T> T* GetComponent() const
    {
        for (auto& component : components_)
        {
            if (auto* found = dynamic_cast<T*>(component.get()))
            {
                return found;
            }
        }
        return nullptr;
    }
    /// The component `T` on this object; throws `MissingReference` naming the type and the object
    /// when there is none.
    template <class T> T& Require() const
    {
        T* found = GetComponent<T>();
        if (!found)
        {
            throw MissingReference(std::string(TypeName<T>()) + " on " + Path());
        }
        return *found;
    }
    template <class T> T* GetComponentInParent() const
    {
        for (const SceneObject* object = this; object; object = object->parent_)
        {
            if (T* found = object->GetComponent<T>())
            {
                return found;
            }
        }
        return nullptr;
    }
    template <class T> T* GetComponentInChildren() const
    {
        if (T* found = GetComponent<T>())
        {
            return found;
        }
        for (auto& child : children_)
        {
            if (T* found = child->GetComponentInChildren<T>())
            {
                return found;
            }
        }
        return nullptr;
    }
    template <class T> void GetComponentsInChildren(std::vector<T*>& out) const
    {
        for (auto& component : components_)
        {
            if (auto* found = dynamic_cast<T*>(component.get()))
            {
                out.push_back(found);
            }
        }
        for (auto& child : children_)
        {
            child->GetComponentsInChildren(out);
        }
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    Scene* GetScene() const { return scene_; }
    /// Whether hooks run for this object: it belongs to a loaded scene (not a template).
    bool InWorld() const { return inWorld_; }
    /// Set when destroy has been requested; the object goes at the end of the frame.
    bool DestroyPending() const { return destroyPending_; }

    /// "a/b/c" from the root, for error messages and scene paths.
    std::string Path() const;
    /// Appends the path to `into`: a buffer kept between calls allocates nothing once it is big
    /// enough (a per-frame log line).
    void AppendPath(std::string& into) const;

private:
    friend class SceneManager;
    friend class Scene;

    bool IsSelfOrAncestorOf(const SceneObject& object) const;
    void UpdateActiveInHierarchy(bool parentActive);
    void SetSceneRecursive(Scene* scene, bool inWorld);
    void Activated();
    void Deactivated();
    std::unique_ptr<SceneObject> DetachFromParent();

    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool inWorld_ = false;
    bool destroyPending_ = false;
};

/// Handles to `objects` as they are now, for walks whose hooks may change the list they walk.
std::vector<Ref<SceneObject>> RefsTo(const std::vector<std::unique_ptr<SceneObject>>& objects);

template <class T> T* Component::GetComponent() const
{
    return owner_->GetComponent<T>();
}

} // namespace eh
