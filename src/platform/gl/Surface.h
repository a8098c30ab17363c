#pragma once

#include "platform/gl/Texture.h"

#include <glm/glm.hpp>

namespace eh::desktop
{

/// How the world shader shades a surface: its maps (any may be missing) and factors.
struct Surface
{
    const Texture* base = nullptr;
    const Texture* normal = nullptr;
    const Texture* roughness = nullptr; ///< roughness in the green channel
    glm::vec4 color{1.0f};
    glm::vec3 emissive{0.0f};
    float roughnessFactor = 0.8f;
    bool blend = false;
    float tile = 0.0f; ///< metres per repeat for world-mapped primitives; 0: the mesh's own UVs
};

} // namespace eh::desktop
