#pragma once

#include "platform/core/Component.h"

#include <glm/glm.hpp>
#include <vector>

namespace eh
{

/// Walks its object along the navigation mesh toward a destination at `speed`, staying on the
/// mesh, and stops within `stoppingDistance`. No destination, no movement.
class NavAgent : public Component
{
public:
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
    const std::vector<glm::vec3>& Path() const { return path_; }
    glm::vec3 Velocity() const { return velocity_; }
    /// Puts the agent at the nearest point of the mesh to `position`.
    void Warp(glm::vec3 position);

    void Update() override;

private:
    bool hasDestination_ = false;
    glm::vec3 destination_{0.0f};
    std::vector<glm::vec3> path_;
    glm::vec3 velocity_{0.0f};
};

} // namespace eh
