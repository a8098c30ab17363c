/*
 * Advances a 64-bit state by one step per draw and scrambles it into the result.
 */
#include "platform/core/Random.h"

namespace eh
{

void Random::Seed(uint64_t seed)
{
    state_ = seed;
}

uint64_t Random::Next()
{
    // splitmix64: small, fast and fully specified, so runs repeat across compilers.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int Random::Range(int min, int max)
{
    if (max <= min)
    {
        return min;
    }
    // Widened first, because max - min can overflow an int: Range(-2, 3) has a span of 5 and
    // yields -2 to 2.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(Next() % span));
}

float Random::Range(float min, float max)
{
    return min + (max - min) * Value();
}

float Random::Value()
{
    // Keeps 53 bits, which a double holds exactly; narrowing to float can round up to 1.
    return static_cast<float>(static_cast<double>(Next() >> 11) / static_cast<double>(1ull << 53));
}

} // namespace eh
