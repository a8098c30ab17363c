#include "platform/audio/ClipDecoder.h"

#include "platform/store/TextFile.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

/// The first `count` packets of an Ogg stream (fewer when it ends first), joined from their
/// pages' segments.
std::vector<std::string> FirstPackets(std::span<const unsigned char> bytes, size_t count)
{
    std::vector<std::string> packets(1);
    size_t at = 0;
    while (at + 27 <= bytes.size() && std::memcmp(bytes.data() + at, "OggS", 4) == 0)
    {
        const size_t segments = bytes[at + 26];
        size_t body = at + 27 + segments;
        for (size_t s = 0; s < segments && at + 27 + s < bytes.size(); ++s)
        {
            const size_t lace =
                std::min<size_t>(bytes[at + 27 + s], bytes.size() - std::min(body, bytes.size()));
            packets.back().append(reinterpret_cast<const char*>(bytes.data()) + body, lace);
            body += lace;
            if (lace < 255)
            {
                if (packets.size() == count)
                    return packets;
                packets.emplace_back();
            }
        }
        at = body;
    }
    return packets;
}

uint32_t Word(const std::string& packet, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, packet.data() + at, sizeof value);
    return value;
}

/// Why the comment header (the stream's second packet) claims more text than it holds, or "":
/// the decoder sizes its comment arrays from those counts without checking them.
std::string CommentProblem(std::span<const unsigned char> bytes)
{
    const std::vector<std::string> packets = FirstPackets(bytes, 2);
    if (packets.size() < 2 || packets[1].size() < 7 || packets[1].compare(0, 7, "\x03vorbis") != 0)
        return "";
    const std::string& packet = packets[1];
    size_t at = 7;
    const auto text = [&](const char* what) -> std::string
    {
        const uint32_t length = at + 4 <= packet.size() ? Word(packet, at) : 0xffffffffu;
        if (length > packet.size() - std::min(at + 4, packet.size()))
            return std::string("its comment header's ") + what + " is longer than the header";
        at += 4 + length;
        return "";
    };
    if (std::string problem = text("vendor"); !problem.empty())
        return problem;
    const uint32_t comments = at + 4 <= packet.size() ? Word(packet, at) : 0xffffffffu;
    at += 4;
    if (comments > (packet.size() - std::min(at, packet.size())) / 4)
        return "its comment header counts " + std::to_string(comments) +
               " comments, more than it holds";
    for (uint32_t c = 0; c < comments; ++c)
        if (std::string problem = text("comment"); !problem.empty())
            return problem;
    return "";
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
    if (error = CommentProblem(bytes); !error.empty())
        return std::nullopt;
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
