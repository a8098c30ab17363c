#pragma once

#include <cstddef>
#include <cstdint>

namespace eh::fuzz
{

// The readers of baked and media data, each fed bytes as the game reads them from a file. Each
// aborts with a message when its reader breaks a promise: a refusal that does not say what is
// wrong, or a result that is not what the reader promises (beyond its budgets, indices outside
// their arrays). Memory beyond a small multiple of each budget fails under the fuzzer's
// -rss_limit_mb.

/// Detour's mesh data (a baked file without its header) through the mesh check and, when it
/// passes, installed and queried: nearest points and paths across its bounds.
void FuzzNavMeshData(const std::uint8_t* data, std::size_t size);

/// A .glb file through the model reader.
void FuzzModelFile(const std::uint8_t* data, std::size_t size);

/// A PNG or JPEG file through the picture decoder.
void FuzzPictureFile(const std::uint8_t* data, std::size_t size);

/// An Ogg Vorbis file through the clip decoder, then resampled as the mixer does.
void FuzzClipFile(const std::uint8_t* data, std::size_t size);

} // namespace eh::fuzz
