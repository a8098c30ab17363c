#pragma once

#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace eh
{

/// A camera on a scene object; the main camera is the enabled one on the object tagged
/// "MainCamera".
class Camera : public Component
{
public:
    float fieldOfView = 60.0f;
    float nearClip = 0.05f;
    float farClip = 200.0f;

    using Self = Camera;
};

} // namespace eh
