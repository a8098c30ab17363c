#pragma once

#include <vector>

namespace eh
{

/// Loudness as ITU-R BS.1770-4 and EBU R128 define it (the figures `ffmpeg -af ebur128=peak=true`
/// prints): K-weighted, in LUFS; peaks in dB of full scale.
struct LoudnessFigures
{
    static constexpr double kSilence = -120.0; ///< what a silent signal measures

    double integrated = kSilence;   ///< gated over the whole signal (-70 LUFS, then -10 LU)
    double momentaryMax = kSilence; ///< the loudest 400 ms window
    double truePeak = kSilence;     ///< dBTP: the peak of the signal oversampled four times
    double samplePeak = kSilence;   ///< dBFS
};

/// Measures `interleaved` samples of `channels` channels (each weighted 1, as left and right are)
/// at `rate` samples a second. Pure: call from any thread.
LoudnessFigures MeasureLoudness(const std::vector<float>& interleaved, int channels, int rate);

/// A second-order filter section (direct form I) of the kinds the meter and the speaker models
/// need, designed for `rate` by the bilinear transform.
class Biquad
{
public:
    Biquad() = default;
    Biquad(double b0, double b1, double b2, double a1, double a2)
        : b0_(b0), b1_(b1), b2_(b2), a1_(a1), a2_(a2)
    {
    }
    static Biquad HighPass(double cornerHz, double q, int rate);
    static Biquad LowPass(double cornerHz, double q, int rate);
    static Biquad HighShelf(double cornerHz, double gainDb, double q, int rate);

    double Process(double in);

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

} // namespace eh
