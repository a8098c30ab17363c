#pragma once

#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace eh
{

/// A perspective camera looking along its object's forward (-Z). The main camera is the enabled
/// one on the active object tagged "MainCamera".
class Camera : public Component
{
public:
    float fieldOfView = 60.0f; ///< vertical, degrees
    float nearClip = 0.05f;
    float farClip = 200.0f;
    int depth = 0; ///< of several enabled cameras, the highest depth draws on top

    /// The world point at viewport (x, y) in [0, 1] and `z` metres in front of the camera.
    glm::vec3 ViewportPointToWorld(glm::vec3 viewport) const;
    /// Viewport coordinates of a world point (z: distance along forward).
    glm::vec3 WorldToViewport(glm::vec3 world) const;
    glm::vec3 Forward() const;
    /// Width over height of the screen it draws to.
    float Aspect() const;
    glm::mat4 View() const;
    glm::mat4 Projection() const;
    /// Whether a box (world centre and half extents) is inside the view frustum.
    bool SeesBox(glm::vec3 centre, glm::vec3 halfExtents) const;
};

} // namespace eh
