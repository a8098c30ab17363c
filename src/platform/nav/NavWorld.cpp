#include "platform/nav/NavWorld.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/nav/BakedNavFile.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshCheck.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <utility>

namespace eh
{
namespace
{

constexpr int kMaxQueryNodes = 2048;
// A longer corridor is cut at this many polygons, and FindPath then treats it like a goal out of
// reach.
constexpr int kMaxPathPolys = 256;
constexpr int kMaxCorners = 256;
// Detour's default filter accepts a polygon when any flag bit is set, so polygons with flags 0 are
// left out of queries.
constexpr unsigned short kWalkFlag = 1;
// Half sizes of the two boxes that Nearest searches: the small one first, then the wide one.
constexpr float kSearchAcross = 2.0f;
constexpr float kSearchNear = 0.2f;
/// How far inside a polygon's edges a point must lie for the polygon alone to decide the nearest
/// polygon: far beyond the rounding of the distances Detour compares.
constexpr float kEdgeMargin = 1e-3f;

/// Triangles in world space, as Recast takes them.
struct Geometry
{
    std::vector<float> vertices;
    std::vector<int> triangles;

    int VertexCount() const { return static_cast<int>(vertices.size() / 3); }
    int TriangleCount() const { return static_cast<int>(triangles.size() / 3); }
    int Add(glm::vec3 v)
    {
        vertices.insert(vertices.end(), {v.x, v.y, v.z});
        return VertexCount() - 1;
    }
    /// Adds a triangle of a solid whose inside contains `inside`, wound to face outward.
    void AddFacingOut(int a, int b, int c, glm::vec3 inside)
    {
        const glm::vec3 va = At(a);
        const glm::vec3 normal = glm::cross(At(b) - va, At(c) - va);
        const glm::vec3 centroid = (va + At(b) + At(c)) / 3.0f;
        // Recast judges a triangle's slope by its normal, which follows from the winding: a floor
        // wound to face down would count as unwalkable. Testing against an inner point also works
        // when the transform mirrors the solid.
        if (glm::dot(normal, centroid - inside) < 0.0f)
            std::swap(b, c);
        triangles.insert(triangles.end(), {a, b, c});
    }
    glm::vec3 At(int i) const
    {
        const size_t at = static_cast<size_t>(i) * 3;
        return {vertices[at], vertices[at + 1], vertices[at + 2]};
    }
};

// Bits 0, 1 and 2 of a corner's index choose the sign on x, y and z: corner 5 (binary 101) lies at
// +x, -y, +z. The corners are transformed one by one, so a rotated or sheared box keeps its true
// shape.
void AddBox(Geometry& geometry, const glm::mat4& toWorld, glm::vec3 centre, glm::vec3 half)
{
    int corner[8];
    for (int i = 0; i < 8; ++i)
    {
        const glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f,
                             (i & 4) ? 1.0f : -1.0f);
        corner[i] = geometry.Add(glm::vec3(toWorld * glm::vec4(centre + sign * half, 1.0f)));
    }
    const glm::vec3 inside(toWorld * glm::vec4(centre, 1.0f));
    // Each face: the four corners that share one coordinate sign.
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& face : kFaces)
    {
        // kFaces lists the corners in order around the rim, so the diagonal from the first to the
        // third splits a face into two triangles.
        geometry.AddFacingOut(corner[face[0]], corner[face[1]], corner[face[2]], inside);
        geometry.AddFacingOut(corner[face[0]], corner[face[2]], corner[face[3]], inside);
    }
}

void AddMesh(Geometry& geometry, const glm::mat4& toWorld, const MeshCollider& mesh)
{
    // Indices are checked here because Recast reads vertices by them without a check. An empty
    // mesh passes and adds nothing.
    const bool valid =
        mesh.indices.size() % 3 == 0 &&
        std::all_of(mesh.indices.begin(), mesh.indices.end(),
                    [&](int index)
                    { return index >= 0 && static_cast<size_t>(index) < mesh.vertices.size(); });
    if (!valid)
    {
        return; // the physics world has already named the fault
    }
    const int base = geometry.VertexCount();
    for (glm::vec3 vertex : mesh.vertices)
    {
        geometry.Add(glm::vec3(toWorld * glm::vec4(vertex + mesh.center, 1.0f)));
    }
    for (int index : mesh.indices)
    {
        // The winding stays as the mesh gives it, unlike in AddBox, and it decides which way the
        // triangle faces when Recast looks for walkable ground.
        geometry.triangles.push_back(base + index);
    }
}

/// Static and solid: what an agent walks on or around once its object is active.
bool IsStaticSolid(const Collider& collider)
{
    return !collider.isTrigger && collider.Shape() != ColliderShape::Mover &&
           !collider.AttachedBody();
}

/// Static, solid, enabled: what an agent walks on or around now.
bool IsNavigationGeometry(const Collider& collider)
{
    return collider.IsActiveAndEnabled() && IsStaticSolid(collider);
}

