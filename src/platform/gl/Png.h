#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace eh::desktop
{

/// An RGBA picture, rows from the top.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

/// What a picture may cost: its file, and its size in pixels (checked before it is decoded; the
/// decoder's every allocation is held to a small multiple of the decoded picture).
inline constexpr std::size_t kMaxPictureFileBytes = std::size_t{16} << 20;
inline constexpr int kMaxPictureSide = 4096;

/// Reads a PNG or JPEG file; returns false with `error`, naming the file, when it cannot.
bool ReadPng(const std::string& path, Picture& picture, std::string& error);
/// Decodes PNG or JPEG bytes held in memory; returns false with `error` when it cannot: not a
/// picture, damaged, or wider or higher than kMaxPictureSide.
bool DecodePicture(std::span<const unsigned char> bytes, Picture& picture, std::string& error);

} // namespace eh::desktop
