#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eh
{

class Camera;

/// Loaded scenes, the persistent scene that survives loads, templates, and deferred destroys.
class SceneManager
{
public:
    /// Fills `into` with scene `index`'s objects; returns false (after logging why) on failure.
    using Builder = std::function<bool(int index, Scene& into)>;

    SceneManager();
    ~SceneManager();

    /// The scenes by index (their names) and how to build them.
    void SetScenes(std::vector<std::string> names, Builder builder);
    int SceneCount() const { return static_cast<int>(names_.size()); }
    const std::string& SceneName(int index) const;

    /// Asks for scene `index` to replace the active scene at the end of this frame. An index
    /// outside the build list is logged at once, naming the calling component, and returns false.
    bool LoadScene(int index);
    /// Replaces the active scene at once (start-up, tests). Returns false when building failed.
    bool LoadSceneNow(int index);

    Scene& Active() { return *active_; }
    int ActiveIndex() const { return active_->Index(); }
    const std::string& ActiveName() const { return active_->Name(); }
    Scene& Persistent() { return *persistent_; }
    /// Scene objects outside any running scene, copied by `Copy`; loaders put templates here.
    Scene& Templates() { return *templates_; }

    /// Moves a root object (or the root of `object`) into the persistent scene.
    void DontDestroyOnLoad(SceneObject& object);
    /// Destroys `object` and its children at the end of the frame, or after `delay` seconds of
    /// game time.
    void Destroy(SceneObject& object, float delay = 0.0f);
    /// Copies `original` (a template or any object) with its children and components; the copy
    /// wakes at once when active. References inside the original point into the copy.
    SceneObject& Copy(const SceneObject& original, glm::vec3 position, glm::quat rotation,
                      SceneObject* parent = nullptr);
    SceneObject& Copy(const SceneObject& original, SceneObject* parent = nullptr);

    /// First active object with `tag`, persistent scene first, then the active scene.
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    /// The enabled camera on the first active object tagged "MainCamera".
    Camera* MainCamera() const;

    /// Visits every object of the running scenes (persistent first), depth first.
    template <class F> void ForEachObject(F&& visit) const
    {
        persistent_->ForEachObject(visit);
        active_->ForEachObject(visit);
    }

    /// End of frame: destroys what is due at game time `now`, then performs a pending load.
    void EndOfFrame(double now);
    /// Called after each scene load with the new scene (physics and navigation rebuild here).
    void OnSceneLoaded(std::function<void(Scene&)> listener);

private:
    struct PendingDestroy
    {
        Ref<SceneObject> object;
        double due;
    };
    void DestroyNow(SceneObject& object);
    void ReplaceActive(std::unique_ptr<Scene> scene);

    std::vector<std::string> names_;
    Builder builder_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> templates_;
    std::unique_ptr<Scene> active_;
    std::vector<PendingDestroy> destroys_;
    std::optional<int> pendingLoad_;
    std::vector<std::function<void(Scene&)>> loadedListeners_;
};

} // namespace eh
