#include "platform/audio/Loudness.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eh
{
namespace
{
constexpr double kPi = std::numbers::pi;
/// BS.1770's K-weighting: a high shelf for the head, then the revised low-frequency B curve.
constexpr double kShelfHz = 1681.974450955533, kShelfDb = 3.999843853973347,
                 kShelfQ = 0.7071752369554196;
constexpr double kRlbHz = 38.13547087602444, kRlbQ = 0.5003270373238773;
constexpr double kAbsoluteGate = -70.0, kRelativeGate = -10.0;
constexpr double kBlockSeconds = 0.4, kHopSeconds = 0.1;
/// The true-peak interpolator: four phases of a Hann-windowed sinc, this many taps each side.
constexpr int kOversample = 4, kTapsEachSide = 12;

double ToDb(double amplitude)
{
    return amplitude > 0.0 ? std::max(LoudnessFigures::kSilence, 20.0 * std::log10(amplitude))
                           : LoudnessFigures::kSilence;
}

double ToLufs(double meanSquare)
{
    return meanSquare > 0.0
               ? std::max(LoudnessFigures::kSilence, -0.691 + 10.0 * std::log10(meanSquare))
               : LoudnessFigures::kSilence;
}

/// The curve's high-pass keeps its numerator unscaled, as the recommendation's coefficients do.
Biquad RevisedLowB(int rate)
{
    const double k = std::tan(kPi * kRlbHz / rate);
    const double a0 = 1.0 + k / kRlbQ + k * k;
    return Biquad(1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / kRlbQ + k * k) / a0);
}

/// Each block's mean square summed over the channels, blocks of 400 ms every 100 ms.
std::vector<double> BlockPowers(const std::vector<float>& interleaved, int channels, int rate)
{
    const size_t frames = interleaved.size() / channels;
    std::vector<double> weighted(frames, 0.0);
    for (int c = 0; c < channels; ++c)
    {
        Biquad shelf = Biquad::HighShelf(kShelfHz, kShelfDb, kShelfQ, rate);
        Biquad rlb = RevisedLowB(rate);
        for (size_t f = 0; f < frames; ++f)
        {
            const double y = rlb.Process(shelf.Process(interleaved[f * channels + c]));
            weighted[f] += y * y;
        }
    }
    const size_t block = static_cast<size_t>(std::lround(kBlockSeconds * rate));
    const size_t hop = static_cast<size_t>(std::lround(kHopSeconds * rate));
    std::vector<double> powers;
    if (frames < block)
    {
        // Shorter than one block: the block holds it and silence after, as a meter fed the
        // clip alone would read it.
        double all = 0.0;
        for (double w : weighted)
            all += w;
        powers.push_back(all / static_cast<double>(block));
        return powers;
    }
    double sum = 0.0;
    for (size_t f = 0; f < frames; ++f)
    {
        sum += weighted[f];
        if (f >= block)
            sum -= weighted[f - block];
        if (f + 1 >= block && (f + 1 - block) % hop == 0)
            powers.push_back(std::max(0.0, sum) / static_cast<double>(block));
    }
    return powers;
}

double Integrated(const std::vector<double>& powers)
{
    const auto gatedMean = [&](double gate)
    {
        double sum = 0.0;
        size_t count = 0;
        for (double p : powers)
        {
            if (ToLufs(p) > gate)
            {
                sum += p;
                ++count;
            }
        }
        return count ? sum / static_cast<double>(count) : 0.0;
    };
    const double ungated = gatedMean(kAbsoluteGate);
    if (ungated <= 0.0)
        return LoudnessFigures::kSilence;
    return ToLufs(gatedMean(ToLufs(ungated) + kRelativeGate));
}

double TruePeak(const std::vector<float>& interleaved, int channels)
{
    double taps[kOversample][2 * kTapsEachSide];
    for (int phase = 0; phase < kOversample; ++phase)
    {
        for (int k = 0; k < 2 * kTapsEachSide; ++k)
        {
            const double x = (k - kTapsEachSide + 1) - static_cast<double>(phase) / kOversample;
            const double sinc = std::abs(x) < 1e-12 ? 1.0 : std::sin(kPi * x) / (kPi * x);
            const double window = 0.5 + 0.5 * std::cos(kPi * x / kTapsEachSide);
            taps[phase][k] = sinc * window;
        }
    }
    const long frames = static_cast<long>(interleaved.size() / channels);
    double peak = 0.0;
    for (int c = 0; c < channels; ++c)
    {
        for (long f = 0; f < frames; ++f)
        {
            for (int phase = 0; phase < kOversample; ++phase)
            {
                double sum = 0.0;
                for (int k = 0; k < 2 * kTapsEachSide; ++k)
                {
                    const long at = f + k - kTapsEachSide + 1;
                    if (at >= 0 && at < frames)
                        sum += taps[phase][k] * interleaved[at * channels + c];
                }
                peak = std::max(peak, std::abs(sum));
            }
        }
    }
    return peak;
}
} // namespace

LoudnessFigures MeasureLoudness(const std::vector<float>& interleaved, int channels, int rate)
{
    LoudnessFigures figures;
    if (channels < 1 || interleaved.size() < static_cast<size_t>(channels))
        return figures;
    const std::vector<double> powers = BlockPowers(interleaved, channels, rate);
    figures.integrated = Integrated(powers);
    for (double p : powers)
        figures.momentaryMax = std::max(figures.momentaryMax, ToLufs(p));
    float peak = 0.0f;
    for (float s : interleaved)
        peak = std::max(peak, std::abs(s));
    figures.samplePeak = ToDb(peak);
    figures.truePeak = ToDb(std::max<double>(peak, TruePeak(interleaved, channels)));
    return figures;
}

Biquad Biquad::HighPass(double cornerHz, double q, int rate)
{
    const double k = std::tan(kPi * cornerHz / rate);
    const double norm = 1.0 / (1.0 + k / q + k * k);
    Biquad f;
    f.b0_ = norm;
    f.b1_ = -2.0 * norm;
    f.b2_ = norm;
    f.a1_ = 2.0 * (k * k - 1.0) * norm;
    f.a2_ = (1.0 - k / q + k * k) * norm;
    return f;
}

Biquad Biquad::LowPass(double cornerHz, double q, int rate)
{
    const double k = std::tan(kPi * cornerHz / rate);
    const double norm = 1.0 / (1.0 + k / q + k * k);
    Biquad f;
    f.b0_ = k * k * norm;
    f.b1_ = 2.0 * f.b0_;
    f.b2_ = f.b0_;
    f.a1_ = 2.0 * (k * k - 1.0) * norm;
    f.a2_ = (1.0 - k / q + k * k) * norm;
    return f;
}

Biquad Biquad::HighShelf(double cornerHz, double gainDb, double q, int rate)
{
    const double k = std::tan(kPi * cornerHz / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    Biquad f;
    f.b0_ = (vh + vb * k / q + k * k) / a0;
    f.b1_ = 2.0 * (k * k - vh) / a0;
    f.b2_ = (vh - vb * k / q + k * k) / a0;
    f.a1_ = 2.0 * (k * k - 1.0) / a0;
    f.a2_ = (1.0 - k / q + k * k) / a0;
    return f;
}

double Biquad::Process(double in)
{
    const double out = b0_ * in + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = in;
    y2_ = y1_;
    y1_ = out;
    return out;
}

} // namespace eh
