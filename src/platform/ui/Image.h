#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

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
    /// A scene object whose meshes the front end draws as this picture (an item's icon in the
    /// bar, rendered from the prop the item is in the world); the sprite names it otherwise.
    /// Set by the game while it runs, not kept in scene files.
    Ref<SceneObject> prop;
};

} // namespace eh
