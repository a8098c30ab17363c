#pragma once

#include <span>
#include <string>

namespace eh
{

/// Why Detour could not take `data` (one tile of its mesh data, as a baked file holds it)
/// safely, or an empty text when the data holds together. Checked: the header's counts against
/// the data's size as dtCreateNavMeshData lays them out, its bounds and agent sizes finite;
/// every vertex finite and within the bounds; every polygon's vertices, neighbours and detail
/// mesh within their arrays; room for a link on every edge; the bounding-volume tree's leaves
/// naming existing polygons and its escape indices staying inside the tree; each off-mesh
/// connection on an off-mesh polygon of its own, with finite ends. Detour itself checks none of
/// this, and its queries read wherever the data point.
std::string NavMeshDataProblem(std::span<const unsigned char> data);

} // namespace eh
