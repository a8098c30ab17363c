#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace eh
{

class Scene;

/// How the navigation mesh is built (Recast's parameters in metres and degrees).
struct NavSettings
{
    float cellSize = 0.1f;
    float cellHeight = 0.1f;
    float agentHeight = 1.8f;
    float agentRadius = 0.4f;
    float agentMaxClimb = 0.3f;
    float agentMaxSlope = 45.0f;
    float regionMinSize = 8.0f;
    float regionMergeSize = 20.0f;
    float edgeMaxLength = 12.0f;
    float edgeMaxError = 1.3f;
    int vertsPerPoly = 6;
    float detailSampleDistance = 6.0f;
    float detailSampleMaxError = 1.0f;
};

/// The navigation mesh of the active scene: built with Recast from the static non-trigger
/// colliders at load, queried with Detour. Main thread only.
class NavWorld
{
public:
    NavWorld();
    ~NavWorld();

    void SetSettings(const NavSettings& settings) { settings_ = settings; }
    const NavSettings& Settings() const { return settings_; }
    /// Builds the mesh from the scene's colliders; logs one error naming the scene when nothing
    /// is walkable.
    void OnSceneLoaded(Scene& scene);
    /// Rebuilds from the current colliders of `scene`. Returns false when nothing is walkable.
    bool Build(Scene& scene);
    bool HasMesh() const;

    /// A path of corner points from `from` to `to` on the mesh (empty when there is none).
    bool FindPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners) const;
    /// The nearest point on the mesh to `position`, or false when none is near.
    bool NearestPoint(glm::vec3 position, glm::vec3& onMesh) const;

    struct Impl;

private:
    NavSettings settings_;
    std::unique_ptr<Impl> impl_;
};

} // namespace eh
