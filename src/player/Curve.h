#pragma once

#include "platform/core/Registry.h"

#include <vector>

/// One key of a curve: a value at a time, with the slopes leaving and entering it.
struct CurveKey
{
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    using Self = CurveKey;
    static void Describe(eh::TypeBuilder<Self>& t)
    {
        t.EH_FIELD(time).EH_FIELD(value).EH_FIELD(inTangent).EH_FIELD(outTangent);
    }
};

/// A value over time through keys sorted by time, cubic between neighbours (flat tangents give a
/// smooth wave). Before the first key and after the last it holds their values.
struct Curve
{
    std::vector<CurveKey> keys;

    float Evaluate(float time) const;
    /// Time of the last key (0 for an empty curve).
    float LastKeyTime() const;
    bool Empty() const { return keys.empty(); }

    using Self = Curve;
    static void Describe(eh::TypeBuilder<Self>& t) { t.EH_FIELD(keys); }
};
