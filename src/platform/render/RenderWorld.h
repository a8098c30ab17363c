#pragma once

#include "platform/core/Ref.h"

#include <cstddef>
#include <vector>

namespace eh
{

class SceneManager;
class MeshRenderer;
class Camera;

/// What the cameras see: visibility callbacks from the main camera's frustum.
class RenderWorld
{
public:
    /// Engine, once per frame after the user-interface events. Tests the bounds of every active,
    /// enabled MeshRenderer against the main camera's frustum (with no main camera nothing is
    /// visible) and, where the result changed, calls OnBecameVisible or OnBecameInvisible on every
    /// component of the renderer's object, each inside the guard. A renderer's first test reports
    /// only when it is visible. A renderer that is disabled or on an inactive object is not
    /// tested and reports nothing; when it comes back its next test counts as a first one.
    void UpdateVisibility(SceneManager& scenes);

    /// The enabled renderers and cameras of active objects, kept by their enable and disable
    /// hooks, so that a frame never walks the whole scene to find them.
    void Add(MeshRenderer& renderer);
    void Remove(MeshRenderer& renderer);
    void Add(Camera& camera);
    void Remove(Camera& camera);
    /// Enabled cameras in the order they were enabled.
    const std::vector<Camera*>& Cameras() const { return cameras_; }
    /// The first enabled camera whose object is tagged "MainCamera", or nullptr.
    Camera* MainCamera() const;
    /// The camera the screen shows: of the enabled cameras on active objects, the first with the
    /// highest depth, the main camera winning ties; nullptr when there is none.
    Camera* ViewCamera() const;

private:
    static void Report(MeshRenderer& renderer);

    std::vector<MeshRenderer*> renderers_;   ///< in enable order, with holes where some left
    std::vector<Ref<MeshRenderer>> changed_; ///< the visibility pass's working list
    std::size_t holes_ = 0;
    std::vector<Camera*> cameras_;
};

} // namespace eh
