/*
 * Moves an object along path corners that NavWorld finds. Update plans when asked to or when the
 * plan is old, then walks up to speed * dt along the path and turns toward the move. path_ and
 * next_ hold the progress: next_ is 0 without a plan, otherwise the index of the corner ahead, and
 * it equals the path's size once the last corner is reached. Velocity is zeroed at the start of
 * each Update, so a standing agent reports none.
 */
#include "platform/nav/NavAgent.h"

#include "platform/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavWorld.h"

#include <algorithm>
#include <cmath>

namespace eh
{
namespace
{
// A chased target moves every frame; plan again once it has moved this far, or this often.
constexpr float kReplanDistance = 0.1f;
constexpr float kReplanSeconds = 0.5f;
constexpr float kArrived = 1.0e-4f;
} // namespace

void NavAgent::SetDestination(glm::vec3 destination)
{
    if (!hasDestination_ || glm::distance(destination, destination_) > kReplanDistance)
    {
        needsPlan_ = true;
    }
    hasDestination_ = true;
    // Stored even when no plan is asked for. A target creeping 0.05 m per call does not pass
    // kReplanDistance, as each step is measured from the last; the half-second plan in Update
    // follows it.
    destination_ = destination;
}

void NavAgent::ResetPath()
{
    hasDestination_ = false;
    needsPlan_ = false;
    path_.clear();
    next_ = 0;
    velocity_ = glm::vec3(0.0f);
}

float NavAgent::RemainingDistance() const
{
    if (next_ >= path_.size())
    {
        return 0.0f;
    }
    float distance = glm::distance(GetTransform().Position(), path_[next_]);
    for (size_t i = next_ + 1; i < path_.size(); ++i)
    {
        distance += glm::distance(path_[i - 1], path_[i]);
    }
    return distance;
}

bool NavAgent::Arrived() const
{
    // next_ is 0 until a plan succeeds and counts up from 1 as corners are passed.
    return hasDestination_ && !needsPlan_ && next_ > 0 &&
           WithinStoppingDistance(RemainingDistance());
}

bool NavAgent::WithinStoppingDistance(float remaining) const
{
    return remaining <= std::max(stoppingDistance, kArrived);
}

void NavAgent::Warp(glm::vec3 position)
{
    glm::vec3 onMesh = position;
    // On failure NearestPoint leaves onMesh alone, so the agent goes to the position as given.
    Engine::Get().Nav().NearestPoint(position, onMesh);
    GetTransform().SetPosition(onMesh);
    needsPlan_ = hasDestination_;
}

void NavAgent::Update()
{
    velocity_ = glm::vec3(0.0f);
    const float dt = Engine::Get().time.deltaTime;
    if (!hasDestination_ || isStopped || dt <= 0.0f)
    {
        return;
    }
    Transform& transform = GetTransform();
    glm::vec3 position = transform.Position();
    sincePlan_ += dt;
    if (needsPlan_ || sincePlan_ >= kReplanSeconds)
    {
        Plan(position);
        // Plan may have moved the agent onto the mesh.
        position = transform.Position();
    }
    const float remaining = RemainingDistance();
    if (WithinStoppingDistance(remaining))
    {
        return;
    }
    const glm::vec3 moved = Walk(position, std::min(speed * dt, remaining));
    transform.SetPosition(moved);
    velocity_ = (moved - position) / dt;
    Face(moved - position, dt);
}

void NavAgent::Plan(glm::vec3 position)
{
    needsPlan_ = false;
    sincePlan_ = 0.0f;
    next_ = 0;
    // A failed search leaves path_ empty and next_ 0: the agent stands still, and Update tries
    // again after half a second.
    if (!Engine::Get().Nav().FindPath(position, destination_, path_))
    {
        return;
    }
    // The path starts on the mesh; so does the agent.
    GetTransform().SetPosition(path_.front());
    next_ = 1;
}

glm::vec3 NavAgent::Walk(glm::vec3 position, float distance)
{
    while (distance > 0.0f && next_ < path_.size())
    {
        const glm::vec3 toCorner = path_[next_] - position;
        const float length = glm::length(toCorner);
        // A move can pass several corners: with 0.5 m to go and a corner 0.3 m ahead, 0.2 m are
        // left for the next leg. In the other branch length exceeds distance and is therefore
        // above 0, as the division needs.
        if (length <= distance)
        {
            position = path_[next_++];
            distance -= length;
        }
        else
        {
            position += toCorner * (distance / length);
            distance = 0.0f;
        }
    }
    return position;
}

void NavAgent::Face(glm::vec3 direction, float dt)
{
    const glm::vec3 flat = math::Normalized({direction.x, 0.0f, direction.z});
    // A purely vertical move gives no heading.
    if (flat == glm::vec3(0.0f))
    {
        return;
    }
    Transform& transform = GetTransform();
    const glm::quat target = math::LookRotation(flat);
    transform.SetRotation(angularSpeed > 0.0f
                              ? math::RotateTowards(transform.Rotation(), target, angularSpeed * dt)
                              : target);
}

} // namespace eh
