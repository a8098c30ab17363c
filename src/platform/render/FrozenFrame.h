#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

#include <glm/glm.hpp>

namespace eh
{

/// On a panel that ends the play (a level won or lost): while it is active and enabled, the
/// front end stops drawing the world and shows instead the last picture of it, the one drawn the
/// frame the panel came up, darkened, blurred and edged with a coloured vignette as far as
/// `amount` says (0: the picture as it was; 1: all of `darken`, `blur` and `vignette`).
class FrozenFrame : public Component
{
public:
    using Self = FrozenFrame;
    static void Describe(TypeBuilder<Self>& t);

    float amount = 0.0f;
    float darken = 0.5f;            ///< the share of the light taken away
    float blur = 10.0f;             ///< reference pixels
    glm::vec4 vignette{0, 0, 0, 0}; ///< the edges' colour; alpha its strength there
};

} // namespace eh
