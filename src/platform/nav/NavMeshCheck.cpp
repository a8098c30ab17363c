#include "platform/nav/NavMeshCheck.h"

#include "platform/nav/NavWorld.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace eh
{
namespace
{
/// How far outside the header's bounds a vertex may lie: Recast rounds heights to whole cells
/// and the detail mesh samples them, so a vertex can stand a little proud of the box.
constexpr float kBoundsSlack = 1.0f;

/// How far the bounds may reach: the geometry a mesh is built from lies within kMaxNavReach.
constexpr float kMaxBounds = 2 * kMaxNavReach;
/// The least width and depth of a mesh's bounds: below an agent's own width nothing is
/// walkable, and Detour's queries visit every tile width their box spans.
constexpr float kMinWidth = 0.5f;

/// The data's arrays, each copied out of the bytes (which need not be aligned).
struct Tile
{
    dtMeshHeader header{};
    std::vector<float> verts;
    std::vector<dtPoly> polys;
    std::vector<dtPolyDetail> details;
    std::vector<float> detailVerts;
    std::vector<unsigned char> detailTris;
    std::vector<dtBVNode> nodes;
    std::vector<dtOffMeshConnection> connections;
};

template <class T>
void Take(std::span<const unsigned char> data, size_t& at, long long count, size_t width,
          std::vector<T>& out)
{
    out.resize(static_cast<size_t>(count) * width);
    if (!out.empty())
        std::memcpy(out.data(), data.data() + at, out.size() * sizeof(T));
    at += static_cast<size_t>(dtAlign4(static_cast<int>(out.size() * sizeof(T))));
}

/// The header's counts against the data's size; fills `tile` when they add up.
std::string ReadTile(std::span<const unsigned char> data, Tile& tile)
{
    dtMeshHeader& header = tile.header;
    if (data.size() < sizeof header)
        return "shorter than Detour's header";
    std::memcpy(&header, data.data(), sizeof header);
    if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION)
        return "not Detour's mesh data of version " + std::to_string(DT_NAVMESH_VERSION);
    const std::pair<long long, size_t> parts[] = {
        {1, sizeof(dtMeshHeader)},
        {header.vertCount, sizeof(float) * 3},
        {header.polyCount, sizeof(dtPoly)},
        {header.maxLinkCount, sizeof(dtLink)},
        {header.detailMeshCount, sizeof(dtPolyDetail)},
        {header.detailVertCount, sizeof(float) * 3},
        {header.detailTriCount, 4},
        {header.bvNodeCount, sizeof(dtBVNode)},
        {header.offMeshConCount, sizeof(dtOffMeshConnection)},
    };
    long long size = 0;
    for (const auto& [count, bytes] : parts)
    {
        if (count < 0 || count > static_cast<long long>(data.size()))
            return "a count in Detour's header is out of range";
        size += (count * static_cast<long long>(bytes) + 3) & ~3ll;
    }
    if (size != static_cast<long long>(data.size()))
        return "the counts in Detour's header do not add up to its size";
    size_t at = static_cast<size_t>(dtAlign4(sizeof(dtMeshHeader)));
    Take(data, at, header.vertCount, 3, tile.verts);
    Take(data, at, header.polyCount, 1, tile.polys);
    at += static_cast<size_t>(dtAlign4(static_cast<int>(sizeof(dtLink)) * header.maxLinkCount));
    Take(data, at, header.detailMeshCount, 1, tile.details);
    Take(data, at, header.detailVertCount, 3, tile.detailVerts);
    Take(data, at, header.detailTriCount, 4, tile.detailTris);
    Take(data, at, header.bvNodeCount, 1, tile.nodes);
    Take(data, at, header.offMeshConCount, 1, tile.connections);
    return "";
}

bool Finite(std::span<const float> values)
{
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

std::string HeaderProblem(const dtMeshHeader& h)
{
    const float agent[] = {h.walkableHeight, h.walkableRadius, h.walkableClimb};
    if (!Finite(h.bmin) || !Finite(h.bmax) || !Finite(agent) || !std::isfinite(h.bvQuantFactor))
        return "its bounds, agent sizes or quantisation are not finite";
    for (int axis = 0; axis < 3; ++axis)
        if (h.bmin[axis] > h.bmax[axis])
            return "its bounds are inside out";
    for (int axis = 0; axis < 3; ++axis)
        if (std::abs(h.bmin[axis]) > kMaxBounds || std::abs(h.bmax[axis]) > kMaxBounds)
            return "its bounds reach beyond " + std::to_string(static_cast<int>(kMaxBounds)) +
                   " m from the origin";
    // A single tile's width and depth divide positions in every query.
    if (!(h.bmax[0] - h.bmin[0] >= kMinWidth && h.bmax[2] - h.bmin[2] >= kMinWidth))
        return "its bounds have no width or depth";
    // The tree's boxes are 16-bit numbers of quantisation steps.
    for (int axis = 0; h.bvNodeCount > 0 && axis < 3; ++axis)
        if ((h.bmax[axis] - h.bmin[axis]) * h.bvQuantFactor > 65535.0f)
            return "its bounds span more than 65535 bounding-volume steps";
    if (std::any_of(std::begin(agent), std::end(agent), [](float v) { return v < 0.0f; }))
        return "its agent sizes are negative";
    // A build that finds nothing walkable gives no data at all, never a mesh of no polygons.
    if (h.polyCount == 0)
        return "it holds no polygons";
    // Detour takes the first polygons as ground ones, the rest as off-mesh connections.
    if (h.offMeshBase < 0 || h.offMeshBase > h.polyCount || h.detailMeshCount != h.offMeshBase ||
        h.polyCount - h.offMeshBase != h.offMeshConCount)
        return "its polygon, detail and off-mesh connection counts do not agree";
    if (h.bvNodeCount > 0 && !(h.bvQuantFactor > 0.0f))
        return "its bounding-volume quantisation is not above 0";
    return "";
}

/// The first vertex of `verts` that is not finite or lies outside the header's bounds, or -1.
long long VertexOutside(const dtMeshHeader& h, const std::vector<float>& verts)
{
    for (size_t v = 0; v < verts.size(); ++v)
    {
        const int axis = static_cast<int>(v % 3);
        if (!(verts[v] >= h.bmin[axis] - kBoundsSlack && verts[v] <= h.bmax[axis] + kBoundsSlack))
            return static_cast<long long>(v / 3);
    }
    return -1;
}

std::string PolygonProblem(const Tile& tile, int index)
{
    const dtMeshHeader& h = tile.header;
    const dtPoly& poly = tile.polys[index];
    const bool ground = index < h.offMeshBase;
    const std::string which = "polygon " + std::to_string(index);
    if (poly.getType() != (ground ? DT_POLYTYPE_GROUND : DT_POLYTYPE_OFFMESH_CONNECTION))
        return which + " is of the wrong kind for its place";
    if (ground ? poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON : poly.vertCount != 2)
        return which + " has " + std::to_string(poly.vertCount) + " vertices";
    for (int e = 0; e < poly.vertCount; ++e)
    {
        if (poly.verts[e] >= h.vertCount)
            return which + " names a vertex that does not exist";
        const unsigned short nei = poly.neis[e];
        if (!(nei & DT_EXT_LINK) && nei > h.polyCount)
            return which + " names a neighbour that does not exist";
    }
    if (!ground)
        return "";
    const dtPolyDetail& detail = tile.details[index];
    if (static_cast<long long>(detail.vertBase) + detail.vertCount > h.detailVertCount ||
        static_cast<long long>(detail.triBase) + detail.triCount > h.detailTriCount)
        return which + "'s detail mesh points outside the data";
    // Detour's nearest point on a polygon takes the nearest of its detail triangles' edges on
    // the polygon's boundary, and reads through a null pointer when there is none.
    bool boundary = false;
    for (size_t t = detail.triBase; t < detail.triBase + detail.triCount; ++t)
    {
        for (int corner = 0; corner < 3; ++corner)
            if (tile.detailTris[t * 4 + corner] >= poly.vertCount + detail.vertCount)
                return which + "'s detail mesh names a vertex that does not exist";
        for (int edge = 0; edge < 3; ++edge)
            boundary |= (dtGetDetailTriEdgeFlags(tile.detailTris[t * 4 + 3], edge) &
                         DT_DETAIL_EDGE_BOUNDARY) != 0;
    }
    if (!boundary)
        return which + "'s detail mesh has no triangle edge on the polygon's boundary";
    return "";
}

/// Detour walks the tree front to back: a leaf names a polygon, any other node the number of
/// nodes to skip past its subtree.
std::string TreeProblem(const Tile& tile)
{
    const long long count = static_cast<long long>(tile.nodes.size());
    for (long long n = 0; n < count; ++n)
    {
        const int i = tile.nodes[static_cast<size_t>(n)].i;
        if (i >= 0 && i >= tile.header.offMeshBase)
            return "bounding-volume node " + std::to_string(n) + " names polygon " +
                   std::to_string(i) + ", which does not exist";
        if (i < 0 && -static_cast<long long>(i) > count - n)
            return "bounding-volume node " + std::to_string(n) + " escapes to " +
                   std::to_string(n - static_cast<long long>(i)) + ", past the tree's " +
                   std::to_string(count) + " nodes";
    }
    return "";
}

std::string ConnectionProblem(const Tile& tile)
{
    for (size_t c = 0; c < tile.connections.size(); ++c)
    {
        const dtOffMeshConnection& con = tile.connections[c];
        if (con.poly != tile.header.offMeshBase + static_cast<int>(c))
            return "off-mesh connection " + std::to_string(c) + " is not on its own polygon";
        if (!Finite(con.pos) || !(con.rad >= 0.0f && std::isfinite(con.rad)))
            return "off-mesh connection " + std::to_string(c) +
                   " has ends or a radius that are "
                   "not finite";
    }
    return "";
}
} // namespace

std::string NavMeshDataProblem(std::span<const unsigned char> data)
{
    Tile tile;
    if (std::string problem = ReadTile(data, tile); !problem.empty())
        return problem;
    const dtMeshHeader& h = tile.header;
    if (std::string problem = HeaderProblem(h); !problem.empty())
        return problem;
    if (const long long v = VertexOutside(h, tile.verts); v >= 0)
        return "vertex " + std::to_string(v) + " is not finite or lies outside the mesh's bounds";
    if (const long long v = VertexOutside(h, tile.detailVerts); v >= 0)
        return "detail vertex " + std::to_string(v) +
               " is not finite or lies outside the mesh's bounds";
    long long edges = 0;
    for (int p = 0; p < h.polyCount; ++p)
    {
        if (std::string problem = PolygonProblem(tile, p); !problem.empty())
            return problem;
        edges += p < h.offMeshBase ? tile.polys[p].vertCount : 0;
    }
    if (h.maxLinkCount < edges)
        return "room for " + std::to_string(h.maxLinkCount) + " links, fewer than its " +
               std::to_string(edges) + " edges";
    if (std::string problem = TreeProblem(tile); !problem.empty())
        return problem;
    return ConnectionProblem(tile);
}

} // namespace eh
