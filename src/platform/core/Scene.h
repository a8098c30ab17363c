#pragma once

#include "platform/core/SceneObject.h"

#include <memory>
#include <string>
#include <vector>

namespace eh
{

/// A loaded scene: its index and name and the root objects it owns, in scene-file order.
class Scene
{
public:
    Scene(int index, std::string name, bool inWorld = true)
        : index_(index), name_(std::move(name)), inWorld_(inWorld)
    {
    }
    ~Scene();

    int Index() const { return index_; }
    const std::string& Name() const { return name_; }
    /// Objects of a scene in the world run hooks; a template library's objects do not.
    bool InWorld() const { return inWorld_; }

    /// Creates a root object at the end of the root list. It is not woken until `WakeAll` (during
    /// a load) or at once when the scene is already running.
    SceneObject& CreateObject(std::string name);
    /// Takes ownership of `object` as the last root.
    SceneObject& Adopt(std::unique_ptr<SceneObject> object);
    std::unique_ptr<SceneObject> Release(SceneObject& root);

    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots_; }
    /// The root or descendant at "root/child/..." or nullptr.
    SceneObject* Find(std::string_view path) const;

    /// Wakes and enables every active object, roots in order, parents before children.
    void WakeAll();
    bool Running() const { return running_; }

    /// Visits every object depth first in scene order.
    template <class F> void ForEachObject(F&& visit) const
    {
        for (auto& root : roots_)
        {
            Visit(*root, visit);
        }
    }

    /// The first object depth first in scene order for which `match` holds, or null: the walk
    /// stops there.
    template <class F> SceneObject* FindObject(F&& match) const
    {
        for (auto& root : roots_)
        {
            if (SceneObject* found = Find(*root, match))
            {
                return found;
            }
        }
        return nullptr;
    }

private:
    template <class F> static SceneObject* Find(SceneObject& object, F& match)
    {
        if (match(object))
        {
            return &object;
        }
        for (size_t i = 0; i < object.Children().size(); ++i)
        {
            if (SceneObject* found = Find(*object.Children()[i], match))
            {
                return found;
            }
        }
        return nullptr;
    }
    template <class F> static void Visit(SceneObject& object, F& visit)
    {
        visit(object);
        for (size_t i = 0; i < object.Children().size(); ++i)
        {
            Visit(*object.Children()[i], visit);
        }
    }

    int index_;
    std::string name_;
    bool inWorld_;
    bool running_ = false;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

} // namespace eh
