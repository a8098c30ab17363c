/*
 * Turns encoded PNG or JPEG data, from a file or from memory, into a Picture through stb_image,
 * whose implementation is compiled here with only those two decoders. Both functions copy the
 * decoded pixels into the picture's own vector and free the library's buffer.
 */
#include "platform/desktop/Png.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

namespace eh::desktop
{

bool ReadPng(const std::string& path, Picture& picture, std::string& error)
{
    int channels = 0;
    // The final 4 forces RGBA output, whatever channel count the file itself has, which lands in
    // `channels` and goes unused.
    unsigned char* pixels = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 4);
    if (!pixels)
    {
        error = path + ": " + stbi_failure_reason();
        return false;
    }
    // The cast makes the product size_t rather than int; a 2 by 3 picture copies 24 bytes.
    picture.rgba.assign(pixels, pixels + static_cast<size_t>(picture.width) * picture.height * 4);
    stbi_image_free(pixels);
    return true;
}

bool DecodePicture(const std::vector<unsigned char>& bytes, Picture& picture, std::string& error)
{
    int channels = 0;
    unsigned char* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()),
                                                  &picture.width, &picture.height, &channels, 4);
    if (!pixels)
    {
        error = stbi_failure_reason();
        return false;
    }
    picture.rgba.assign(pixels, pixels + static_cast<size_t>(picture.width) * picture.height * 4);
    stbi_image_free(pixels);
    return true;
}

} // namespace eh::desktop
