#pragma once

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

/// Reads a PNG or JPEG file; returns false with `error` when it cannot.
bool ReadPng(const std::string& path, Picture& picture, std::string& error);
/// Decodes PNG or JPEG bytes held in memory; returns false with `error` when it cannot.
bool DecodePicture(const std::vector<unsigned char>& bytes, Picture& picture, std::string& error);

} // namespace eh::desktop
