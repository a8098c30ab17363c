#pragma once

namespace eh
{

class SceneManager;
class MeshRenderer;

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

private:
    static void Report(MeshRenderer& renderer);
};

} // namespace eh