// Spheres and capsules are taken as the boxes around them, so an agent keeps more distance at
// their corners than the round shape asks for. The boxes turn and scale with the object through
// its matrix.
void AddCollider(Geometry& geometry, const Collider& collider)
{
    const glm::mat4 toWorld = collider.GetTransform().LocalToWorld();
    switch (collider.Shape())
    {
    case ColliderShape::Box:
        AddBox(geometry, toWorld, collider.center,
               glm::abs(static_cast<const BoxCollider&>(collider).size) * 0.5f);
        break;
    case ColliderShape::Sphere:
        AddBox(geometry, toWorld, collider.center,
               glm::vec3(std::abs(static_cast<const SphereCollider&>(collider).radius)));
        break;
    case ColliderShape::Capsule:
    {
        const auto& capsule = static_cast<const CapsuleCollider&>(collider);
        glm::vec3 half(std::abs(capsule.radius));
        const int axis = std::clamp(capsule.direction, 0, 2);
        // The half length does not fall below the radius: radius 0.5 and height 2 on axis 1 give
        // (0.5, 1, 0.5), while height 0.6 gives 0.5 on that axis instead of 0.3.
        half[axis] = std::max(std::abs(capsule.height) * 0.5f, half[axis]);
        AddBox(geometry, toWorld, collider.center, half);
        break;
    }
    case ColliderShape::Mesh:
        AddMesh(geometry, toWorld, static_cast<const MeshCollider&>(collider));
        break;
    case ColliderShape::Mover:
        break;
    }
}

/// Recast's own error lines go to the engine log.
class BuildContext : public rcContext
{
public:
    // Logging is switched on, since rcContext calls doLog only then; the timers are not needed.
    BuildContext() : rcContext(true) { enableTimer(false); }

protected:
    void doLog(const rcLogCategory category, const char* message, const int length) override
    {
        if (category == RC_LOG_ERROR)
        {
            Log::Error("Recast: " + std::string(message, static_cast<size_t>(length)));
        }
    }
};

