#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

#include <glm/glm.hpp>

namespace eh
{

enum class LightType
{
    Directional,
    Point,
    Spot
};

/// A light for the front end's renderer; directional lights shine along their object's forward.
class Light : public Component
{
public:
    using Self = Light;
    static void Describe(TypeBuilder<Self>& t);

    LightType type = LightType::Point;
    glm::vec3 color{1.0f};
    float intensity = 1.0f;
    float range = 10.0f; ///< metres, for point and spot lights
};

} // namespace eh

EH_ENUM(eh::LightType, {"Directional", 0}, {"Point", 1}, {"Spot", 2})
