#include "player/LandingDip.h"

#include "platform/Engine.h"
#include "platform/core/Transform.h"

eh::Sequence LandingDip::DoBobCycle()
{
    const unsigned run = run_;
    // Timed by elapsed game time, so the dip lasts its duration whatever the frame rate.
    const double start = eh::GameTime().time;
    for (float t = 0.0f; t < 2.0f * DipDuration;
         t = static_cast<float>(eh::GameTime().time - start))
    {
        offset_ = t < DipDuration
                      ? eh::math::Lerp(0.0f, DipAmount, t / DipDuration)
                      : eh::math::Lerp(DipAmount, 0.0f, (t - DipDuration) / DipDuration);
        co_await eh::Wait(0.0f);
        if (run != run_)
        {
            co_return;
        }
    }
    offset_ = 0.0f;
}