// Recast and Detour objects go back through the library function that matches their allocation,
// not through delete. These deleters let unique_ptr do so on early returns as well.
struct HeightfieldDeleter
{
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter
{
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter
{
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter
{
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter
{
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
struct NavMeshDeleter
{
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryDeleter
{
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};

const char* ColliderName(ColliderShape shape)
{
    switch (shape)
    {
    case ColliderShape::Box:
        return "BoxCollider";
    case ColliderShape::Sphere:
        return "SphereCollider";
    case ColliderShape::Capsule:
        return "CapsuleCollider";
    case ColliderShape::Mesh:
        return "MeshCollider";
    case ColliderShape::Mover:
        break;
    }
    return "CharacterMover";
}

// The %g format leaves out trailing zeros: 0.3 prints as 0.3, where std::to_string would give
// 0.300000.
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

/// Every static solid collider of `scene` whose geometry stays finite and within reach goes
/// into `geometry` when `use` accepts it; the others are problems.
template <class Use>
void GatherGeometry(const Scene& scene, Use&& use, Geometry& geometry,
                    std::vector<NavBuildProblem>* problems)
{
    scene.ForEachObject(
        [&](const SceneObject& object)
        {
            for (const auto& component : object.Components())
            {
                const auto* collider = dynamic_cast<const Collider*>(component.get());
                if (!collider || !IsStaticSolid(*collider) || !use(*collider))
                    continue;
                // Each collider is gathered on its own first, so one that is refused leaves
                // nothing behind in the shared geometry.
                Geometry own;
                AddCollider(own, *collider);
                // A NaN coordinate fails this comparison as well, so it is refused like a distant
                // one. A collider that gave no vertices passes and adds nothing.
                const bool inReach = std::all_of(own.vertices.begin(), own.vertices.end(),
                                                 [](float coordinate)
                                                 { return std::abs(coordinate) <= kMaxNavReach; });
                if (!inReach)
                {
                    if (problems)
                        problems->push_back(
                            {&object, ColliderName(collider->Shape()),
                             "reaches beyond " + Number(kMaxNavReach) +
                                 " m from the origin, or is not finite: check its size and "
                                 "centre and the object's position and scale"});
                    continue;
                }
                // The collider's own indices start at 0; adding the number of vertices already
                // present makes them point at its copies.
                const int base = geometry.VertexCount();
                geometry.vertices.insert(geometry.vertices.end(), own.vertices.begin(),
                                         own.vertices.end());
                for (int index : own.triangles)
                    geometry.triangles.push_back(base + index);
            }
        });
}

/// The cells `length` spans at `cell` per cell, as the build would convert them to an int, or a
/// problem for `field` when the result does not fit [low, high].
void CheckCells(double length, double cell, double low, double high, const std::string& field,
                const std::string& what, std::vector<NavBuildProblem>& problems)
{
    // A climb of 0.4 at a cell height of 0.2 comes to 2 cells. The quotient is a double, so a huge
    // one can still be compared and printed, where an int would overflow.
    const double cells = length / cell;
    // Number would print 2147483647 as 2.14748e+09.
    const auto whole = [](double bound) { return std::to_string(static_cast<long long>(bound)); };
    // Written as a negation so that NaN is reported too.
    if (!(cells >= low && cells <= high))
        problems.push_back({nullptr, "navigation." + field,
                            what + " comes to " + Number(cells) + " cells of " + Number(cell) +
                                " m; the build takes " + whole(low) + " to " + whole(high)});
}

/// A problem for `field` unless `low <= value <= high` (so never NaN), with the range in words.
bool CheckRange(double value, double low, double high, const char* field, const std::string& range,
                std::vector<NavBuildProblem>& problems)
{
    if (value >= low && value <= high)
        return true;
    problems.push_back({nullptr, std::string("navigation.") + field,
                        "must be " + range + ", got " + Number(value)});
    return false;
}

/// Every setting against what the build takes (Recast's own limits on its configuration, and
/// the integers it converts cell counts to).
void CheckSettings(const NavSettings& s, std::vector<NavBuildProblem>& problems)
{
    constexpr double kHuge = std::numeric_limits<float>::max();
    const auto positive = [&](float value, const char* field) {
        return CheckRange(value, std::numeric_limits<float>::min(), kHuge, field, "above 0",
                          problems);
    };
    const bool cells = positive(s.cellSize, "cellSize");
    const bool layers = positive(s.cellHeight, "cellHeight");
    positive(s.agentHeight, "agentHeight");
    constexpr double kIntMax = 2147483647.0;
    // Span heights are 13-bit numbers and erosion distances 8-bit ones inside the build; an
    // agent under three cells high is below what it takes.
    constexpr double kMaxSpanCells = RC_SPAN_MAX_HEIGHT;
    if (layers)
    {
        CheckCells(s.agentHeight, s.cellHeight, 3, kMaxSpanCells, "agentHeight", "the agent height",
                   problems);
        CheckCells(s.agentMaxClimb, s.cellHeight, 0, kMaxSpanCells, "agentMaxClimb",
                   "the agent's climb", problems);
        CheckRange(s.detailSampleMaxError, 0, kHuge, "detailSampleMaxError",
                   "0 or above (in cell heights)", problems);
    }
    if (cells)
    {
        CheckCells(s.agentRadius, s.cellSize, 0, 127, "agentRadius", "the agent radius", problems);
        CheckCells(s.edgeMaxLength, s.cellSize, 0, kIntMax, "edgeMaxLength", "the edge length",
                   problems);
        // Closer samples than 0.9 cells make the detail build fail or run out of memory.
        CheckRange(s.detailSampleDistance, 0.9f, kHuge / s.cellSize, "detailSampleDistance",
                   "from 0.9 cells up (samples closer than that are more than the build takes)",
                   problems);
    }
    CheckRange(s.agentMaxSlope, 0, std::nextafter(90.0f, 0.0f), "agentMaxSlope",
               "from 0 to under 90 degrees", problems);
    CheckRange(s.edgeMaxError, 0, kHuge, "edgeMaxError", "0 or above (in metres)", problems);
    // The build takes the region's area in cells as an int.
    CheckRange(s.regionMinSize, 0, 46340, "regionMinSize", "from 0 to 46340 cells across",
               problems);
    CheckRange(s.regionMergeSize, 0, 46340, "regionMergeSize", "from 0 to 46340 cells across",
               problems);
    CheckRange(s.vertsPerPoly, 3, DT_VERTS_PER_POLYGON, "vertsPerPoly",
               "from 3 to " + std::to_string(DT_VERTS_PER_POLYGON), problems);
}

/// Rough bytes of the build's heightfields per grid column and per input triangle.
constexpr double kBytesPerColumn = 56.0;
constexpr double kBytesPerTriangle = 64.0;

/// The grid that `geometry` needs at the settings' cell sizes, against the budgets.
void CheckGrid(const Geometry& geometry, const NavSettings& s,
               std::vector<NavBuildProblem>& problems)
{
    // Without triangles there are no bounds to take. Unusable cell sizes are left to
    // CheckSettings, which runs next when nothing is found here.
    if (geometry.TriangleCount() == 0 || !(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f))
        return;
    float low[3];
    float high[3];
    rcCalcBounds(geometry.vertices.data(), geometry.VertexCount(), low, high);
    // As rcCalcGridSize rounds, but in double so that nothing overflows.
    const double width = std::floor((high[0] - low[0]) / static_cast<double>(s.cellSize) + 0.5);
    // Rounds to the nearest cell: 10 m at 0.3 m per cell is 33.33, and adding 0.5 and flooring
    // gives 33.
    const double depth = std::floor((high[2] - low[2]) / static_cast<double>(s.cellSize) + 0.5);
    const std::string area = Number(high[0] - low[0]) + " x " + Number(high[2] - low[2]) + " m";
    // A side shorter than half a cell rounds to 0, such as 0.1 m with cells of 0.3 m.
    if (width < 1 || depth < 1)
    {
        problems.push_back({nullptr, "navigation.cellSize",
                            "cells of " + Number(s.cellSize) + " m leave the grid over the " +
                                area + " of the scene's colliders under one cell across"});
        return;
    }
    const double columns = width * depth;
    // The product is a double, so even a grid far over the budget is compared correctly, before
    // anything of that size is allocated.
    if (columns > static_cast<double>(kMaxNavCells))
    {
        problems.push_back({nullptr, "navigation.cellSize",
                            "the grid over the " + area + " of the scene's colliders would be " +
                                Number(width) + " x " + Number(depth) + " cells, over the " +
                                "budget of " + std::to_string(kMaxNavCells) +
                                "; use larger cells or a smaller scene"});
        return;
    }
    // For example, 1000 x 1000 columns and 10000 triangles give 56000000 + 640000 bytes, about 54
    // MiB.
    const double bytes = columns * kBytesPerColumn + geometry.TriangleCount() * kBytesPerTriangle;
    if (bytes > static_cast<double>(kMaxNavBytes))
        problems.push_back({nullptr, "navigation.cellSize",
                            "building the mesh would take about " + Number(bytes / 1048576.0) +
                                " MiB, over the budget of " + std::to_string(kMaxNavBytes >> 20) +
                                " MiB; use larger cells or fewer triangles"});
    // Span heights count up from the lowest vertex in steps of cellHeight, so the whole vertical
    // extent must fit: 8191 steps of 0.2 m reach 1638.2 m.
    CheckCells(high[1] - low[1], s.cellHeight, 0, RC_SPAN_MAX_HEIGHT, "cellHeight",
               "the height of the scene's colliders (" + Number(high[1] - low[1]) + " m)",
               problems);
}

rcConfig MakeConfig(const NavSettings& s, const Geometry& geometry)
{
    rcConfig config{};
    config.cs = s.cellSize;
    config.ch = s.cellHeight;
    config.walkableSlopeAngle = s.agentMaxSlope;
    config.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    config.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    config.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    config.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
    config.maxSimplificationError = s.edgeMaxError;
    config.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    config.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    config.maxVertsPerPoly = s.vertsPerPoly;
    config.detailSampleDist = s.cellSize * s.detailSampleDistance;
    config.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
    rcCalcBounds(geometry.vertices.data(), geometry.VertexCount(), config.bmin, config.bmax);
    rcCalcGridSize(config.bmin, config.bmax, config.cs, &config.width, &config.height);
    return config;
}

} // namespace

std::vector<NavBuildProblem> CheckNavBuild(const Scene& scene, const NavSettings& settings)
{
    std::vector<NavBuildProblem> problems;
    Geometry geometry;
    // Static solid colliders are looked at whether active or not, so a problem shows before its
    // object is switched on. BuildMesh later gathers the active ones alone, whose extent cannot be
    // larger.
    GatherGeometry(
        scene, [](const Collider&) { return true; }, geometry, &problems);
    // The grid first: with cells far too small, its size is what the scene's author must see.
    if (problems.empty())
        CheckGrid(geometry, settings, problems);
    if (problems.empty())
        CheckSettings(settings, problems);
    return problems;
}

using MeshBytes = std::shared_ptr<const std::vector<unsigned char>>;

// The state a NavWorld keeps between builds and queries. query works on mesh, so Install sets the
// two together and Clear drops them together; a query that is not null is the sign that a mesh is
// in use.
struct NavWorld::Impl
{
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    dtQueryFilter filter;
    std::string sceneName;
    bool reportPending = false; ///< nothing walkable and not yet said so
    float searchUp = 1.8f;
    float climb = 0.0f; ///< the mesh's walkable climb, which the nearest-polygon test discounts
    /// Meshes built before, by what they were built from: loading a level again (a restart)
    /// takes its mesh from here instead of building it anew.
    std::vector<std::pair<uint64_t, MeshBytes>> builtMeshes;
    MeshBytes inUse; ///< the data of the mesh in use as built or baked, before Detour links it
    std::filesystem::path bakedFile; ///< for the next build, when given
    // Scratch arrays of FindPath, which is const and still writes them: two searches on one world
    // must not run at the same time.
    std::array<dtPolyRef, kMaxPathPolys> polys{};
    std::array<float, kMaxCorners * 3> corners{};
    /// The polygons the last nearest-polygon searches found (agents and players stay on one
    /// polygon for many frames), cleared with each new mesh.
    std::array<dtPolyRef, 4> recent{};
    size_t nextRecent = 0;

    void Report()
    {
        // The flag falls with the first report, so many agents asking in many frames give one
        // error per build.
        if (reportPending)
        {
            reportPending = false;
            Log::Error("Navigation: nothing walkable in scene \"" + sceneName +
                       "\"; agents stay where they are");
        }
    }
    bool Nearest(glm::vec3 position, dtPolyRef& ref, float* point)
    {
        const float centre[3] = {position.x, position.y, position.z};
        if (NearestAmongRecent(centre, ref, point))
        {
            return true;
        }
        // Agents and players stand on the mesh, so a small box almost always finds the answer.
        // No polygon outside the small box lies nearer than its half size, so a hit nearer than
        // that is the one the wide search would give; otherwise the wide search decides.
        const float near[3] = {kSearchNear, kSearchNear + climb, kSearchNear};
        ref = 0;
        // The search also succeeds when the box holds no polygon, and the reference is then 0, so
        // both are tested. A hit 0.15 m away has the squared distance 0.0225, under 0.04, and is
        // taken; one at 0.25 m gives 0.0625 and goes on to the wide search.
        if (dtStatusSucceed(query->findNearestPoly(centre, near, &filter, &ref, point)) &&
            ref != 0 && rcVdistSqr(centre, point) < kSearchNear * kSearchNear)
        {
            Remember(ref);
            return true;
        }
        // The wide box reaches 2 m sideways and, through searchUp, one agent height up and down.
        const float wide[3] = {kSearchAcross, searchUp, kSearchAcross};
        ref = 0;
        const bool found =
            dtStatusSucceed(query->findNearestPoly(centre, wide, &filter, &ref, point)) && ref != 0;
        if (found)
        {
            Remember(ref);
        }
        return found;
    }
    /// Detour's nearest polygon counts a point above or below a polygon within the walkable climb
    /// as at distance 0. A point well inside a polygon (not on an edge it shares) and within the
    /// climb of its surface has no other polygon at distance 0: the others of its layer do not
    /// contain it, and a layer above or below lies an agent's height away. So that polygon, and
    /// the point on it, are what the search would find; the polygons found last are tried first.
    bool NearestAmongRecent(const float* centre, dtPolyRef& ref, float* point) const
    {
        for (dtPolyRef candidate : recent)
        {
            // Slots not yet filled hold 0 and must be skipped before StrictlyInside, which looks
            // the reference up without checking it.
            bool over = false;
            if (candidate != 0 && StrictlyInside(candidate, centre) &&
                dtStatusSucceed(query->closestPointOnPoly(candidate, centre, point, &over)) &&
                over && std::abs(point[1] - centre[1]) <= climb)
            {
                ref = candidate;
                return true;
            }
        }
        return false;
    }
    /// Whether `position` lies inside the polygon seen from above, further than kEdgeMargin from
    /// each of its edges.
    bool StrictlyInside(dtPolyRef ref, const float* position) const
    {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        // The unchecked lookup needs a reference of the current mesh, which is why Install empties
        // `recent`.
        mesh->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
        int side = 0;
        for (int i = 0, n = poly->vertCount; i < n; ++i)
        {
            const float* a = &tile->verts[poly->verts[i] * 3];
            const float* b = &tile->verts[poly->verts[(i + 1) % n] * 3];
            const float ex = b[0] - a[0];
            const float ez = b[2] - a[2];
            // The cross product is the edge length times the distance from the edge's line, so
            // comparing it with margin times length needs no division. For a 2 m edge along +x and
            // a point 0.5 m off it in +z, cross is 1 against 0.002, which gives side 1.
            const float cross = ex * (position[2] - a[2]) - ez * (position[0] - a[0]);
            const float length = std::sqrt(ex * ex + ez * ez);
            const int edgeSide = cross > kEdgeMargin * length    ? 1
                                 : cross < -kEdgeMargin * length ? -1
                                                                 : 0;
            // A point inside a convex polygon lies on the same side of each edge, whichever way
            // the polygon is wound. An edge of length 0 gives side 0 and refuses the point.
            if (edgeSide == 0 || (side != 0 && edgeSide != side))
            {
                return false;
            }
            side = edgeSide;
        }
        return side != 0;
    }
    void Remember(dtPolyRef ref)
    {
        // A polygon already known takes no second slot. Otherwise the slots are overwritten in
        // turn, so a fifth polygon replaces the first.
        if (std::find(recent.begin(), recent.end(), ref) != recent.end())
        {
            return;
        }
        recent[nextRecent] = ref;
        nextRecent = (nextRecent + 1) % recent.size();
    }
    bool BuildFrom(const Geometry& geometry, const NavSettings& settings);
    bool Install(MeshBytes data, const NavSettings& settings);
    bool InstallBuilt(uint64_t key, const NavSettings& settings);
    std::optional<bool> InstallBaked(const std::filesystem::path& file, uint64_t key,
                                     const NavSettings& settings);
    void KeepBuilt(uint64_t key);
    // Drops the mesh in use and leaves builtMeshes alone. `recent` may keep old references, but
    // queries stop at the null query until Install has emptied it.
    void Clear()
    {
        mesh.reset();
        query.reset();
        inUse.reset();
    }
};

namespace
{

/// A path search visits each polygon at most once, so a mesh of fewer polygons than
/// kMaxQueryNodes needs no more nodes than it has polygons: a smaller pool to clear and search.
int QueryNodes(const dtNavMesh& mesh)
{
    // BuildFrom makes a mesh of one tile, so tile 0 holds the full polygon count.
    const dtMeshTile* tile = mesh.getTile(0);
    const int polygons = tile && tile->header ? tile->header->polyCount : kMaxQueryNodes;
    return std::clamp(polygons, 1, kMaxQueryNodes);
}

/// The Recast pipeline for one tile: the polygon mesh (and `detail`), or null when a stage failed.
std::unique_ptr<rcPolyMesh, PolyMeshDeleter> BuildPolyMesh(BuildContext& context,
                                                           const Geometry& geometry,
                                                           const rcConfig& config,
                                                           rcPolyMeshDetail& detail)
{
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&context, *solid, config.width, config.height, config.bmin,
                                       config.bmax, config.cs, config.ch))
    {
        return nullptr;
    }
    // Triangles start as unwalkable, and rcMarkWalkableTriangles marks those that are flat enough.
    // The steep ones are rasterized as well, so they still block the way.
    std::vector<unsigned char> areas(static_cast<size_t>(geometry.TriangleCount()), RC_NULL_AREA);
    rcMarkWalkableTriangles(&context, config.walkableSlopeAngle, geometry.vertices.data(),
                            geometry.VertexCount(), geometry.triangles.data(),
                            geometry.TriangleCount(), areas.data());
    if (!rcRasterizeTriangles(&context, geometry.vertices.data(), geometry.VertexCount(),
                              geometry.triangles.data(), areas.data(), geometry.TriangleCount(),
                              *solid, config.walkableClimb))
    {
        return nullptr;
    }
    // The order counts: the first filter can make spans walkable again, such as a low kerb, and
    // the next two then take away ledges and places with too little headroom.
    rcFilterLowHangingWalkableObstacles(&context, config.walkableClimb, *solid);
    rcFilterLedgeSpans(&context, config.walkableHeight, config.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&context, config.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> compact(rcAllocCompactHeightfield());
    if (!compact || !rcBuildCompactHeightfield(&context, config.walkableHeight,
                                               config.walkableClimb, *solid, *compact))
    {
        return nullptr;
    }
    // The compact heightfield holds what the later stages read, so this memory is given back
    // before they allocate theirs.
    solid.reset();
    // Erosion comes before the regions so that they leave out the strip along walls and edges
    // where the agent's centre cannot be. rcBuildRegions in turn reads the distance field.
    if (!rcErodeWalkableArea(&context, config.walkableRadius, *compact) ||
        !rcBuildDistanceField(&context, *compact) ||
        !rcBuildRegions(&context, *compact, 0, config.minRegionArea, config.mergeRegionArea))
    {
        return nullptr;
    }
    std::unique_ptr<rcContourSet, ContourDeleter> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&context, *compact, config.maxSimplificationError,
                                      config.maxEdgeLen, *contours))
    {
        return nullptr;
    }
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> polyMesh(rcAllocPolyMesh());
    // The detail stage samples heights from the compact heightfield, which must therefore live
    // until here.
    if (!polyMesh || !rcBuildPolyMesh(&context, *contours, config.maxVertsPerPoly, *polyMesh) ||
        !rcBuildPolyMeshDetail(&context, *polyMesh, *compact, config.detailSampleDist,
                               config.detailSampleMaxError, detail))
    {
        return nullptr;
    }
    return polyMesh;
}

} // namespace

bool NavWorld::Impl::BuildFrom(const Geometry& geometry, const NavSettings& settings)
{
    // The old mesh goes first, so after a failure below there is none, rather than one that
    // belongs to another scene.
    Clear();
    // MakeConfig reads the first vertex to start the bounds, so empty geometry has to end here.
    if (geometry.TriangleCount() == 0)
    {
        return false;
    }
    BuildContext context;
    const rcConfig config = MakeConfig(settings, geometry);
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail(rcAllocPolyMeshDetail());
    auto polyMesh = detail ? BuildPolyMesh(context, geometry, config, *detail) : nullptr;
    if (!polyMesh || polyMesh->npolys == 0)
    {
        return false;
    }
    std::vector<unsigned short> flags(static_cast<size_t>(polyMesh->npolys), 0);
    for (int i = 0; i < polyMesh->npolys; ++i)
    {
        flags[static_cast<size_t>(i)] = polyMesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    }
    dtNavMeshCreateParams params{};
    params.verts = polyMesh->verts;
    params.vertCount = polyMesh->nverts;
    params.polys = polyMesh->polys;
    params.polyAreas = polyMesh->areas;
    params.polyFlags = flags.data();
    params.polyCount = polyMesh->npolys;
    params.nvp = polyMesh->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // These three are in world units, unlike the cell counts of the same name in config.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentMaxClimb;
    rcVcopy(params.bmin, polyMesh->bmin);
    rcVcopy(params.bmax, polyMesh->bmax);
    params.cs = config.cs;
    params.ch = config.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size))
    {
        Log::Error("Navigation: the mesh of scene \"" + sceneName +
                   "\" is too large for one tile; use a larger cell size");
        return false;
    }
    // Copied out of Detour's buffer, which has to be released with dtFree. Shared ownership lets
    // the kept meshes and the one in use refer to the same bytes.
    auto built = std::make_shared<const std::vector<unsigned char>>(data, data + size);
    dtFree(data);
    return Install(std::move(built), settings);
}

