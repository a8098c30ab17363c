#pragma once

#include <cstdint>

namespace eh
{

/// The engine's seeded random source; the same seed gives the same run on every machine.
class Random
{
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }

    void Seed(uint64_t seed);
    /// Uniform integer in [min, max); returns min when the range is empty.
    int Range(int min, int max);
    /// Uniform float in [min, max].
    float Range(float min, float max);
    /// Uniform float in [0, 1].
    float Value();

private:
    uint64_t Next();
    uint64_t state_ = 0;
};

} // namespace eh
