#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace eh
{

/// Writes interleaved stereo samples in [-1, 1] as a 16-bit PCM WAV file at `rate`. Returns false
/// and says why in `error` (naming the file) when it cannot be written.
bool WriteStereoWav(const std::filesystem::path& file, const std::vector<float>& samples, int rate,
                    std::string& error);

} // namespace eh
