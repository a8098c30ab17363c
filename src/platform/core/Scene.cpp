#include "platform/core/Scene.h"

#include "platform/core/Schedule.h"

#include <algorithm>

namespace eh
{

Scene::~Scene()
{
    // Children go before parents so that hooks never see a half-destroyed parent.
    while (!roots_.empty())
    {
        roots_.pop_back();
    }
    MarkScheduleDirty();
}

SceneObject& Scene::CreateObject(std::string name)
{
    return Adopt(std::make_unique<SceneObject>(std::move(name)));
}

SceneObject& Scene::Adopt(std::unique_ptr<SceneObject> object)
{
    SceneObject& adopted = *object;
    roots_.push_back(std::move(object));
    adopted.parent_ = nullptr;
    adopted.SetSceneRecursive(this, inWorld_ && running_);
    if (inWorld_ && running_)
    {
        adopted.UpdateActiveInHierarchy(true);
    }
    MarkScheduleDirty();
    return adopted;
}

std::unique_ptr<SceneObject> Scene::Release(SceneObject& root)
{
    auto found = std::find_if(roots_.begin(), roots_.end(),
                              [&](const auto& candidate) { return candidate.get() == &root; });
    if (found == roots_.end())
    {
        return nullptr;
    }
    std::unique_ptr<SceneObject> released = std::move(*found);
    roots_.erase(found);
    MarkScheduleDirty();
    return released;
}

SceneObject* Scene::Find(std::string_view path) const
{
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (auto& root : roots_)
    {
        if (root->name == head)
        {
            if (slash == std::string_view::npos)
            {
                return root.get();
            }
            if (SceneObject* found = root->Find(path.substr(slash + 1)))
            {
                return found;
            }
        }
    }
    return nullptr;
}

void Scene::WakeAll()
{
    running_ = inWorld_;
    // A root may leave the scene (marked to survive loads), move under another object or be
    // destroyed while it wakes, and one created by a wake is woken by Adopt: walk the roots as
    // they were, skipping those no longer among them.
    for (const Ref<SceneObject>& ref : RefsTo(roots_))
    {
        SceneObject* root = ref.Get();
        if (!root || root->Parent() || (root->GetScene() && root->GetScene() != this))
        {
            continue;
        }
        root->SetSceneRecursive(this, inWorld_);
        if (inWorld_)
        {
            root->UpdateActiveInHierarchy(true);
        }
    }
    MarkScheduleDirty();
}

} // namespace eh
