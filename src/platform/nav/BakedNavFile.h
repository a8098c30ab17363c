#pragma once

// A scene's navigation mesh built ahead of time and shipped beside the scene file, so that a
// first load need not run Recast. The file is a fixed header and Detour's mesh data:
//   "EHNAVMSH", format version (u32), data size (u32), inputs hash (u64), data checksum (u64),
//   then the data; little-endian, as Detour's own data on every platform the game ships for.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace eh
{

/// A navigation mesh as a baked file keeps it: the hash of what the build read (the walkable
/// geometry gathered from the scene and the navigation settings), and Detour's mesh data, empty
/// when those inputs give no mesh.
struct BakedNavMesh
{
    uint64_t inputs = 0;
    std::vector<unsigned char> data;
};

inline constexpr uint32_t kBakedNavVersion = 1;
inline constexpr std::size_t kBakedNavHeaderBytes = 32;

/// The baked mesh file of scene file `sceneFile`: beside it, ending in ".navmesh".
std::filesystem::path BakedNavFileOf(const std::filesystem::path& sceneFile);

/// A quick 64-bit hash of `bytes`, continuing from `seed`; stable across runs and builds.
uint64_t HashBytes(std::span<const unsigned char> bytes, uint64_t seed = 0);

enum class BakedNavRead
{
    Read,
    Missing,
    /// A file of another format version: not damaged, but to be baked again.
    OtherVersion,
    Damaged
};

/// Reads `file` into `mesh`. Damaged (with what is wrong in `error`) is a file that cannot be
/// read, is not a baked mesh, or whose size or data do not match its header.
BakedNavRead ReadBakedNavFile(const std::filesystem::path& file, BakedNavMesh& mesh,
                              std::string& error);

/// Writes `mesh` to `file` (atomically); returns the reason on failure, else an empty text.
std::string WriteBakedNavFile(const std::filesystem::path& file, const BakedNavMesh& mesh);

} // namespace eh
