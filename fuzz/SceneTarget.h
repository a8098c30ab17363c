#pragma once

#include <cstddef>
#include <cstdint>

namespace eh::fuzz
{

/// Reads `size` bytes as a scene file lying in the shipped scenes folder (so that includes of
/// shipped files resolve), then runs the scene checker on it. Aborts with a message when the
/// loader breaks a promise: a throw, or a problem that does not name its file or say what is
/// wrong. Creates an engine and registers every type on the first call; main thread only.
void FuzzSceneText(const std::uint8_t* data, std::size_t size);

} // namespace eh::fuzz
