#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

#include <glm/glm.hpp>
#include <vector>

namespace eh
{

/// Walks its object (its origin is the agent's feet) along the navigation mesh toward a
/// destination at `speed`, turning toward its way at `angularSpeed`, and stops once the path
/// left is within `stoppingDistance`. No destination, no movement. It plans again when the
/// destination moves and every half second, so it follows a moving target.
class NavAgent : public Component
{
public:
    using Self = NavAgent;
    float speed = 3.5f;
    float stoppingDistance = 0.0f;
    float angularSpeed = 120.0f; ///< degrees per second it turns toward its way
    float radius = 0.4f;
    float height = 1.8f;
    bool isStopped = false;

    void SetDestination(glm::vec3 destination);
    void ResetPath();
    bool HasDestination() const { return hasDestination_; }
    glm::vec3 Destination() const { return destination_; }
    /// Distance left along the current path (0 without one).
    float RemainingDistance() const;
    /// True once a path has been planned to the current destination and what is left of it is
    /// within `stoppingDistance`: where the agent stands still. The path's end is the mesh point
    /// nearest the destination, which may lie further from the destination itself.
    bool Arrived() const;
    /// The corners of the current path, the first one where it was planned from.
    const std::vector<glm::vec3>& Path() const { return path_; }
    glm::vec3 Velocity() const { return velocity_; }
    /// Puts the agent at the nearest point of the mesh to `position`.
    void Warp(glm::vec3 position);

    void Update() override;

    static void Describe(TypeBuilder<Self>& t)
    {
        t.EH_FIELD(speed)
            .EH_FIELD(stoppingDistance)
            .EH_FIELD(angularSpeed)
            .EH_FIELD(radius)
            .EH_FIELD(height);
        t.EH_FIELD(isStopped);
    }

private:
    void Plan(glm::vec3 position);
    glm::vec3 Walk(glm::vec3 position, float distance);
    void Face(glm::vec3 direction, float dt);
    bool WithinStoppingDistance(float remaining) const;

    bool hasDestination_ = false;
    bool needsPlan_ = false;
    glm::vec3 destination_{0.0f};
    std::vector<glm::vec3> path_;
    size_t next_ = 0; ///< the corner it walks toward
    float sincePlan_ = 0.0f;
    glm::vec3 velocity_{0.0f};
};

} // namespace eh