// Makes the given bytes the mesh in use, whether just built, kept or baked. `source` is taken by
// value, so the bytes stay alive even though Clear drops inUse. After a failure no mesh is in use.
bool NavWorld::Impl::Install(MeshBytes source, const NavSettings& settings)
{
    Clear();
    // Detour links the polygons inside the data it is given and frees it with the mesh, so it
    // takes a copy of its own.
    const int size = static_cast<int>(source->size());
    auto* data = static_cast<unsigned char*>(dtAlloc(source->size(), DT_ALLOC_PERM));
    if (!data)
    {
        return false;
    }
    std::copy(source->begin(), source->end(), data);
    std::unique_ptr<dtNavMesh, NavMeshDeleter> built(dtAllocNavMesh());
    // Once init succeeds the mesh owns data and frees it with itself; until then it has to be
    // freed here.
    if (!built || dtStatusFailed(built->init(data, size, DT_TILE_FREE_DATA)))
    {
        dtFree(data);
        return false;
    }
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> builtQuery(dtAllocNavMeshQuery());
    if (!builtQuery || dtStatusFailed(builtQuery->init(built.get(), QueryNodes(*built))))
    {
        return false;
    }
    // Nothing is put in place until both objects are ready, so mesh and query are either both set
    // or both null.
    mesh = std::move(built);
    query = std::move(builtQuery);
    inUse = std::move(source);
    // Polygon references of the old mesh mean nothing in the new one.
    recent.fill(0);
    searchUp = settings.agentHeight;
    climb = settings.agentMaxClimb;
    return true;
}

