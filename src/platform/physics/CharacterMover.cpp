/*
 * Moves a character's capsule in phases: it is pushed out of overlaps, lifted for rise and step,
 * slid horizontally, then set down. The phases sweep the capsule through the world and stop
 * `skinWidth` short of what they hit, while RecordTouch and Classify gather the touched colliders
 * and the flag bits. The object is placed and velocity and ground state are stored before
 * DispatchTouches calls the components, so a touch hook sees the finished move. The ground state
 * then decides whether the next move may climb steps.
 */
#include "platform/physics/CharacterMover.h"

#include "platform/Engine.h"
#include "platform/core/Guard.h"
#include "platform/physics/PhysicsInternal.h"

#include <algorithm>
#include <cmath>

namespace eh
{
namespace
{
// Shorter motions count as none, which also keeps SlideMove from dividing by a length near zero.
constexpr float kMinMove = 1.0e-5f;
// Normals this close to horizontal are walls; beyond, the bottom or top of the capsule touched.
constexpr float kSideNormal = 0.05f;
// Motion still left after this many blocked sweeps is dropped.
constexpr int kSlideIterations = 4;
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};
} // namespace

int CharacterMover::Move(glm::vec3 motion)
{
    // Returning here leaves the flags, velocity and ground state of the last move that ran.
    if (!worldHandle || !IsActiveAndEnabled())
    {
        return CollidedNone;
    }
    flags_ = CollidedNone;
    touches_.clear();
    moveLength_ = glm::length(motion);
    moveDirection_ = math::Normalized(motion);

    const glm::vec3 start = physics_internal::MoverCentre(*this);
    glm::vec3 centre = start + physics_internal::MoverDepenetration(*this, start);
    const glm::vec3 horizontal(motion.x, 0.0f, motion.z);
    const bool walking = glm::length(horizontal) > kMinMove;
    const float rise = std::max(motion.y, 0.0f);
    const float fall = std::max(-motion.y, 0.0f);
    // Lifting by the step offset before walking and setting down after is what climbs steps.
    const float step = walking && grounded_ ? std::max(stepOffset, 0.0f) : 0.0f;
    float lifted = 0.0f;
    if (rise + step > 0.0f)
    {
        centre = Lift(centre, rise, step, lifted);
    }
    if (walking)
    {
        centre = SlideMove(centre, horizontal, true);
    }
    // Takes back the step but not the rise: lifted 0.4 with a rise of 0.1 goes down 0.3. With a
    // fall of 0.05 and a step of 0.3 it sweeps 0.35, so ground slightly lower is still reached.
    centre = StepDown(centre, std::max(lifted - rise, 0.0f) + fall);

    physics_internal::PlaceMover(*this, centre);
    const float dt = Engine::Get().time.deltaTime;
    // Measured from the centre before the push out of overlaps, so that push and step climbs count
    // as velocity too.
    velocity_ = dt > 0.0f ? (centre - start) / dt : glm::vec3(0.0f);
    grounded_ = (flags_ & CollidedBelow) != 0;
    // Copied because a touch hook may call Move again and overwrite `flags_`.
    const int flags = flags_;
    DispatchTouches();
    return flags;
}

glm::vec3 CharacterMover::SlideMove(glm::vec3 centre, glm::vec3 motion, bool walking)
{
    glm::vec3 remaining = motion;
    glm::vec3 previousNormal(0.0f);
    for (int i = 0; i < kSlideIterations; ++i)
    {
        const float length = glm::length(remaining);
        if (length < kMinMove)
        {
            break;
        }
        const glm::vec3 direction = remaining / length;
        physics_internal::MoverSweepHit hit;
        // The sweep looks one skin width beyond the motion, so a surface just past its end still
        // stops the capsule with the gap kept.
        if (!physics_internal::SweepMover(*this, centre, direction, length + skinWidth, hit))
        {
            centre += remaining;
            break;
        }
        // A hit at 0.05 with a skin of 0.02 travels 0.03; a hit nearer than the skin travels 0
        // instead of backing off.
        const float travel = std::clamp(hit.distance - skinWidth, 0.0f, length);
        centre += direction * travel;
        RecordTouch(hit.collider, hit.point, hit.normal);
        Classify(hit.normal);
        glm::vec3 normal = hit.normal;
        if (walking && !Walkable(normal))
        {
            // Too steep to climb: slide along it as along a wall, never up it.
            normal = math::Normalized({normal.x, 0.0f, normal.z});
            // A floor or ceiling normal with no horizontal part leaves no wall to slide along.
            if (normal == glm::vec3(0.0f))
            {
                break;
            }
        }
        glm::vec3 rest = direction * (length - travel);
        // Drops the part going into the surface: (1, 0, 0) against the normal (-0.6, 0, 0.8)
        // becomes (0.64, 0, 0.48). On the first pass the previous normal is zero, so the crease
        // test below fails.
        rest -= normal * glm::dot(rest, normal);
        if (glm::dot(rest, previousNormal) < 0.0f)
        {
            // Pressed into a crease between two surfaces: only along the crease is free.
            const glm::vec3 crease = math::Normalized(glm::cross(previousNormal, normal));
            rest = crease * glm::dot(rest, crease);
        }
        previousNormal = normal;
        remaining = rest;
    }
    return centre;
}

