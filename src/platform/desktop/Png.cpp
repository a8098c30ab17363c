#include "platform/desktop/Png.h"

#include "platform/store/TextFile.h"

#include <cstdlib>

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
    const int size = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), size, &width, &height, &channels))
    {
        error = std::string("not a readable PNG or JPEG picture (") + stbi_failure_reason() + ")";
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
        error = std::string("not a readable PNG or JPEG picture (") + stbi_failure_reason() + ")";
        picture = {};
        return false;
    }
    picture.rgba.assign(pixels, pixels + static_cast<size_t>(picture.width) * picture.height * 4);
    stbi_image_free(pixels);
    return true;
}

} // namespace eh::desktop
