/*
 * Evaluates a keyed curve by finding the two keys around a time and blending them with a cubic.
 * Keys must already be sorted by time, since the search relies on it.
 */
#include "player/Curve.h"

#include <algorithm>

namespace
{
/// Cubic Hermite between two keys at fraction `s` of the span between them.
float Hermite(const CurveKey& a, const CurveKey& b, float s)
{
    // Tangents are slopes per unit of time, so they are multiplied by the span. With flat
    // tangents, values 0 and 1 at s = 0.5 give 0.5.
    const float span = b.time - a.time;
    const float s2 = s * s;
    const float s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * span * a.outTangent +
           (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * span * b.inTangent;
}
} // namespace

float Curve::Evaluate(float time) const
{
    if (keys.empty())
    {
        return 0.0f;
    }
    if (time <= keys.front().time)
    {
        return keys.front().value;
    }
    if (time >= keys.back().time)
    {
        return keys.back().value;
    }
    // The first key strictly later than `time`. The end checks above guarantee a key on both sides
    // and a span above zero.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const CurveKey& key) { return t < key.time; });
    const CurveKey& a = *(next - 1);
    const CurveKey& b = *next;
    return Hermite(a, b, (time - a.time) / (b.time - a.time));
}

float Curve::LastKeyTime() const
{
    return keys.empty() ? 0.0f : keys.back().time;
}
