#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace eh
{
class Camera;
class Transform;
} // namespace eh

namespace eh::app
{

/// The movement stick's deflection that walks a body toward `to` from `from`: x to the body's
/// right, y along its facing, as the first-person controller reads the stick. Heights are
/// ignored; the length is `strength` (at most 1), zero when `to` is straight above or below.
glm::vec2 WalkStick(const Transform& body, glm::vec3 from, glm::vec3 to, float strength);

/// Walks a navigation-mesh path corner by corner with the movement stick.
class PathFollower
{
public:
    /// Within this horizontal distance a corner counts as reached, metres.
    static constexpr float kCornerReached = 0.15f;

    /// Plans from `feet` to `goal` on the running engine's navigation mesh. When the goal cannot
    /// be reached the path ends at the reachable point nearest to it. False when there is no path
    /// (no mesh, or an end off it).
    bool Plan(glm::vec3 feet, glm::vec3 goal);
    /// The movement stick for this frame for a body standing at `feet`; passes the corners
    /// already reached, and slows down on the last stretch so as not to overshoot. Zero at the
    /// end of the path.
    glm::vec2 Steer(const Transform& body, glm::vec3 feet);
    bool AtEnd() const { return next_ >= corners_.size(); }
    /// The path's last point (the goal, or the nearest reachable point to it).
    glm::vec3 End() const { return corners_.empty() ? glm::vec3(0.0f) : corners_.back(); }

private:
    std::vector<glm::vec3> corners_;
    size_t next_ = 0;
};

/// How far the view is off a target, in degrees: positive `right` when the target lies to the
/// right of the view, positive `up` when it lies above it.
struct AimError
{
    float right = 0.0f;
    float up = 0.0f;
};
AimError AimErrorTo(glm::vec3 forward, glm::vec3 origin, glm::vec3 target);

/// Turns the view with the camera stick, closed loop, the way a person nudges a stick while
/// watching the screen: each frame's deflection follows from how far the view is still off and
/// how far the previous deflection actually turned it, so it works for any stick sensitivity and
/// settles without overshooting.
class AimController
{
public:
    /// The camera stick's deflection for this frame to turn `camera` toward `target`.
    glm::vec2 Steer(const Camera& camera, glm::vec3 target);
    /// After the frame: learns from how far `camera` turned under `applied`, the deflection that
    /// the stick really reported (after its clamp to the unit circle).
    void Observe(const Camera& camera, glm::vec2 applied);
    /// Forgets the last view, for a new target or after the view was turned by something else.
    void Reset() { hasLast_ = false; }

private:
    /// Degrees the view turns in one frame per unit of deflection, as learned (x: yaw, y: pitch).
    glm::vec2 response_{1.0f, 1.0f};
    glm::vec3 lastForward_{0.0f};
    bool hasLast_ = false;
};

} // namespace eh::app
