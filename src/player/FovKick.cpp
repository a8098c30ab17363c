/*
 * Runs the field-of-view kick as sequences that follow a curve one frame at a time. Setup must
 * come first, since it stores the camera and the base angle. Each sequence remembers the run count
 * it began with and stops once Cancel() has changed it.
 */
#include "player/FovKick.h"

#include "platform/Engine.h"
#include "platform/core/Errors.h"

#include <cmath>

void FovKick::Setup(eh::Camera& camera)
{
    if (IncreaseCurve.Empty())
    {
        throw eh::GameError("FovKick: IncreaseCurve has no keys");
    }
    camera_ = camera;
    originalFov_ = camera.fieldOfView;
}

float FovKick::StartTime() const
{
    // The share of the kick already applied: 1.5 degrees from the base with Increase at 3 gives
    // 0.5.
    return std::abs(camera_->fieldOfView - originalFov_) / Increase;
}

eh::Sequence FovKick::FOVKickUp()
{
    const unsigned run = run_;
    float t = StartTime();
    while (t < TimeToIncrease)
    {
        camera_->fieldOfView = originalFov_ + IncreaseCurve.Evaluate(t / TimeToIncrease) * Increase;
        t += eh::GameTime().deltaTime;
        co_await eh::Wait(0.0f);
        // Checked right after the wait, so a cancelled kick does not write the angle again.
        if (run != run_)
        {
            co_return;
        }
    }
}

eh::Sequence FovKick::FOVKickDown()
{
    const unsigned run = run_;
    float t = StartTime();
    while (t > 0.0f)
    {
        camera_->fieldOfView = originalFov_ + IncreaseCurve.Evaluate(t / TimeToDecrease) * Increase;
        t -= eh::GameTime().deltaTime;
        co_await eh::Wait(0.0f);
        if (run != run_)
        {
            co_return;
        }
    }
    // The last step stops slightly above zero time, so the exact base is restored here.
    camera_->fieldOfView = originalFov_;
}
