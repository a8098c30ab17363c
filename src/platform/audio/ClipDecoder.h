#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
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

/// What a clip may cost: its file, the decoder's own memory, and its length as its header gives
/// it, checked before any buffer is sized (the mixer then resamples what passes to its rate).
inline constexpr std::size_t kMaxClipFileBytes = std::size_t{16} << 20;
inline constexpr std::size_t kClipDecoderBytes = std::size_t{2} << 20;
inline constexpr unsigned kMinClipRate = 8000;
inline constexpr unsigned kMaxClipRate = 192000;
inline constexpr double kMaxClipSeconds = 180.0;
inline constexpr std::size_t kMaxClipSamples = std::size_t{1} << 24;

/// Decodes an Ogg Vorbis file, read whole within kMaxClipFileBytes. On failure returns nothing
/// and says why in `error`, naming the file.
std::optional<ClipSamples> DecodeOgg(const std::filesystem::path& file, std::string& error);

/// Decodes Ogg Vorbis bytes held in memory; on failure returns nothing and says why in `error`
/// (without a file name): not Vorbis, not mono or stereo, a sample rate outside
/// kMinClipRate..kMaxClipRate, or a length over kMaxClipSeconds or kMaxClipSamples.
std::optional<ClipSamples> DecodeOggBytes(std::span<const unsigned char> bytes, std::string& error);

/// The same sound at `rate` (linear interpolation between neighbouring samples).
ClipSamples Resample(const ClipSamples& clip, int rate);

} // namespace eh
