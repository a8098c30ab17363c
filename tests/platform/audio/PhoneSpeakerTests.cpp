// The committed clips as a phone's own speaker plays them, and their loudness as mastered.

#include "platform/audio/ClipDecoder.h"
#include "platform/audio/Loudness.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

using namespace eh;

namespace
{

/// A phone's speaker: next to nothing below a few hundred hertz (a fourth-order high-pass at
/// 400 Hz) and a gentle roll-off above 12 kHz (a second-order low-pass).
constexpr double kSpeakerLowHz = 400.0, kSpeakerHighHz = 12000.0;
/// A cue may lose at most this much of its loudness through the speaker.
constexpr double kMostLostDb = 10.0;

ClipSamples Decoded(const std::string& name)
{
    std::string error;
    auto clip = DecodeOgg(std::string(EH_ASSETS_DIR) + "/audio/" + name + ".ogg", error);
    EXPECT_TRUE(clip) << error;
    return clip ? *clip : ClipSamples{1, 48000, {}};
}

std::vector<float> ThroughTheSpeaker(const ClipSamples& clip)
{
    std::vector<float> out(clip.samples.size());
    for (int c = 0; c < clip.channels; ++c)
    {
        Biquad filters[] = {Biquad::HighPass(kSpeakerLowHz, 0.5412, clip.rate),
                            Biquad::HighPass(kSpeakerLowHz, 1.3066, clip.rate),
                            Biquad::LowPass(kSpeakerHighHz, 0.7071, clip.rate)};
        for (size_t f = 0; f < clip.Frames(); ++f)
        {
            double x = clip.samples[f * clip.channels + c];
            for (Biquad& filter : filters)
                x = filter.Process(x);
            out[f * clip.channels + c] = static_cast<float>(x);
        }
    }
    return out;
}

TEST(PhoneSpeakerTest, EveryCueKeepsItsLoudnessThroughAPhonesSpeaker)
{
    const char* cues[] = {"heartbeat",   "sting",        "creature_breath", "growl",
                          "scream",      "key_turn",     "key_found",       "lock_click",
                          "glass_break", "ui_confirm",   "ui_click",        "step_wood1",
                          "step_wood2",  "step_wood3",   "step_tile1",      "step_tile2",
                          "step_tile3",  "step_carpet1", "step_carpet2",    "step_carpet3",
                          "land_wood",   "land_tile",    "land_carpet",     "door_slam"};
    for (const char* cue : cues)
    {
        SCOPED_TRACE(cue);
        const ClipSamples clip = Decoded(cue);
        ASSERT_FALSE(clip.samples.empty());
        const double full = MeasureLoudness(clip.samples, clip.channels, clip.rate).momentaryMax;
        const double phone =
            MeasureLoudness(ThroughTheSpeaker(clip), clip.channels, clip.rate).momentaryMax;
        std::printf("%-16s %6.1f LUFS, %6.1f on a phone: %4.1f dB lost\n", cue, full, phone,
                    full - phone);
        EXPECT_LE(full - phone, kMostLostDb);
    }
}

TEST(PhoneSpeakerTest, ClipsAreMasteredToTheirKindsLoudnessWithTheirPeaksUnderTheCeiling)
{
    struct Case
    {
        const char* clip;
        bool integrated;
        double lufs; ///< as mastered, for a mono clip heard in both ears
    };
    const Case cases[] = {{"scream", false, -18.0},
                          {"step_carpet1", false, -18.0},
                          {"ui_click", false, -20.0},
                          {"fire", true, -19.0},
                          {"chase_layer", true, -18.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.clip);
        const ClipSamples clip = Decoded(c.clip);
        ASSERT_FALSE(clip.samples.empty());
        const LoudnessFigures figures = MeasureLoudness(clip.samples, clip.channels, clip.rate);
        // A mono clip plays in both ears: 3 dB louder than its one channel measures.
        const double both = clip.channels == 1 ? 3.01 : 0.0;
        EXPECT_NEAR((c.integrated ? figures.integrated : figures.momentaryMax) + both, c.lufs, 0.3);
        EXPECT_LE(figures.truePeak, -1.0);
    }
}

TEST(LoudnessTest, AFullScaleToneMeasuresAsTheRecommendationSays)
{
    // BS.1770's check: a 997 Hz sine at 0 dBFS in one channel reads -3.01 LUFS.
    const int rate = 48000;
    std::vector<float> tone(rate * 2);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<float>(std::sin(2.0 * 3.14159265358979 * 997.0 * i / rate));
    const LoudnessFigures figures = MeasureLoudness(tone, 1, rate);
    EXPECT_NEAR(figures.integrated, -3.01, 0.05);
    EXPECT_NEAR(figures.momentaryMax, -3.01, 0.05);
    EXPECT_NEAR(figures.truePeak, 0.0, 0.1);
    // The same tone 20 dB down with a second of silence after it: the gate leaves the silent
    // blocks out, the three that straddle the end stay in (ffmpeg's ebur128 reads -23.4).
    std::vector<float> quiet(rate * 3, 0.0f);
    for (size_t i = 0; i < tone.size(); ++i)
        quiet[i] = tone[i] * 0.1f;
    EXPECT_NEAR(MeasureLoudness(quiet, 1, rate).integrated, -23.35, 0.05);
    EXPECT_EQ(MeasureLoudness(std::vector<float>(rate, 0.0f), 1, rate).integrated,
              LoudnessFigures::kSilence);
}

TEST(LoudnessTest, TruePeakFindsWhatFallsBetweenSamples)
{
    // A sine at a quarter of the rate, sampled at 45 degrees: every sample is 0.707, the wave 1.
    std::vector<float> tone(48000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<float>(std::sin(3.14159265358979 * (i / 2.0 + 0.25)));
    const LoudnessFigures figures = MeasureLoudness(tone, 1, 48000);
    EXPECT_NEAR(figures.samplePeak, -3.01, 0.05);
    EXPECT_NEAR(figures.truePeak, 0.0, 0.2);
}

} // namespace
