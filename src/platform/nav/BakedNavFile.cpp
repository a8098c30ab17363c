/*
 * Reads and writes a navigation mesh as one block of bytes, a checksummed header followed by the
 * data. Reading checks from the outside in, so that each step can rely on the one before: length,
 * magic, version, data size, checksum. The output mesh is filled after the last check, and a
 * refusal leaves it untouched. HashBytes gives this checksum and also the key by which NavWorld
 * tells whether a mesh still fits its scene.
 */
#include "platform/nav/BakedNavFile.h"

#include "platform/store/AtomicFile.h"
#include "platform/store/TextFile.h"

#include <algorithm>
#include <cstring>

namespace eh
{
namespace
{
constexpr char kMagic[8] = {'E', 'H', 'N', 'A', 'V', 'M', 'S', 'H'};
/// Far above any level's mesh (tens of KiB), far below what would exhaust a phone's memory.
constexpr std::size_t kMaxBakedBytes = std::size_t{64} << 20;

// The fields after the 8 magic bytes, at offsets 8, 12, 16 and 24, so the header ends at 32.
struct Header
{
    uint32_t version = 0;
    uint32_t size = 0;
    uint64_t inputs = 0;
    uint64_t checksum = 0;
};

template <class T> T Load(const char* at)
{
    // Copied, because the bytes in the file buffer need not be aligned for T.
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <class T> void Store(std::string& out, T value)
{
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

uint64_t Mix(uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
}
} // namespace

std::filesystem::path BakedNavFileOf(const std::filesystem::path& sceneFile)
{
    std::filesystem::path file = sceneFile;
    return file.replace_extension(".navmesh");
}

uint64_t HashBytes(std::span<const unsigned char> bytes, uint64_t seed)
{
    // Eight bytes a step: the hash is taken at every level load, over tens of KiB.
    uint64_t h = seed ^ (bytes.size() * 0x9e3779b97f4a7c15ull);
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8)
    {
        uint64_t word;
        std::memcpy(&word, bytes.data() + at, 8);
        h = (h ^ Mix(word)) * 0x9e3779b97f4a7c15ull;
    }
    // The last 0 to 7 bytes, padded with zeros. The inputs {5} and {5, 0} both give the tail word
    // 5 and are told apart by the length mixed into the start value.
    uint64_t tail = 0;
    if (at < bytes.size())
        std::memcpy(&tail, bytes.data() + at, bytes.size() - at);
    // Mix(0) is 0, so 1 is added to keep a zero tail from dropping out.
    return Mix(h ^ Mix(tail + 1));
}

BakedNavRead ReadBakedNavFile(const std::filesystem::path& file, BakedNavMesh& mesh,
                              std::string& error)
{
    std::string content;
    const ReadResult result = ReadWholeFile(file, content, error, kMaxBakedBytes);
    if (result == ReadResult::Missing)
        return BakedNavRead::Missing;
    if (result == ReadResult::Failed)
    {
        error = "cannot read: " + error;
        return BakedNavRead::Damaged;
    }
    // The loads below read up to byte 31, so a shorter file must stop here.
    if (content.size() < kBakedNavHeaderBytes)
    {
        error = "truncated: " + std::to_string(content.size()) + " bytes, shorter than the " +
                std::to_string(kBakedNavHeaderBytes) + "-byte header";
        return BakedNavRead::Damaged;
    }
    if (!std::equal(std::begin(kMagic), std::end(kMagic), content.begin()))
    {
        error = "not a baked navigation mesh (it does not begin with \"EHNAVMSH\")";
        return BakedNavRead::Damaged;
    }
    const Header header{Load<uint32_t>(&content[8]), Load<uint32_t>(&content[12]),
                        Load<uint64_t>(&content[16]), Load<uint64_t>(&content[24])};
    // Tested before size and checksum, since another version may lay those out differently.
    if (header.version != kBakedNavVersion)
    {
        error = "of format version " + std::to_string(header.version) + ", this game reads " +
                std::to_string(kBakedNavVersion);
        return BakedNavRead::OtherVersion;
    }
    const std::size_t held = content.size() - kBakedNavHeaderBytes;
    if (held != header.size)
    {
        error = (held < header.size ? "truncated: " : "too long: ") +
                std::string("the header gives ") + std::to_string(header.size) +
                " bytes of mesh data, the file holds " + std::to_string(held);
        return BakedNavRead::Damaged;
    }
    const auto* data =
        reinterpret_cast<const unsigned char*>(content.data()) + kBakedNavHeaderBytes;
    if (HashBytes({data, held}) != header.checksum)
    {
        error = "damaged: its mesh data do not match the checksum in its header";
        return BakedNavRead::Damaged;
    }
    mesh.inputs = header.inputs;
    mesh.data.assign(data, data + held);
    return BakedNavRead::Read;
}

std::string WriteBakedNavFile(const std::filesystem::path& file, const BakedNavMesh& mesh)
{
    std::string content(kMagic, sizeof kMagic);
    content.reserve(kBakedNavHeaderBytes + mesh.data.size());
    Store(content, kBakedNavVersion);
    Store(content, static_cast<uint32_t>(mesh.data.size()));
    Store(content, mesh.inputs);
    Store(content, HashBytes(mesh.data));
    content.append(mesh.data.begin(), mesh.data.end());
    const auto failure = WriteFileAtomically(file, content);
    // A failure with `replaced` set counts as success and is not reported.
    return failure && !failure->replaced ? failure->step : std::string();
}

} // namespace eh
