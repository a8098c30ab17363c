/*
 * Turns speed into a camera position by reading one curve at two phases, sideways and vertical.
 * Setup must come first, as it stores the resting position and the curve's length.
 */
#include "player/HeadBob.h"

#include "platform/Engine.h"

void HeadBob::Setup(eh::Camera& camera, float bobBaseInterval)
{
    baseInterval_ = bobBaseInterval;
    originalCameraPosition_ = camera.GetTransform().LocalPosition();
    cycleEnd_ = BobCurve.LastKeyTime();
}

glm::vec3 HeadBob::DoHeadBob(float speed)
{
    const float x = originalCameraPosition_.x + BobCurve.Evaluate(cycleX_) * HorizontalRange;
    const float y = originalCameraPosition_.y + BobCurve.Evaluate(cycleY_) * VerticalRange;

    // A speed of 3 with an interval of 1.5 advances 2 curve units a second, one full pass of the
    // default curve.
    const float advance = speed * eh::GameTime().deltaTime / baseInterval_;
    cycleX_ += advance;
    cycleY_ += advance * VerticalToHorizontalRatio;
    if (cycleX_ > cycleEnd_)
    {
        // Subtracting instead of resetting to zero keeps the overshoot, so the motion does not
        // jerk.
        cycleX_ -= cycleEnd_;
    }
    if (cycleY_ > cycleEnd_)
    {
        cycleY_ -= cycleEnd_;
    }
    return {x, y, 0.0f};
}
