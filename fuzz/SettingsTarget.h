#pragma once

#include <cstddef>
#include <cstdint>

namespace eh::fuzz
{

/// Reads a settings file holding `size` bytes, saves the player's choices into it as the settings
/// panel does, and reads it again. Aborts with a message when the settings break a promise: the
/// read changes the file, logs without bound or a line that is not plain text, applies a value
/// out of its range; the save of a JSON object fails, leaves a temporary file, loses a setting the
/// game knows, or keeps one it does not know; the save of anything else changes the file.
/// Works in a temporary folder made on the first call; main thread only.
void FuzzSettingsFile(const std::uint8_t* data, std::size_t size);

} // namespace eh::fuzz
