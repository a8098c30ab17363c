#pragma once

#include "platform/core/Component.h"
#include "platform/scene/Registry.h"

#include <glm/glm.hpp>
#include <string>

namespace eh
{

/// A picture is named; the front end draws it from the scene's picture table (or as a plain box).
using Sprite = std::string;

/// A picture with a colour; `enabled` (the component's flag) hides it. An enabled image that is a
/// raycast target catches touches, so it blocks what lies under it.
class Image : public Component
{
public:
    using Self = Image;
    static void Describe(TypeBuilder<Self>& t);

    Sprite sprite;
    glm::vec4 color{1.0f};
    bool raycastTarget = true;
};

} // namespace eh
