#include "platform/audio/ClipDecoder.h"

#include "platform/store/TextFile.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <cmath>
#include <memory>

namespace eh
{
namespace
{
std::string Mebibytes(std::size_t bytes)
{
    return std::to_string(bytes >> 20) + " MiB";
}

std::string OpenProblem(int code)
{
    if (code == VORBIS_outofmem)
        return "its headers ask for more than the decoder's " + Mebibytes(kClipDecoderBytes);
    return "not a readable Ogg Vorbis file (decoder error " + std::to_string(code) + ")";
}

/// Why the stream's format or its length as the last page gives it is refused, or "".
std::string FormatProblem(const stb_vorbis_info& info, unsigned frames)
{
    if (info.channels < 1 || info.channels > 2)
        return std::to_string(info.channels) + " channels; clips are mono or stereo";
    if (info.sample_rate < kMinClipRate || info.sample_rate > kMaxClipRate)
        return "a sample rate of " + std::to_string(info.sample_rate) + " Hz; clips take " +
               std::to_string(kMinClipRate) + " to " + std::to_string(kMaxClipRate) + " Hz";
    if (frames == 0)
        return "holds no sound (its length cannot be read from its last page)";
    const double seconds = static_cast<double>(frames) / info.sample_rate;
    if (seconds > kMaxClipSeconds ||
        static_cast<double>(frames) * info.channels > static_cast<double>(kMaxClipSamples))
        return "its last page gives " + std::to_string(frames) + " frames (" +
               std::to_string(static_cast<long long>(seconds)) + " s), over the limit of " +
               std::to_string(static_cast<int>(kMaxClipSeconds)) + " s and " +
               std::to_string(kMaxClipSamples) + " samples";
    return "";
}
} // namespace

std::optional<ClipSamples> DecodeOggBytes(std::span<const unsigned char> bytes, std::string& error)
{
    // Every allocation of the decoder comes out of this buffer, so crafted headers cannot make
    // it take more.
    std::vector<char> work(kClipDecoderBytes);
    const stb_vorbis_alloc alloc{work.data(), static_cast<int>(work.size())};
    int problem = 0;
    std::unique_ptr<stb_vorbis, void (*)(stb_vorbis*)> vorbis(
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &problem, &alloc),
        stb_vorbis_close);
    if (!vorbis)
    {
        error = OpenProblem(problem);
        return std::nullopt;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    const unsigned frames = stb_vorbis_stream_length_in_samples(vorbis.get());
    if (error = FormatProblem(info, frames); !error.empty())
        return std::nullopt;
    ClipSamples clip;
    clip.channels = info.channels;
    clip.rate = static_cast<int>(info.sample_rate);
    clip.samples.resize(static_cast<size_t>(frames) * clip.channels);
    const int got = stb_vorbis_get_samples_float_interleaved(
        vorbis.get(), clip.channels, clip.samples.data(), static_cast<int>(clip.samples.size()));
    clip.samples.resize(static_cast<size_t>(std::max(got, 0)) * clip.channels);
    if (clip.samples.empty())
    {
        error = "holds no sound";
        return std::nullopt;
    }
    return clip;
}

std::optional<ClipSamples> DecodeOgg(const std::filesystem::path& file, std::string& error)
{
    std::string bytes;
    std::string problem;
    switch (ReadWholeFile(file, bytes, problem, kMaxClipFileBytes))
    {
    case ReadResult::Missing:
        error = file.string() + ": does not exist";
        return std::nullopt;
    case ReadResult::Failed:
        error = file.string() + ": " + problem;
        return std::nullopt;
    case ReadResult::Read:
        break;
    }
    auto clip = DecodeOggBytes({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()},
                               problem);
    if (!clip)
        error = file.string() + ": " + problem;
    return clip;
}

ClipSamples Resample(const ClipSamples& clip, int rate)
{
    if (clip.rate == rate || rate <= 0 || clip.rate <= 0 || clip.Frames() == 0)
        return clip;
    ClipSamples out;
    out.channels = clip.channels;
    out.rate = rate;
    const double step = static_cast<double>(clip.rate) / rate;
    const size_t frames = static_cast<size_t>(std::floor((clip.Frames() - 1) / step)) + 1;
    out.samples.resize(frames * clip.channels);
    for (size_t f = 0; f < frames; ++f)
    {
        const double at = f * step;
        const size_t i = static_cast<size_t>(at);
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
