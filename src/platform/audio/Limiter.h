#pragma once

namespace eh
{

/// Holds the master output under a ceiling below full scale. The gain drops at once to what the
/// loudest channel allows and recovers slowly, so loud moments are turned down without clipping
/// and the rest plays untouched.
class Limiter
{
public:
    static constexpr float kCeiling = 0.89f; ///< about -1 dB of full scale

    /// `releaseSeconds` at `rate` samples a second: how long the gain takes to come back.
    Limiter(int rate, float releaseSeconds = 0.25f);
    /// Limits one stereo frame in place.
    void Process(float& left, float& right);
    float Gain() const { return gain_; }

private:
    float release_;
    float gain_ = 1.0f;
};

} // namespace eh
