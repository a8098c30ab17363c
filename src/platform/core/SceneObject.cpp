/*
 * Keeps a tree of objects that own their components and children, and runs component hooks as
 * objects become active or inactive. An object is active in the hierarchy when its own flag and
 * its parent's state both say so, and a change runs the object's own hooks before it passes down
 * to the children. Adding or moving an object settles its owner, parent and scene before its
 * active state, because hooks may look at the tree. Hooks may also change the tree, so the walks
 * that run them use indices or weak handles.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Assert.h"
#include "platform/core/Guard.h"
#include "platform/core/Scene.h"
#include "platform/core/Schedule.h"

#include <algorithm>

namespace eh
{

SceneObject::SceneObject(std::string name) : name(std::move(name)) {}

SceneObject::~SceneObject()
{
    // Children first, then components, each in reverse order of creation.
    while (!children_.empty())
    {
        children_.pop_back();
    }
    while (!components_.empty())
    {
        components_.pop_back();
    }
}

void SceneObject::SetActive(bool active)
{
    if (activeSelf_ == active)
    {
        return;
    }
    activeSelf_ = active;
    // Outside the world only the flag is stored; the hierarchy state is worked out when the object
    // enters a running scene.
    if (inWorld_)
    {
        // A root counts as having an active parent.
        UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
    }
}

SceneObject& SceneObject::Child(int index) const
{
    if (index < 0 || index >= ChildCount())
    {
        throw IndexOutOfRange("child of " + Path(), index, children_.size());
    }
    return *children_[static_cast<size_t>(index)];
}

SceneObject* SceneObject::Find(std::string_view path) const
{
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (auto& child : children_)
    {
        if (child->name == head)
        {
            if (slash == std::string_view::npos)
            {
                return child.get();
            }
            // Sibling names may repeat: for "a/b", a first "a" without a "b" does not end the
            // search, and the next "a" is tried.
            if (SceneObject* found = child->Find(path.substr(slash + 1)))
            {
                return found;
            }
        }
    }
    return nullptr;
}

SceneObject& SceneObject::AddChild(std::string childName)
{
    auto child = std::make_unique<SceneObject>(std::move(childName));
    SceneObject& added = *child;
    child->parent_ = this;
    children_.push_back(std::move(child));
    added.SetSceneRecursive(scene_, inWorld_);
    if (inWorld_)
    {
        // A new object starts inactive in the hierarchy, so this brings it in line with its
        // parent. It has no components yet; Attach wakes those that come later.
        added.UpdateActiveInHierarchy(activeInHierarchy_);
    }
    MarkScheduleDirty();
    return added;
}

std::unique_ptr<SceneObject> SceneObject::DetachFromParent()
{
    if (parent_)
    {
        auto& siblings = parent_->children_;
        auto found = std::find_if(siblings.begin(), siblings.end(),
                                  [&](const auto& candidate) { return candidate.get() == this; });
        std::unique_ptr<SceneObject> self = std::move(*found);
        siblings.erase(found);
        parent_ = nullptr;
        MarkScheduleDirty();
        return self;
    }
    // A root is owned by its scene, which gives null if the object is not among its roots.
    return scene_ ? scene_->Release(*this) : nullptr;
}

bool SceneObject::IsSelfOrAncestorOf(const SceneObject& object) const
{
    for (const SceneObject* up = &object; up; up = up->parent_)
    {
        if (up == this)
        {
            return true;
        }
    }
    return false;
}

void SceneObject::SetParent(SceneObject* newParent, bool keepWorld)
{
    if (newParent == parent_)
    {
        return;
    }
    // A cycle would leave the subtree owned by itself, and every later walk would never end.
    EH_ASSERT(!newParent || !IsSelfOrAncestorOf(*newParent),
              "cannot move " + Path() + " under " + newParent->Path() +
                  ", which is the object itself or below it");
    // Read while the old parent is still linked, since both values are computed through it.
    const glm::vec3 position = transform_.Position();
    const glm::quat rotation = transform_.Rotation();
    Scene* scene = newParent ? newParent->scene_ : scene_;
    std::unique_ptr<SceneObject> self = DetachFromParent();
    // With no owner to take the object from, there is nothing to hand over and it stays where it
    // is.
    if (!self)
    {
        return;
    }
    if (newParent)
    {
        parent_ = newParent;
        newParent->children_.push_back(std::move(self));
        SetSceneRecursive(newParent->scene_, newParent->inWorld_);
        MarkScheduleDirty();
    }
    else if (scene)
    {
        scene->Adopt(std::move(self));
    }
    // The local values are unchanged but the parent is not, so cached world matrices in the whole
    // subtree must be dropped.
    transform_.Touch();
    if (keepWorld)
    {
        // Unrotated and unscaled, a child at local x 2 under a parent at x 10 stands at 12; under
        // a new parent at x 5 its local x becomes 7. Scale is not converted, so the world size may
        // change.
        transform_.SetPosition(position);
        transform_.SetRotation(rotation);
    }
    if (inWorld_)
    {
        // For a new root Adopt has already done this and the repeat finds nothing to change; under
        // a new parent, this step runs the hooks.
        UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
    }
}

Component& SceneObject::Attach(std::unique_ptr<Component> component, uint32_t hooks,
                               const TypeInfo* type)
{
    EH_ASSERT(component, "Attach on " + Path() + " was given no component");
    Component& attached = *component;
    // Set before Wake, so that the hook can already reach its owner and the sibling components.
    attached.owner_ = this;
    attached.hooks_ = hooks;
    attached.type_ = type;
    components_.push_back(std::move(component));
    MarkScheduleDirty();
    // Otherwise the component waits, and Activated wakes it when the object becomes active.
    if (inWorld_ && activeInHierarchy_)
    {
        Guarded("Wake", &attached, [&] { attached.Wake(); });
        attached.woken_ = true;
        if (attached.enabled_)
        {
            attached.enableNotified_ = true;
            Guarded("OnEnable", &attached, [&] { attached.OnEnable(); });
        }
    }
    return attached;
}

std::string SceneObject::Path() const
{
    std::string path;
    AppendPath(path);
    return path;
}

void SceneObject::AppendPath(std::string& into) const
{
    // Sized first and filled from the end: at most one allocation however deep the object lies.
    size_t length = name.size();
    // One more character per ancestor, for the slash after its name.
    for (const SceneObject* at = parent_; at; at = at->parent_)
    {
        length += at->name.size() + 1;
    }
    const size_t start = into.size();
    // Filling with slashes puts the separators in place, so only names are written. For "cup"
    // under "table" the length is 9: "cup" goes to 6, the slash at 5 is stepped over and "table"
    // goes to 0.
    into.resize(start + length, '/');
    size_t end = start + length;
    for (const SceneObject* at = this; at; at = at->parent_)
    {
        end -= at->name.size();
        into.replace(end, at->name.size(), at->name);
        // After the root's name no slash is left to skip, and stepping back would run past the
        // start.
        end = end > start ? end - 1 : start;
    }
}

// Runs no hooks, so the whole subtree agrees on its scene before any activation begins.
void SceneObject::SetSceneRecursive(Scene* scene, bool inWorld)
{
    scene_ = scene;
    inWorld_ = inWorld;
    for (auto& child : children_)
    {
        child->SetSceneRecursive(scene, inWorld);
    }
}

void SceneObject::UpdateActiveInHierarchy(bool parentActive)
{
    const bool active = parentActive && activeSelf_;
    // The children depend only on this state, so an unchanged object ends the walk for its whole
    // subtree.
    if (active == activeInHierarchy_)
    {
        return;
    }
    const std::vector<Ref<SceneObject>> snapshot = RefsTo(children_);
    // Set before the hooks run, so that they read the new state and a nested SetActive compares
    // against it.
    activeInHierarchy_ = active;
    MarkScheduleDirty();
    if (active)
    {
        Activated();
    }
    else
    {
        Deactivated();
    }
    // A hook may reparent, add or destroy children. Those moved away or destroyed were set by the
    // move itself, and those added by AddChild or SetParent: visit the rest as they were.
    for (const Ref<SceneObject>& child : snapshot)
    {
        if (SceneObject* stillHere = child.Get(); stillHere && stillHere->parent_ == this)
        {
            // Passes the current state, not `active`: a hook may have switched this object back in
            // the meantime.
            stillHere->UpdateActiveInHierarchy(activeInHierarchy_);
        }
    }
}

void SceneObject::Activated()
{
    // Walks by index because a hook may attach components and so reallocate the list. The
    // condition also stops the walk once a hook deactivates the object.
    for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i)
    {
        Component& component = *components_[i];
        if (!component.woken_)
        {
            // Marked before the call, so a Wake that switches the object off and on again is not
            // run twice.
            component.woken_ = true;
            Guarded("Wake", &component, [&] { component.Wake(); });
        }
        // Checked again after Wake, which may have disabled the component or deactivated the
        // object.
        if (component.enabled_ && !component.enableNotified_ && activeInHierarchy_)
        {
            component.enableNotified_ = true;
            Guarded("OnEnable", &component, [&] { component.OnEnable(); });
        }
    }
}

void SceneObject::Deactivated()
{
    for (size_t i = 0; i < components_.size(); ++i)
    {
        Component& component = *components_[i];
        // Only a component that was told it was enabled is told it is disabled, which keeps the
        // two hooks in pairs.
        if (component.enableNotified_)
        {
            component.enableNotified_ = false;
            Guarded("OnDisable", &component, [&] { component.OnDisable(); });
        }
    }
}

std::vector<Ref<SceneObject>> RefsTo(const std::vector<std::unique_ptr<SceneObject>>& objects)
{
    std::vector<Ref<SceneObject>> refs;
    refs.reserve(objects.size());
    for (const auto& object : objects)
    {
        refs.emplace_back(object.get());
    }
    return refs;
}

} // namespace eh
