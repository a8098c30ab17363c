#pragma once

#include "platform/nav/BakedNavFile.h"

#include <cstddef>
#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eh
{

class Scene;
class SceneObject;

/// How the navigation mesh is built (Recast's parameters in metres and degrees; the detail
/// sample distance counts cell sizes and the detail error cell heights).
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

/// What the mesh build may take: the grid's cells, its estimated memory, and how far from the
/// origin geometry may reach.
inline constexpr std::size_t kMaxNavCells = std::size_t{1} << 22;
inline constexpr std::size_t kMaxNavBytes = std::size_t{256} << 20;
inline constexpr float kMaxNavReach = 100000.0f;

/// Why a scene's navigation mesh cannot be built within the budgets.
struct NavBuildProblem
{
    const SceneObject* object = nullptr; ///< the object whose collider is at fault, or none
    std::string field; ///< "navigation.cellSize" for a setting, "BoxCollider" for a collider
    std::string message;
};

/// What would stop the mesh of `scene` (its static colliders, active or not) from being built
/// with `settings`: a collider whose geometry is not finite or reaches beyond kMaxNavReach, a
/// setting that is not positive or whose cell count does not fit the build's integers, a grid
/// under one cell across or over kMaxNavCells or kMaxNavBytes. Empty when it can be built.
std::vector<NavBuildProblem> CheckNavBuild(const Scene& scene, const NavSettings& settings);

/// The navigation mesh of the active scene: built with Recast (one tile) from the scene's static
/// non-trigger colliders at load, queried with Detour. Boxes and meshes are taken as they are,
/// spheres and capsules as their boxes; colliders under a rigid body and character movers are
/// left out. Main thread only.
class NavWorld
{
public:
    NavWorld();
    ~NavWorld();
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    void SetSettings(const NavSettings& settings) { settings_ = settings; }
    const NavSettings& Settings() const { return settings_; }
    /// Builds the mesh from the scene's colliders. When nothing is walkable it logs one error
    /// naming the scene: at once if the scene has colliders or navigation agents, otherwise at
    /// the first query that needs the mesh.
    void OnSceneLoaded(Scene& scene);
    /// Rebuilds from the current colliders of `scene` (enabled, on active objects). Returns false
    /// when nothing is walkable; the error line then comes with the first query. A scene that
    /// `CheckNavBuild` refuses gets no mesh, with one error line per problem.
    bool Build(Scene& scene);
    /// The baked mesh file for the next build (the next scene load): its mesh is taken when it
    /// was baked from exactly what that build reads; otherwise the mesh is built, after an info
    /// line (a missing, stale or other-version file) or an error line (a damaged one).
    void UseBakedFile(std::filesystem::path file);
    /// Takes Detour's mesh `data` (as a baked file holds it) as the mesh in use, once it has
    /// passed NavMeshDataProblem; returns false with `error` saying what is wrong, leaving no
    /// mesh. For tools and tests that hold mesh data of their own.
    bool UseMeshData(std::vector<unsigned char> data, std::string& error);
    /// Builds the mesh of `scene` anew as `Build` does, neither kept nor baked, and returns it
    /// as a baked file keeps it; nothing (after the error lines) when `CheckNavBuild` refuses.
    std::optional<BakedNavMesh> Bake(Scene& scene);
    bool HasMesh() const;
    /// The data of the mesh in use as it was built or baked (empty without a mesh).
    std::vector<unsigned char> MeshData() const;
    /// Drops the meshes kept from earlier builds, so that the next load builds its mesh anew.
    void ForgetBuiltMeshes();

    /// A path of corner points from `from` to `to` on the mesh, both ends moved onto it. When
    /// `to` cannot be reached the path ends at the reachable point nearest to it. Returns false
    /// (with `corners` empty) when either end is off the mesh or there is no mesh.
    bool FindPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners) const;
    /// The nearest point on the mesh to `position` within 2 m across and the agent height up
    /// and down, or false when none is near.
    bool NearestPoint(glm::vec3 position, glm::vec3& onMesh) const;

    struct Impl;

private:
    /// Build, or with `fresh` Bake; `key` is set to the inputs' hash unless the check refused.
    bool BuildMesh(Scene& scene, bool fresh, std::optional<uint64_t>& key);

    NavSettings settings_;
    std::unique_ptr<Impl> impl_;
};

} // namespace eh
