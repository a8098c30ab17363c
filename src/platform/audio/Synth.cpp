/*
 * Builds a clip's samples one by one from its description. Each sample is a noise value or a sine
 * of a running phase, scaled by the clamped volume and by `Fade`, which shapes both ends.
 */
#include "platform/audio/Synth.h"

#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace eh
{
namespace
{
constexpr float kFadeSeconds = 0.005f;
constexpr float kThudDecay = 12.0f; ///< per second

float Fade(size_t index, size_t count, size_t fade)
{
    // Clips of fewer than two samples get no fade, and dividing by it would give 0/0 at the ends.
    if (fade == 0)
    {
        return 1.0f;
    }
    // The last sample has distance 0 from the end, so it is silent just like the first.
    const size_t fromEnd = count - 1 - index;
    return std::min({1.0f, static_cast<float>(index) / static_cast<float>(fade),
                     static_cast<float>(fromEnd) / static_cast<float>(fade)});
}
} // namespace

std::vector<float> SynthesiseClip(const SoundClipInfo& clip, int sampleRate)
{
    // The negated comparison also refuses a NaN length.
    if (sampleRate <= 0 || !(clip.length > 0.0f))
    {
        return {};
    }
    const size_t count = static_cast<size_t>(std::lround(clip.length * sampleRate));
    // At 48000 Hz the fade is 240 samples; a clip of 100 samples gets 50, so the two fades never
    // overlap.
    const size_t fade = std::min(count / 2, static_cast<size_t>(kFadeSeconds * sampleRate));
    const float amplitude = std::clamp(clip.volume, 0.0f, 1.0f);
    const float rate = static_cast<float>(sampleRate);
    constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
    // A fixed seed in a generator local to the call makes noise repeat from one call to the next.
    std::minstd_rand noise(1);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> samples(count);
    float phase = 0.0f;
    for (size_t i = 0; i < count; ++i)
    {
        const float t = static_cast<float>(i) / rate;
        float value;
        if (clip.synth == "noise")
        {
            value = uniform(noise);
        }
        else
        {
            float frequency = clip.frequency;
            if (clip.synth == "chirp")
                frequency *= 1.0f + t / clip.length;
            // Adding up the phase keeps the wave continuous while a chirp changes frequency, and
            // wrapping it keeps float precision in long clips.
            phase = std::fmod(phase + kTau * frequency / rate, kTau);
            value = std::sin(phase);
            if (clip.synth == "thud")
                value *= std::exp(-kThudDecay * t);
        }
        samples[i] = value * amplitude * Fade(i, count, fade);
    }
    return samples;
}

} // namespace eh
