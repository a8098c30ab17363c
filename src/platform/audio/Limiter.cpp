/*
 * Scales both channels by one shared gain, so that limiting does not shift the stereo balance.
 */
#include "platform/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace eh
{

Limiter::Limiter(int rate, float releaseSeconds)
    : release_(1.0f - std::exp(-1.0f / (std::max(1.0f, releaseSeconds * static_cast<float>(rate)))))
{
}

void Limiter::Process(float& left, float& right)
{
    gain_ += (1.0f - gain_) * release_;
    const float peak = std::max(std::abs(left), std::abs(right));
    // A peak of 1.78 at gain 1 sets the gain to 0.89 / 1.78 = 0.5.
    if (peak * gain_ > kCeiling)
        gain_ = kCeiling / peak;
    left = std::clamp(left * gain_, -kCeiling, kCeiling);
    right = std::clamp(right * gain_, -kCeiling, kCeiling);
}

} // namespace eh
