#include "platform/scene/SceneManager.h"

#include "platform/Engine.h"
#include "platform/core/Guard.h"
#include "platform/core/Log.h"
#include "platform/core/Schedule.h"
#include "platform/render/RenderWorld.h"
#include "platform/scene/Registry.h"

#include <algorithm>

namespace eh
{

SceneManager::SceneManager()
    : persistent_(std::make_unique<Scene>(-1, "DontDestroyOnLoad")),
      templates_(std::make_unique<Scene>(-2, "Templates", false)),
      active_(std::make_unique<Scene>(-1, "Empty"))
{
    // The template scene is not woken here, as its objects exist only to be copied.
    persistent_->WakeAll();
    active_->WakeAll();
}

SceneManager::~SceneManager() = default;

void SceneManager::SetScenes(std::vector<std::string> names, Builder builder)
{
    names_ = std::move(names);
    builder_ = std::move(builder);
}

const std::string& SceneManager::SceneName(int index) const
{
    // Gives the returned reference something lasting to point at when the index is out of range.
    static const std::string none;
    return index >= 0 && index < SceneCount() ? names_[static_cast<size_t>(index)] : none;
}

bool SceneManager::LoadScene(int index)
{
    if (index < 0 || index >= SceneCount())
    {
        // Said here, where the caller is known, rather than when the load comes due.
        Log::Error("LoadScene(" + std::to_string(index) + "): the build list has " +
                   std::to_string(SceneCount()) + " scenes" + CurrentStepSuffix());
        return false;
    }
    pendingLoad_ = index;
    return true;
}

bool SceneManager::LoadSceneNow(int index)
{
    if (index < 0 || index >= SceneCount() || !builder_)
    {
        Log::Error("Scene " + std::to_string(index) + " cannot be loaded: there are " +
                   std::to_string(SceneCount()) + " scenes");
        return false;
    }
    auto scene = std::make_unique<Scene>(index, names_[static_cast<size_t>(index)]);
    if (!builder_(index, *scene))
    {
        Log::Error("Scene " + std::to_string(index) + " (" + scene->Name() + ") failed to load");
        return false;
    }
    ReplaceActive(std::move(scene));
    return true;
}

void SceneManager::ReplaceActive(std::unique_ptr<Scene> scene)
{
    // Disable hooks may create, move or destroy roots: walk the roots as they were.
    for (const Ref<SceneObject>& ref : RefsTo(active_->Roots()))
    {
        // A hook of an earlier root may have destroyed this one, given it a parent or moved it to
        // another scene; in those cases it is no longer ours to disable.
        if (SceneObject* root = ref.Get();
            root && !root->Parent() && root->GetScene() == active_.get())
        {
            root->UpdateActiveInHierarchy(false);
        }
    }
    // Frees the old scene, so the disable calls above have to come first, while its objects still
    // exist.
    active_ = std::move(scene);
    MarkScheduleDirty();
    active_->WakeAll();
    // Listeners run after WakeAll, in the order they were added, and so find the new scene already
    // awake.
    for (auto& listener : loadedListeners_)
    {
        listener(*active_);
    }
}

void SceneManager::DontDestroyOnLoad(SceneObject& object)
{
    SceneObject* root = &object;
    while (root->Parent())
    {
        root = root->Parent();
    }
    Scene* from = root->GetScene();
    // An object in no scene, or one that is already persistent, stays where it is.
    if (!from || from == persistent_.get())
    {
        return;
    }
    if (auto released = from->Release(*root))
    {
        persistent_->Adopt(std::move(released));
    }
}

void SceneManager::Destroy(SceneObject& object, float delay)
{
    // The flag goes up at once, although the object lives on until EndOfFrame. With a positive
    // delay it stays down until DestroyNow runs.
    if (delay <= 0.0f)
    {
        object.destroyPending_ = true;
    }
    // A negative delay counts as zero. At game time 10 a delay of 0.5 gives a due time of 10.5.
    destroys_.push_back(
        PendingDestroy{Ref<SceneObject>(object), Engine::Get().time.time + std::max(0.0f, delay)});
}

void SceneManager::DestroyNow(SceneObject& object)
{
    object.destroyPending_ = true;
    // Deactivates while the object still has its place in the hierarchy; only then is it detached
    // and freed, children included.
    object.UpdateActiveInHierarchy(false);
    std::unique_ptr<SceneObject> owned = object.DetachFromParent();
    owned.reset();
    MarkScheduleDirty();
}

namespace
{
// First pass of a copy: recreates objects and components without their registered fields, and
// records each original with its counterpart in `remap`. Fields wait for the second pass in Copy,
// because a field may refer to an object that this recursion has not reached yet.
void CopyTree(const SceneObject& from, SceneObject& to, RefRemap& remap,
              std::vector<std::pair<const Component*, Component*>>& components)
{
    to.tag = from.tag;
    to.layer = from.layer;
    to.SetActive(from.ActiveSelf());
    Transform& transform = to.GetTransform();
    transform.SetLocalPosition(from.GetTransform().LocalPosition());
    transform.SetLocalRotation(from.GetTransform().LocalRotation());
    transform.SetLocalScale(from.GetTransform().LocalScale());
    remap.map[&from] = &to;
    remap.map[&from.GetTransform()] = &transform;
    for (auto& component : from.Components())
    {
        const TypeInfo* type = component->Type();
        // A skipped component enters neither `remap` nor `components`, so the second pass can rely
        // on each listed original having a type.
        if (!type || !type->create)
        {
            Log::Error("Cannot copy an unregistered component on " + from.Path());
            continue;
        }
        auto copy = type->create();
        copy->SetEnabled(component->IsEnabled());
        Component& attached = to.Attach(std::move(copy), type->hooks, type);
        remap.map[component.get()] = &attached;
        components.emplace_back(component.get(), &attached);
    }
    for (auto& child : from.Children())
    {
        CopyTree(*child, to.AddChild(child->name), remap, components);
    }
}
} // namespace

SceneObject& SceneManager::Copy(const SceneObject& original, glm::vec3 position, glm::quat rotation,
                                SceneObject* parent)
{
    // The pose is set after the copy is placed, so hooks that run during placing see the local
    // transform taken from the original.
    SceneObject& copy = Copy(original, parent);
    copy.GetTransform().SetPosition(position);
    copy.GetTransform().SetRotation(rotation);
    return copy;
}

SceneObject& SceneManager::Copy(const SceneObject& original, SceneObject* parent)
{
    // Built outside the world, so that no hook runs before every field is in place.
    auto root = std::make_unique<SceneObject>(original.name + "(Clone)");
    RefRemap remap;
    std::vector<std::pair<const Component*, Component*>> components;
    CopyTree(original, *root, remap, components);
    // By now `remap` covers the whole tree, so references inside it can be turned to the copies
    // whatever their direction.
    for (auto& [from, to] : components)
    {
        for (const FieldInfo& field : from->Type()->fields)
        {
            field.copy(to->Type()->self(*to), from->Type()->self(const_cast<Component&>(*from)),
                       remap);
        }
    }
    // Taken before `root` is moved from; the object itself stays at the same address.
    SceneObject& placed = *root;
    if (parent)
    {
        // The holder lends the copy a scene until SetParent moves it under `parent`; that has to
        // happen before the holder goes out of scope.
        Scene holder(-3, "copy", false);
        holder.Adopt(std::move(root));
        placed.SetParent(parent, false);
    }
    else
    {
        active_->Adopt(std::move(root));
    }
    return placed;
}

SceneObject* SceneManager::FindWithTag(std::string_view tag) const
{
    const auto match = [&](const SceneObject& object)
    { return object.ActiveInHierarchy() && object.tag == tag; };
    SceneObject* found = persistent_->FindObject(match);
    return found ? found : active_->FindObject(match);
}

std::vector<SceneObject*> SceneManager::FindAllWithTag(std::string_view tag) const
{
    std::vector<SceneObject*> found;
    ForEachObject(
        [&](SceneObject& object)
        {
            if (object.ActiveInHierarchy() && object.tag == tag)
            {
                found.push_back(&object);
            }
        });
    return found;
}

Camera* SceneManager::MainCamera() const
{
    return Engine::Get().Render().MainCamera();
}

void SceneManager::EndOfFrame(double now)
{
    // Destroys may queue further destroys (hooks); take what is due now.
    std::vector<PendingDestroy> due;
    std::erase_if(destroys_,
                  [&](const PendingDestroy& pending)
                  {
                      // Entries whose object is already gone are taken out too, so they do not
                      // pile up. The small tolerance absorbs rounding in the due time.
                      if (!pending.object || pending.due <= now + 1e-6)
                      {
                          due.push_back(pending);
                          return true;
                      }
                      return false;
                  });
    for (auto& pending : due)
    {
        // Destroying an earlier entry may have taken this object with it, as with a parent and
        // child both due; the Ref then reads as null.
        if (SceneObject* object = pending.object.Get())
        {
            DestroyNow(*object);
        }
    }
    if (pendingLoad_)
    {
        const int index = *pendingLoad_;
        // Cleared before loading, so that a LoadScene call made by a hook or listener during the
        // load is kept for the next EndOfFrame.
        pendingLoad_.reset();
        LoadSceneNow(index);
    }
}

void SceneManager::OnSceneLoaded(std::function<void(Scene&)> listener)
{
    loadedListeners_.push_back(std::move(listener));
}

} // namespace eh