NavWorld::NavWorld() : impl_(std::make_unique<Impl>()) {}
NavWorld::~NavWorld() = default;

void NavWorld::OnSceneLoaded(Scene& scene)
{
    // In a scene with neither colliders nor agents a missing mesh is not reported at load; the
    // report stays pending until a query asks for the mesh.
    bool anything = false;
    scene.ForEachObject(
        [&](SceneObject& object)
        {
            for (auto& component : object.Components())
            {
                if (dynamic_cast<const Collider*>(component.get()) ||
                    dynamic_cast<const NavAgent*>(component.get()))
                {
                    anything = true;
                }
            }
        });
    if (!Build(scene) && anything)
    {
        impl_->Report();
    }
}

namespace
{
constexpr size_t kKeptMeshes = 5;

/// What a mesh is built from, as one hash: the settings and the gathered triangles.
uint64_t MeshKey(const Geometry& geometry, const NavSettings& settings)
{
    static_assert(sizeof(NavSettings) == 13 * 4, "every setting must take part in the key");
    const auto bytes = [](const auto& items) { return std::as_bytes(std::span(items)); };
    const auto raw = [](std::span<const std::byte> span)
    { return std::span(reinterpret_cast<const unsigned char*>(span.data()), span.size()); };
    // The settings are hashed as raw bytes, where padding could make equal settings differ. The
    // size asserted above, 13 times 4 or 52 bytes, leaves no gaps between four-byte members.
    uint64_t hash = HashBytes(raw(std::as_bytes(std::span(&settings, 1))));
    // Each hash seeds the next, so the key depends on the settings, the vertices and the triangles
    // together.
    hash = HashBytes(raw(bytes(geometry.vertices)), hash);
    return HashBytes(raw(bytes(geometry.triangles)), hash);
}
} // namespace

