#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace eh
{

/// Decoded sound: interleaved float samples, one or two channels.
struct ClipSamples
{
    int channels = 1;
    int rate = 48000;
    std::vector<float> samples;

    size_t Frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

/// Decodes an Ogg Vorbis file. On failure returns nothing and says why in `error`, naming the file.
std::optional<ClipSamples> DecodeOgg(const std::filesystem::path& file, std::string& error);

/// The same sound at `rate` (linear interpolation between neighbouring samples).
ClipSamples Resample(const ClipSamples& clip, int rate);

} // namespace eh
