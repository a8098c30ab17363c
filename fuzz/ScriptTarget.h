#pragma once

#include <cstddef>
#include <cstdint>

namespace eh::fuzz
{

/// Reads `size` bytes as a run script of the headless runner. Aborts with a message when the
/// reader breaks a promise: a throw, a script read as good with problems or as bad without one,
/// a problem that does not name its file or say what is wrong, or steps out of frame order.
/// Main thread only.
void FuzzScriptText(const std::uint8_t* data, std::size_t size);

} // namespace eh::fuzz
