#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eh
{

/// Six planes facing inward, from the rows of a view-projection matrix.
struct Frustum
{
    std::array<glm::vec4, 6> planes{};
    /// Whether a box (world centre and half extents) is at least partly inside.
    bool SeesBox(glm::vec3 centre, glm::vec3 halfExtents) const;
};

/// A perspective camera looking along its object's forward (-Z); its object's scale is ignored.
/// The main camera is the enabled one on the first active object tagged "MainCamera".
class Camera : public Component
{
public:
    using Self = Camera;
    static void Describe(TypeBuilder<Self>& t);

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

    float fieldOfView = 60.0f; ///< vertical, degrees, on a landscape screen
    float nearClip = 0.05f;
    float farClip = 200.0f;
    int depth = 0; ///< of several enabled cameras, the highest depth draws on top
    /// Turns the picture alone (a shake): View and SeesBox, what is drawn, follow it; the
    /// transform, the viewport conversions (the focus ray) and ViewFrustum (the visibility
    /// callbacks) do not, so gameplay never sees it. Not scene data: set at run time.
    glm::quat shake{1.0f, 0.0f, 0.0f, 0.0f};

    /// The world point at viewport (x, y) in [0, 1] (0, 0 bottom left) and `z` metres in front of
    /// the camera along its forward; z = 0 gives the camera's own position.
    glm::vec3 ViewportPointToWorld(glm::vec3 viewport) const;
    /// Viewport coordinates of a world point (z: distance along forward). A point in the camera's
    /// own plane (z = 0) has no viewport position and gives (0.5, 0.5, 0).
    glm::vec3 WorldToViewport(glm::vec3 world) const;
    glm::vec3 Forward() const;
    /// Width over height of the screen it draws to (the engine's input screen).
    float Aspect() const;
    /// The vertical field of view it draws with: `fieldOfView` on a landscape screen, wider on a
    /// portrait one (see VerticalFieldOfViewFor).
    float VerticalFieldOfView() const;
    /// `fieldOfView` on a screen of width over height `aspect` of 1 or more; below 1, opened up
    /// to keep the width a square screen would show, up to 100 degrees.
    static float VerticalFieldOfViewFor(float fieldOfView, float aspect);
    /// The view as drawn: the transform's, turned by `shake`.
    glm::mat4 View() const;
    /// OpenGL clip space (depth -1..1).
    glm::mat4 Projection() const;
    /// The view frustum of the transform as it stands now (without `shake`); keep it for as long
    /// as the camera does not move.
    Frustum ViewFrustum() const;
    /// Whether a box (world centre and half extents) is at least partly inside the drawn view.
    bool SeesBox(glm::vec3 centre, glm::vec3 halfExtents) const;
};

} // namespace eh
