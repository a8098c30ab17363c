/*
 * Turns an Ogg Vorbis file into float samples and converts samples from one rate to another. Both
 * work on interleaved data, so a count of frames has to be multiplied by the channels to give a
 * count of floats. Decoding reports failure through an empty result and the error text, and the
 * decoder is closed on each way out.
 */
#include "platform/audio/ClipDecoder.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <cmath>
#include <memory>

namespace eh
{

std::optional<ClipSamples> DecodeOgg(const std::filesystem::path& file, std::string& error)
{
    int problem = 0;
    std::unique_ptr<stb_vorbis, void (*)(stb_vorbis*)> vorbis(
        stb_vorbis_open_filename(file.string().c_str(), &problem, nullptr), stb_vorbis_close);
    if (!vorbis)
    {
        error = file.string() + ": not a readable Ogg Vorbis file (decoder error " +
                std::to_string(problem) + ")";
        return std::nullopt;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    if (info.channels < 1 || info.channels > 2)
    {
        error = file.string() + ": " + std::to_string(info.channels) +
                " channels; clips are mono or stereo";
        return std::nullopt;
    }
    ClipSamples clip;
    clip.channels = info.channels;
    clip.rate = static_cast<int>(info.sample_rate);
    // The stream length counts samples per channel: one second of stereo at 48000 needs 96000
    // floats.
    clip.samples.resize(static_cast<size_t>(stb_vorbis_stream_length_in_samples(vorbis.get())) *
                        clip.channels);
    const int frames = stb_vorbis_get_samples_float_interleaved(
        vorbis.get(), clip.channels, clip.samples.data(), static_cast<int>(clip.samples.size()));
    // The decoder returns the frames it really delivered, which can be fewer than the length
    // promised; the unfilled tail is cut off here.
    clip.samples.resize(static_cast<size_t>(std::max(frames, 0)) * clip.channels);
    if (clip.samples.empty())
    {
        error = file.string() + ": holds no sound";
        return std::nullopt;
    }
    return clip;
}

ClipSamples Resample(const ClipSamples& clip, int rate)
{
    if (clip.rate == rate || rate <= 0 || clip.Frames() == 0)
        return clip;
    ClipSamples out;
    out.channels = clip.channels;
    out.rate = rate;
    const double step = static_cast<double>(clip.rate) / rate;
    // Three frames going from 24000 to 48000 give a step of 0.5 and floor(2 / 0.5) + 1 = 5 frames,
    // read at 0, 0.5, 1, 1.5 and 2. The last read position never passes the last source frame.
    const size_t frames = static_cast<size_t>(std::floor((clip.Frames() - 1) / step)) + 1;
    out.samples.resize(frames * clip.channels);
    for (size_t f = 0; f < frames; ++f)
    {
        const double at = f * step;
        const size_t i = static_cast<size_t>(at);
        // At the last frame there is no right-hand neighbour, so the frame is blended with itself.
        const size_t j = std::min(i + 1, clip.Frames() - 1);
        const float mix = static_cast<float>(at - i);
        for (int c = 0; c < clip.channels; ++c)
        {
            const float a = clip.samples[i * clip.channels + c];
            const float b = clip.samples[j * clip.channels + c];
            out.samples[f * clip.channels + c] = a + (b - a) * mix;
        }
    }
    return out;
}

} // namespace eh