glm::vec3 CharacterMover::Lift(glm::vec3 centre, float rise, float step, float& lifted)
{
    const float total = rise + step;
    physics_internal::MoverSweepHit hit;
    if (!physics_internal::SweepMover(*this, centre, kUp, total + skinWidth, hit))
    {
        lifted = total;
        return centre + kUp * total;
    }
    // With no rise, a step of 0.3, a hit at 0.22 and a skin of 0.02, the lift is 0.2 and no
    // ceiling is reported.
    lifted = std::clamp(hit.distance - skinWidth, 0.0f, total);
    if (lifted < rise)
    {
        // The move itself was stopped by a ceiling, not only the step probe.
        flags_ |= CollidedAbove;
        RecordTouch(hit.collider, hit.point, hit.normal);
    }
    return centre + kUp * lifted;
}

glm::vec3 CharacterMover::StepDown(glm::vec3 centre, float distance)
{
    // No sweep means no ground found here, so a mover standing still needs some downward motion in
    // each move to stay grounded.
    if (distance <= 0.0f)
    {
        return centre;
    }
    physics_internal::MoverSweepHit hit;
    if (!physics_internal::SweepMover(*this, centre, -kUp, distance + skinWidth, hit))
    {
        return centre - kUp * distance;
    }
    const float travel = std::clamp(hit.distance - skinWidth, 0.0f, distance);
    centre -= kUp * travel;
    RecordTouch(hit.collider, hit.point, hit.normal);
    Classify(hit.normal);
    if (!Walkable(hit.normal) && travel < distance)
    {
        // Landed on a slope too steep to stand on: the rest of the way slides down it.
        centre = SlideMove(centre, -kUp * (distance - travel), false);
    }
    return centre;
}

void CharacterMover::RecordTouch(Collider* collider, glm::vec3 point, glm::vec3 normal)
{
    if (!collider)
    {
        return;
    }
    const bool known =
        std::any_of(touches_.begin(), touches_.end(),
                    [&](const Touch& touch) { return touch.hit.collider == collider; });
    // The first touch of a collider is the one reported; Classify runs apart from this, so later
    // touches still set their flags.
    if (known)
    {
        return;
    }
    Touch touch;
    touch.collider = Ref<Collider>(collider);
    touch.hit.collider = collider;
    touch.hit.object = &collider->Object();
    touch.hit.point = point;
    touch.hit.normal = normal;
    touch.hit.moveDirection = moveDirection_;
    touch.hit.moveLength = moveLength_;
    touches_.push_back(touch);
}

void CharacterMover::Classify(glm::vec3 normal)
{
    if (normal.y > kSideNormal)
        flags_ |= CollidedBelow;
    else if (normal.y < -kSideNormal)
        flags_ |= CollidedAbove;
    else
        flags_ |= CollidedSides;
}

bool CharacterMover::Walkable(glm::vec3 normal) const
{
    const float limit = std::clamp(slopeLimit, 0.0f, 90.0f);
    // A limit of 45 degrees needs a normal y of about 0.7071; the small slack admits a slope at
    // exactly the limit despite rounding.
    return normal.y >= std::cos(glm::radians(limit)) - 1.0e-4f;
}

void CharacterMover::DispatchTouches()
{
    // A touch hook may move again; it must not see this move's list.
    std::vector<Touch> touches;
    touches.swap(touches_);
    SceneObject& object = Object();
    const Ref<SceneObject> alive(object);
    for (const Touch& touch : touches)
    {
        // Indexed, with the size read anew each time, because a hook may add or remove components.
        for (size_t i = 0; i < object.Components().size(); ++i)
        {
            if (!alive || !touch.collider)
            {
                break;
            }
            Component& component = *object.Components()[i];
            Guarded("OnMoverTouch", &component, [&] { component.OnMoverTouch(touch.hit); });
        }
    }
    if (touches_.empty())
    {
        // Hand the list's room back for the next move.
        touches.clear();
        touches_.swap(touches);
    }
}

} // namespace eh
