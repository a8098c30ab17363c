#include "platform/audio/WavFile.h"

#include "platform/store/OutputFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace eh
{
namespace
{
void Put(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}
} // namespace

bool WriteStereoWav(const std::filesystem::path& file, const std::vector<float>& samples, int rate,
                    std::string& error)
{
    // Made in memory, then written whole or not at all.
    std::string out;
    constexpr uint32_t kChannels = 2, kBytes = 2;
    const uint32_t data = static_cast<uint32_t>(samples.size() * kBytes);
    out.reserve(44 + data);
    out.append("RIFF");
    Put(out, 36 + data, 4);
    out.append("WAVEfmt ");
    Put(out, 16, 4);
    Put(out, 1, 2); // PCM
    Put(out, kChannels, 2);
    Put(out, static_cast<uint32_t>(rate), 4);
    Put(out, static_cast<uint32_t>(rate) * kChannels * kBytes, 4);
    Put(out, kChannels * kBytes, 2);
    Put(out, 16, 2);
    out.append("data");
    Put(out, data, 4);
    for (float sample : samples)
    {
        const long value = std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
        Put(out, static_cast<uint32_t>(static_cast<int16_t>(value)), 2);
    }
    if (const auto failure = WriteOutputFile(file, out))
    {
        error = *failure;
        return false;
    }
    return true;
}

} // namespace eh
