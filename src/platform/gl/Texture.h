#pragma once

#include "platform/gl/Png.h"

#include <cstdint>

namespace eh::desktop
{

/// A mipmapped, repeating 2D texture on the GPU. Colour pictures are stored as sRGB so that the
/// shader samples them in linear light; data maps (normals, roughness) are stored as they are.
class Texture
{
public:
    Texture() = default;
    Texture(const Picture& picture, bool srgb);
    Texture(Texture&& other) noexcept;
    Texture& operator=(Texture&& other) noexcept;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    void Bind(int unit) const;
    bool Valid() const { return id_ != 0; }

private:
    uint32_t id_ = 0;
};

} // namespace eh::desktop
