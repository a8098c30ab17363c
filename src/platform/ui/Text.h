#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

#include <glm/glm.hpp>
#include <string>

namespace eh
{

/// A text label. It never catches touches.
class Text : public Component
{
public:
    using Self = Text;
    static void Describe(TypeBuilder<Self>& t);

    std::string text;
    float fontSize = 36.0f; ///< reference pixels
    glm::vec4 color{1.0f};
    int alignment = 1; ///< 0 left, 1 centre, 2 right
};

} // namespace eh