// False means that no kept mesh has this key or that Detour did not take it; BuildMesh then goes
// on to the next source.
bool NavWorld::Impl::InstallBuilt(uint64_t key, const NavSettings& settings)
{
    for (const auto& [builtKey, data] : builtMeshes)
    {
        if (builtKey == key)
        {
            return Install(data, settings);
        }
    }
    return false;
}

std::optional<bool> NavWorld::Impl::InstallBaked(const std::filesystem::path& file, uint64_t key,
                                                 const NavSettings& settings)
{
    BakedNavMesh baked;
    std::string error;
    const std::string name = file.string();
    switch (ReadBakedNavFile(file, baked, error))
    {
    case BakedNavRead::Missing:
        Log::Info("Navigation: no baked mesh " + name + "; building the mesh of scene \"" +
                  sceneName + "\"");
        return std::nullopt;
    case BakedNavRead::OtherVersion:
        Log::Info("Navigation: the baked mesh " + name + " is " + error +
                  "; building the mesh of scene \"" + sceneName + "\"");
        return std::nullopt;
    case BakedNavRead::Damaged:
        Log::Error("Navigation: the baked mesh " + name + " is refused: " + error +
                   "; building the mesh of scene \"" + sceneName + "\" instead");
        return std::nullopt;
    case BakedNavRead::Read:
        break;
    }
    if (baked.inputs != key)
    {
        Log::Info("Navigation: the baked mesh " + name + " is stale (the scene's walkable " +
                  "colliders or navigation settings changed since it was baked); building the " +
                  "mesh of scene \"" + sceneName + "\"");
        return std::nullopt;
    }
    if (baked.data.empty())
    {
        Clear();
        return false; // these colliders give nothing walkable
    }
    if (const std::string problem = NavMeshDataProblem(baked.data); !problem.empty())
    {
        Log::Error("Navigation: the baked mesh " + name +
                   " is refused: its mesh data do not hold together (" + problem +
                   "); building the mesh of scene \"" + sceneName + "\" instead");
        return std::nullopt;
    }
    auto data = std::make_shared<const std::vector<unsigned char>>(std::move(baked.data));
    if (!Install(data, settings))
    {
        Log::Error("Navigation: the baked mesh " + name +
                   " is refused: Detour does not take its mesh data; building the mesh of " +
                   "scene \"" + sceneName + "\" instead");
        return std::nullopt;
    }
    return true;
}

