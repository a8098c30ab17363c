#include "platform/gl/Png.h"

#include "platform/store/TextFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
/// The most one allocation of the decoder may take: a 16-bit picture of the largest size
/// allowed, with room for its row filters.
constexpr std::size_t kMaxDecoderAllocation =
    std::size_t{eh::desktop::kMaxPictureSide} * eh::desktop::kMaxPictureSide * 8 +
    (std::size_t{1} << 20);

void* BudgetedMalloc(std::size_t bytes)
{
    return bytes > kMaxDecoderAllocation ? nullptr : std::malloc(bytes);
}

void* BudgetedRealloc(void* old, std::size_t bytes)
{
    return bytes > kMaxDecoderAllocation ? nullptr : std::realloc(old, bytes);
}
/// Why a JPEG's Huffman tables would run the decoder past its arrays (it takes a table's count
/// of codes, at most 256 in JPEG, on trust), or "". Walks the markers as the decoder does:
/// segments by their length, entropy-coded data up to the next marker.
std::string HuffmanProblem(std::span<const unsigned char> bytes)
{
    if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return "";
    size_t at = 2;
    while (at + 4 <= bytes.size())
    {
        const unsigned char marker = bytes[at + 1];
        // Entropy-coded bytes, stuffed zeros, restart markers and fill bytes have no length.
        if (bytes[at] != 0xFF || marker == 0x00 || marker == 0xFF ||
            (marker >= 0xD0 && marker <= 0xD7))
        {
            at += bytes[at] == 0xFF && marker != 0xFF ? 2 : 1;
            continue;
        }
        if (marker == 0xD9)
            return "";
        const size_t end = std::min(at + 2 + (bytes[at + 2] << 8 | bytes[at + 3]), bytes.size());
        // As the decoder reads them: table after table while the segment has bytes left, each
        // read whole even where it runs past the segment's end.
        for (size_t table = at + 4; marker == 0xC4 && table < end;)
        {
            size_t codes = 0;
            for (size_t length = 1; length <= 16 && table + length < bytes.size(); ++length)
                codes += bytes[table + length];
            if (codes > 256)
                return "a Huffman table of " + std::to_string(codes) + " codes; JPEG allows 256";
            table += 17 + codes;
        }
        at = std::max(end, at + 4);
    }
    return "";
}
/// `bytes` without a PNG's empty IDAT chunks, which hold nothing but which the decoder, when one
/// comes first, copies into a buffer it has not yet made; `bytes` itself when there are none.
std::span<const unsigned char> WithoutEmptyData(std::span<const unsigned char> bytes,
                                                std::vector<unsigned char>& copy)
{
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin()))
        return bytes;
    size_t kept = 0;
    for (size_t at = 8; at + 12 <= bytes.size();)
    {
        const size_t length =
            size_t{bytes[at]} << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
        if (length > bytes.size() - at - 12)
            break;
        if (length == 0 && std::memcmp(bytes.data() + at + 4, "IDAT", 4) == 0)
        {
            copy.insert(copy.end(), bytes.begin() + kept, bytes.begin() + at);
            kept = at + 12;
        }
        at += 12 + length;
    }
    if (kept == 0)
        return bytes;
    copy.insert(copy.end(), bytes.begin() + kept, bytes.end());
    return copy;
}
} // namespace

// A damaged stream could otherwise make the decoder inflate far beyond any picture's size.
#define STBI_MALLOC(bytes) BudgetedMalloc(bytes)
#define STBI_REALLOC(old, bytes) BudgetedRealloc(old, bytes)
#define STBI_FREE(pointer) std::free(pointer)
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

namespace eh::desktop
{
namespace
{
/// The decoder's reason for the last failure, when it gave one.
std::string Unreadable()
{
    const char* reason = stbi_failure_reason();
    const std::string why = reason ? reason : "";
    return "not a readable PNG or JPEG picture" + (why.empty() ? "" : " (" + why + ")");
}
} // namespace

bool ReadPng(const std::string& path, Picture& picture, std::string& error)
{
    std::string bytes;
    std::string problem;
    switch (ReadWholeFile(path, bytes, problem, kMaxPictureFileBytes))
    {
    case ReadResult::Missing:
        error = path + ": does not exist";
        return false;
    case ReadResult::Failed:
        error = path + ": " + problem;
        return false;
    case ReadResult::Read:
        break;
    }
    if (!DecodePicture({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()},
                       picture, problem))
    {
        error = path + ": " + problem;
        return false;
    }
    return true;
}

bool DecodePicture(std::span<const unsigned char> bytes, Picture& picture, std::string& error)
{
    picture = {};
    if (bytes.size() > kMaxPictureFileBytes)
    {
        error =
            "is larger than the limit of " + std::to_string(kMaxPictureFileBytes >> 20) + " MiB";
        return false;
    }
    std::vector<unsigned char> copy;
    bytes = WithoutEmptyData(bytes, copy);
    // Before the size is read too: reading the size reads the tables before it.
    if (const std::string problem = HuffmanProblem(bytes); !problem.empty())
    {
        error = "a damaged JPEG picture (" + problem + ")";
        return false;
    }
    const int size = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), size, &width, &height, &channels))
    {
        error = Unreadable();
        return false;
    }
    if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide)
    {
        error = "is " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels; pictures are at most " + std::to_string(kMaxPictureSide) + " x " +
                std::to_string(kMaxPictureSide);
        return false;
    }
    unsigned char* pixels =
        stbi_load_from_memory(bytes.data(), size, &picture.width, &picture.height, &channels, 4);
    if (!pixels)
    {
        error = Unreadable();
        picture = {};
        return false;
    }
    picture.rgba.assign(pixels, pixels + static_cast<size_t>(picture.width) * picture.height * 4);
    stbi_image_free(pixels);
    return true;
}

} // namespace eh::desktop
