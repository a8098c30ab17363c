/*
 * Turns a camera's transform, field of view and screen shape into matrices, viewport conversions
 * and visibility tests. The conversions and the projection all take their angle from
 * VerticalFieldOfView and their width from Aspect, so they stay matched when the screen changes
 * shape. The render world knows a camera from OnEnable until OnDisable or destruction.
 */
#include "platform/render/Camera.h"

#include "platform/Engine.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/RenderWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eh
{
namespace
{
constexpr float kDefaultAspect = 16.0f / 9.0f;
/// The widest a portrait view opens, in degrees: wider bends the room's edges like a door viewer.
constexpr float kWidestPortraitView = 100.0f;

glm::mat4 ViewFrom(const Transform& transform, glm::quat turn)
{
    // The extra turn is multiplied on the right, so it acts about the camera's own axes and leaves
    // its position alone.
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), transform.Position()) *
                            glm::mat4_cast(transform.Rotation() * turn);
    return glm::inverse(world);
}

Frustum FrustumOf(const glm::mat4& viewProjection)
{
    const glm::vec4 x = glm::row(viewProjection, 0);
    const glm::vec4 y = glm::row(viewProjection, 1);
    const glm::vec4 z = glm::row(viewProjection, 2);
    const glm::vec4 w = glm::row(viewProjection, 3);
    // A point is in clip space when x, y and z each lie between -w and w; x >= -w, for example,
    // gives the plane w + x. The planes are not normalised.
    return Frustum{{w + x, w - x, w + y, w - y, w + z, w - z}};
}
} // namespace

void Camera::OnEnable()
{
    Engine::Get().Render().Add(*this);
}

void Camera::OnDisable()
{
    Engine::Get().Render().Remove(*this);
}

Camera::~Camera()
{
    // A camera can be destroyed after the engine, when there is no render world left to leave.
    if (Engine::Exists())
        Engine::Get().Render().Remove(*this);
}

void Camera::Describe(TypeBuilder<Self>& t)
{
    t.EH_FIELD(fieldOfView).EH_FIELD(nearClip).EH_FIELD(farClip).EH_FIELD(depth);
}

glm::vec3 Camera::ViewportPointToWorld(glm::vec3 viewport) const
{
    const float tanHalf = std::tan(glm::radians(VerticalFieldOfView()) * 0.5f);
    // With a 90 degree view on a square screen, viewport (1, 0.5, 2) gives (1, 0, -1) here and (2,
    // 0, -2) once scaled by z.
    const glm::vec3 local{(2.0f * viewport.x - 1.0f) * tanHalf * Aspect(),
                          (2.0f * viewport.y - 1.0f) * tanHalf, -1.0f};
    const Transform& transform = GetTransform();
    return transform.Position() + transform.Rotation() * (local * viewport.z);
}

glm::vec3 Camera::WorldToViewport(glm::vec3 world) const
{
    const Transform& transform = GetTransform();
    const glm::vec3 local = glm::inverse(transform.Rotation()) * (world - transform.Position());
    // Negative for a point behind the camera, whose x and y then come out mirrored, so check z
    // before using them.
    const float distance = -local.z;
    if (distance == 0.0f)
    {
        return {0.5f, 0.5f, 0.0f};
    }
    const float tanHalf = std::tan(glm::radians(VerticalFieldOfView()) * 0.5f);
    return {0.5f + 0.5f * local.x / (distance * tanHalf * Aspect()),
            0.5f + 0.5f * local.y / (distance * tanHalf), distance};
}

glm::vec3 Camera::Forward() const
{
    return GetTransform().Forward();
}

float Camera::Aspect() const
{
    if (!Engine::Exists())
    {
        return kDefaultAspect;
    }
    const glm::vec2 screen = Engine::Get().Input().ScreenSize();
    // A screen without area would divide by zero or give a useless ratio.
    return screen.x > 0.0f && screen.y > 0.0f ? screen.x / screen.y : kDefaultAspect;
}

float Camera::VerticalFieldOfView() const
{
    return VerticalFieldOfViewFor(fieldOfView, Aspect());
}

float Camera::VerticalFieldOfViewFor(float fieldOfView, float aspect)
{
    if (aspect >= 1.0f || aspect <= 0.0f)
        return fieldOfView;
    // Held upright, the view keeps the width it would have on a square screen as far as it can,
    // so the room is not a keyhole.
    const float keepWidth =
        glm::degrees(2.0f * std::atan(std::tan(glm::radians(fieldOfView) * 0.5f) / aspect));
    // For 60 degrees, an aspect of 0.5 gives about 98; 0.4 would give about 111 and is held at
    // 100. The outer max keeps a fieldOfView already above the cap.
    return std::max(fieldOfView, std::min(keepWidth, kWidestPortraitView));
}

glm::mat4 Camera::View() const
{
    return ViewFrom(GetTransform(), shake);
}

glm::mat4 Camera::Projection() const
{
    return glm::perspective(glm::radians(VerticalFieldOfView()), Aspect(), nearClip, farClip);
}

Frustum Camera::ViewFrustum() const
{
    return FrustumOf(Projection() * ViewFrom(GetTransform(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)));
}

bool Camera::SeesBox(glm::vec3 centre, glm::vec3 halfExtents) const
{
    return FrustumOf(Projection() * View()).SeesBox(centre, halfExtents);
}

bool Frustum::SeesBox(glm::vec3 centre, glm::vec3 halfExtents) const
{
    // A box is outside when it lies wholly behind one of the planes.
    for (const glm::vec4& plane : planes)
    {
        const glm::vec3 normal{plane};
        // How far the box extends along the normal. Normal and plane.w share one scale, so the
        // sign test works without normalising. A box near a frustum corner can pass while lying
        // outside.
        const float reach = glm::dot(glm::abs(normal), halfExtents);
        if (glm::dot(normal, centre) + plane.w + reach < 0.0f)
        {
            return false;
        }
    }
    return true;
}

} // namespace eh