void NavWorld::Impl::KeepBuilt(uint64_t key)
{
    if (builtMeshes.size() == kKeptMeshes)
    {
        builtMeshes.erase(builtMeshes.begin());
    }
    builtMeshes.emplace_back(key, inUse);
}

bool NavWorld::UseMeshData(std::vector<unsigned char> data, std::string& error)
{
    impl_->Clear();
    if (error = NavMeshDataProblem(data); !error.empty())
        return false;
    if (!impl_->Install(std::make_shared<const std::vector<unsigned char>>(std::move(data)),
                        settings_))
    {
        error = "Detour does not take the mesh data";
        return false;
    }
    return true;
}

// Serves the next build alone: BuildMesh takes the path out, so a later scene is not tried against
// it.
void NavWorld::UseBakedFile(std::filesystem::path file)
{
    impl_->bakedFile = std::move(file);
}

bool NavWorld::Build(Scene& scene)
{
    std::optional<uint64_t> key;
    return BuildMesh(scene, false, key);
}

// Passes over kept and baked meshes, so the result comes from the current geometry. Without a key
// the checks refused the scene and there is nothing to return; a key without a mesh gives empty
// data, which InstallBaked reads as nothing walkable.
std::optional<BakedNavMesh> NavWorld::Bake(Scene& scene)
{
    std::optional<uint64_t> key;
    const bool built = BuildMesh(scene, true, key);
    if (!key)
        return std::nullopt;
    return BakedNavMesh{*key, built ? *impl_->inUse : std::vector<unsigned char>()};
}

