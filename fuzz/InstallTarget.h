#pragma once

#include <cstddef>
#include <cstdint>

namespace eh::fuzz
{

/// Reads `size` bytes as a scene file lying in the shipped scenes folder and, when it reads
/// without problems, does with it what a level load does: installs it into a running engine as
/// the active scene (physics, the navigation mesh within its budgets, the objects waking) and
/// runs a few frames. Aborts with a message when the loader or the load breaks a promise: a
/// throw, or a problem without its file or message. Creates an engine and registers every type
/// on the first call; main thread only.
void FuzzSceneInstall(const std::uint8_t* data, std::size_t size);

} // namespace eh::fuzz