bool NavWorld::BuildMesh(Scene& scene, bool fresh, std::optional<uint64_t>& key)
{
    impl_->sceneName = scene.Name();
    impl_->reportPending = false;
    // Taken before the checks, so the path is used up even when they refuse the scene.
    const std::filesystem::path bakedFile = std::exchange(impl_->bakedFile, {});
    const auto problems = CheckNavBuild(scene, settings_);
    if (!problems.empty())
    {
        for (const NavBuildProblem& problem : problems)
            Log::Error("Navigation of scene \"" + scene.Name() +
                       "\": " + (problem.object ? problem.object->Path() + ": " : std::string()) +
                       problem.field + ": " + problem.message + "; no mesh is built");
        impl_->Clear();
        return false;
    }
    Geometry geometry;
    // No problem list is passed, since the check above has already covered these colliders.
    GatherGeometry(scene, IsNavigationGeometry, geometry, nullptr);
    key = MeshKey(geometry, settings_);
    std::optional<bool> built;
    if (!fresh && impl_->InstallBuilt(*key, settings_))
        built = true;
    // Without triangles BuildFrom answers at once, so the file is not opened.
    if (!built && !fresh && !bakedFile.empty() && geometry.TriangleCount() > 0)
        built = impl_->InstallBaked(bakedFile, *key, settings_);
    // This asks whether there is an answer, not what it is: a baked file that says nothing is
    // walkable gives false and spares the build.
    if (!built)
        built = impl_->BuildFrom(geometry, settings_);
    if (*built)
        impl_->KeepBuilt(*key);
    // Held for Report, which OnSceneLoaded or the first query calls.
    impl_->reportPending = !*built;
    return *built;
}

bool NavWorld::HasMesh() const
{
    return impl_->query != nullptr;
}

std::vector<unsigned char> NavWorld::MeshData() const
{
    // These are the bytes from before Detour linked its own copy, so they can be written out and
    // installed again.
    return impl_->inUse && impl_->query ? *impl_->inUse : std::vector<unsigned char>();
}

void NavWorld::ForgetBuiltMeshes()
{
    // The mesh in use stays, as inUse shares ownership of its bytes.
    impl_->builtMeshes.clear();
}

bool NavWorld::FindPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners) const
{
    // Emptied first, so a failure leaves an empty path; NavAgent::Plan relies on this.
    corners.clear();
    Impl& w = *impl_;
    if (!w.query)
    {
        w.Report();
        return false;
    }
    dtPolyRef startRef = 0;
    dtPolyRef endRef = 0;
    float start[3];
    float end[3];
    if (!w.Nearest(from, startRef, start) || !w.Nearest(to, endRef, end))
    {
        return false;
    }
    int count = 0;
    w.query->findPath(startRef, endRef, start, end, &w.filter, w.polys.data(), &count,
                      kMaxPathPolys);
    // Success is judged by the count and not by the status, as a partial path is still of use.
    if (count == 0)
    {
        return false;
    }
    // The last polygon differs from the goal's when the goal is cut off or the corridor has hit
    // kMaxPathPolys.
    if (w.polys[static_cast<size_t>(count - 1)] != endRef)
    {
        // Out of reach: head for the reachable point nearest to the goal.
        float closest[3];
        if (dtStatusSucceed(w.query->closestPointOnPoly(w.polys[static_cast<size_t>(count - 1)],
                                                        end, closest, nullptr)))
        {
            rcVcopy(end, closest);
        }
    }
    int cornerCount = 0;
    // Pulls the corridor of polygons tight into corners. The first one is the start on the mesh,
    // where NavAgent::Plan then puts the agent.
    w.query->findStraightPath(start, end, w.polys.data(), count, w.corners.data(), nullptr, nullptr,
                              &cornerCount, kMaxCorners);
    corners.reserve(static_cast<size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i)
    {
        const float* c = &w.corners[static_cast<size_t>(i) * 3];
        corners.emplace_back(c[0], c[1], c[2]);
    }
    return !corners.empty();
}

// `onMesh` is written on success alone, so a caller can preset it with a fallback, as
// NavAgent::Warp does.
bool NavWorld::NearestPoint(glm::vec3 position, glm::vec3& onMesh) const
{
    Impl& w = *impl_;
    if (!w.query)
    {
        w.Report();
        return false;
    }
    dtPolyRef ref = 0;
    float point[3];
    if (!w.Nearest(position, ref, point))
    {
        return false;
    }
    onMesh = {point[0], point[1], point[2]};
    return true;
}

} // namespace eh
