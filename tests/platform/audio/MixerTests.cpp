#include "GameTypes.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipDecoder.h"
#include "platform/audio/Limiter.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/Spatial.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

using namespace eh;
using namespace eh::test;

namespace
{

constexpr int kRate = 48000;
// 48000 / 60 = 800 stereo frames for each game step, which keeps sound time and game time level.
constexpr size_t kFrameSamples = kRate / 60;

struct Loudness
{
    double left = 0.0, right = 0.0, peak = 0.0;
    // Averages the power of the two ears, not their amplitudes: 0.3 on one side and silence on the
    // other gives 0.21.
    double Both() const { return std::sqrt((left * left + right * right) / 2.0); }
};

Loudness Measure(const std::vector<float>& stereo)
{
    Loudness l;
    double sumLeft = 0.0, sumRight = 0.0;
    // Samples alternate left and right; the bound leaves out an odd last one.
    for (size_t i = 0; i + 1 < stereo.size(); i += 2)
    {
        sumLeft += stereo[i] * stereo[i];
        sumRight += stereo[i + 1] * stereo[i + 1];
        l.peak = std::max({l.peak, std::abs(double(stereo[i])), std::abs(double(stereo[i + 1]))});
    }
    // At least 1, so that an empty buffer measures as silence instead of dividing by zero.
    const double frames = std::max<size_t>(1, stereo.size() / 2);
    l.left = std::sqrt(sumLeft / frames);
    l.right = std::sqrt(sumRight / frames);
    return l;
}

class MixerTest : public EngineFixture
{
protected:
    MixerTest()
    {
        RegisterAllTypes();
        auto mixer = std::make_unique<Mixer>(kRate);
        mixer_ = mixer.get();
        Audio().SetBackend(std::move(mixer));
        AddClip("hum", "tone", 300.0f);
    }

    AudioSystem& Audio() { return GetEngine().Audio(); }

    /// A synthesised clip for the sound table, at half volume.
    void AddClip(const std::string& name, const std::string& synth, float frequency = 440.0f,
                 float length = 30.0f)
    {
        SoundClipInfo clip;
        clip.name = name;
        clip.synth = synth;
        clip.frequency = frequency;
        clip.length = length;
        clip.volume = 0.5f;
        Audio().SetClip(clip);
    }

    AudioSource& Source(const std::string& name, glm::vec3 position, bool spatial = true,
                        const std::string& bus = "effects", const std::string& clip = "hum")
    {
        SceneObject& object = Spawn(name);
        object.GetTransform().SetPosition(position);
        AudioSource& source = object.AddComponent<AudioSource>();
        source.clip = clip;
        source.loop = true;
        source.bus = bus;
        source.spatial = spatial;
        source.minDistance = 1.0f;
        source.maxDistance = 30.0f;
        return source;
    }

    /// Plays `seconds` of game frames and returns what the mixer produced over them.
    std::vector<float> Listen(float seconds)
    {
        std::vector<float> out;
        // Rounded, so that a product just under a whole number does not lose a frame: 0.3 s is 18
        // steps and 14400 stereo frames.
        const int frames = static_cast<int>(std::lround(seconds * 60.0f));
        for (int i = 0; i < frames; ++i)
        {
            Step();
            // The buffer grows before its address is taken, since growing may move it; the mixer
            // then fills just the new tail.
            out.resize(out.size() + kFrameSamples * 2);
            mixer_->Render(out.data() + out.size() - kFrameSamples * 2, kFrameSamples);
        }
        return out;
    }

    Mixer* mixer_ = nullptr;
};

double Db(double ratio)
{
    return 20.0 * std::log10(std::max(ratio, 1e-9));
}

/// The high band of a channel: the first difference, which keeps what lies well above a few
/// kilohertz and little below.
double HighBand(const std::vector<float>& stereo, int channel)
{
    double sum = 0.0;
    for (size_t i = 2 + channel; i < stereo.size(); i += 2)
    {
        const double d = stereo[i] - stereo[i - 2];
        sum += d * d;
    }
    return std::sqrt(sum / std::max<size_t>(1, stereo.size() / 2));
}

TEST_F(MixerTest, ASourceSweptRoundTheListenerFollowsThePanLaw)
{
    // The listener faces -z with +x on its right; the source goes round at 3 m. A 300 Hz tone
    // shows the ears' gains (the head's shadow hardly touches it); noise shows the shadow.
    struct Case
    {
        int degrees;        ///< clockwise from straight ahead
        double rightOverDb; ///< right ear over the left
        double cutDb;       ///< both ears together against a source straight ahead
    };
    const Case table[] = {{0, 0.0, 0.0},    {45, 5.9, 0.0},    {90, 9.0, 0.0},   {135, 5.9, -1.4},
                          {180, 0.0, -2.0}, {225, -5.9, -1.4}, {270, -9.0, 0.0}, {315, -5.9, 0.0}};
    AddClip("noise", "noise");
    double ahead = 0.0;
    for (const Case& c : table)
    {
        SCOPED_TRACE(std::to_string(c.degrees) + " degrees");
        const double a = glm::radians(static_cast<double>(c.degrees));
        const glm::vec3 at(3.0 * std::sin(a), 0.0, -3.0 * std::cos(a));
        AudioSource& tone = Source("tone", at);
        tone.Play();
        Listen(0.1f);
        const Loudness heard = Measure(Listen(0.3f));
        tone.Stop();
        Listen(0.1f);
        if (c.degrees == 0)
            ahead = heard.Both();
        EXPECT_NEAR(Db(heard.right / heard.left), c.rightOverDb, 0.3);
        EXPECT_NEAR(Db(heard.Both() / ahead), c.cutDb, 0.3);

        AudioSource& hiss = Source("hiss", at, true, "effects", "noise");
        hiss.Play();
        Listen(0.1f);
        const auto band = Listen(0.3f);
        hiss.Stop();
        Listen(0.1f);
        const double near = std::max(HighBand(band, 0), HighBand(band, 1));
        const double far = std::min(HighBand(band, 0), HighBand(band, 1));
        if (std::abs(c.rightOverDb) > 8.0)
        {
            EXPECT_GT(Db(near / far), c.rightOverDb + 4.0) << "the far ear is in the head's shadow";
        }
        else if (c.rightOverDb == 0.0)
        {
            EXPECT_NEAR(Db(near / far), 0.0, 0.5);
        }
    }
}

TEST_F(MixerTest, ASourceBehindIsDullerThanOneAhead)
{
    AddClip("noise", "noise");
    double high[2];
    for (int behind = 0; behind < 2; ++behind)
    {
        AudioSource& hiss = Source(behind ? "behind" : "ahead", {0, 0, behind ? 3.0f : -3.0f}, true,
                                   "effects", "noise");
        hiss.Play();
        Listen(0.1f);
        high[behind] = HighBand(Listen(0.5f), 0);
        hiss.Stop();
        Listen(0.1f);
    }
    // Two decibels quieter, and the high band more than that.
    EXPECT_LT(Db(high[1] / high[0]), -4.0);
}

TEST_F(MixerTest, TheListenersTurnMovesTheSide)
{
    Source("behind", {0, 0, 3}).Play();
    // Turned to face the source's left, the listener has the source on its right.
    Audio().listener.right = {0, 0, 1};
    const Loudness heard = Measure(Listen(0.3f));
    EXPECT_GT(heard.right, 2.0 * heard.left);
}

TEST_F(MixerTest, TheListenerFollowsTheMainCamera)
{
    SceneObject& head = Spawn("Head");
    head.tag = "MainCamera";
    head.AddComponent<Camera>();
    head.GetTransform().SetPosition({5, 0, 0});
    head.GetTransform().SetEulerAngles({0, 180, 0}); // turned round: its right is the world's -x
    // 3 m from the head towards +x, which is its left after the turn.
    Source("east", {8, 0, 0}).Play();
    Source("far west", {-20, 0, 0}).Play(); // near the world's origin it would be heard
    const Loudness heard = Measure(Listen(0.3f));
    EXPECT_GT(heard.left, 2.0 * heard.right);
    EXPECT_EQ(Audio().listener.position, glm::vec3(5, 0, 0));
}

TEST_F(MixerTest, DistanceMakesASourceQuieter)
{
    // Two distances within the minimum of 1 m, one well between, one just inside the maximum of 30
    // m and one beyond it.
    const float distances[] = {0.5f, 1.0f, 10.0f, 29.0f, 40.0f};
    std::vector<double> loudness;
    for (float d : distances)
    {
        // Each source is straight ahead, so that distance alone changes the loudness and not the
        // side.
        AudioSource& source = Source("at " + std::to_string(d), {0, 0, d});
        source.Play();
        loudness.push_back(Measure(Listen(0.3f)).Both());
        source.Stop();
        Listen(0.1f);
    }
    EXPECT_NEAR(loudness[0], loudness[1], 0.05 * loudness[1]) << "within the minimum distance";
    EXPECT_LT(loudness[2], 0.2 * loudness[1]) << "10 m against 1 m";
    EXPECT_LT(loudness[3], loudness[2]);
    EXPECT_LT(loudness[4], 1e-4) << "beyond the maximum distance";
    EXPECT_GT(loudness[3], 0.0);
}

TEST_F(MixerTest, AWallBetweenMuffles)
{
    AudioSource& source = Source("beyond", {0, 0, 4});
    source.clip = "noise";
    AddClip("noise", "noise");
    source.Play();
    const double open = Measure(Listen(0.3f)).Both();
    SceneObject& wall = Spawn("Wall");
    wall.GetTransform().SetPosition({0, 0, 2});
    auto& box = wall.AddComponent<BoxCollider>();
    box.size = {4, 4, 0.2f};
    box.Refresh();
    Listen(0.1f);
    const double behind = Measure(Listen(0.3f)).Both();
    EXPECT_LT(behind, 0.6 * open);
    EXPECT_GT(behind, 0.05 * open) << "muffled, not silenced";
    source.muffledBehindWalls = false;
    Listen(0.1f);
    EXPECT_NEAR(Measure(Listen(0.3f)).Both(), open, 0.1 * open);
}

TEST_F(MixerTest, ThroughAWallASourceBesideSoundsNarrower)
{
    // Beside the listener, 9 dB between the ears in the open; through a wall half the width.
    AudioSource& source = Source("beside", {4, 0, 0});
    source.Play();
    Listen(0.1f);
    const Loudness open = Measure(Listen(0.3f));
    SceneObject& wall = Spawn("Wall");
    wall.GetTransform().SetPosition({2, 0, 0});
    auto& box = wall.AddComponent<BoxCollider>();
    box.size = {0.2f, 4, 4};
    box.Refresh();
    Listen(0.2f);
    const Loudness walled = Measure(Listen(0.3f));
    EXPECT_NEAR(Db(open.right / open.left), 9.0, 0.3);
    EXPECT_NEAR(Db(walled.right / walled.left), 4.0, 0.5);
}

TEST_F(MixerTest, PausingHoldsTheEffectsButNotTheInterfaceOrTheMusic)
{
    struct Case
    {
        const char* bus;
        bool heardWhilePaused;
    };
    const Case cases[] = {{"effects", false}, {"interface", true}, {"music", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bus);
        AudioSource& source = Source(c.bus, {0, 0, 0}, false, c.bus);
        source.Play();
        Listen(2.0f); // music fades in
        const double playing = Measure(Listen(0.5f)).Both();
        GetEngine().time.timeScale = 0.0f;
        // The bus glides to its paused level, so the first 0.2 s are left out of the measurement,
        // and again after resuming.
        Listen(0.2f);
        const double paused = Measure(Listen(0.5f)).Both();
        GetEngine().time.timeScale = 1.0f;
        Listen(0.2f);
        const double resumed = Measure(Listen(0.5f)).Both();
        source.Stop();
        // Long enough for music to fade out before the next case is measured.
        Listen(2.0f);
        ASSERT_GT(playing, 0.05);
        if (c.heardWhilePaused)
            EXPECT_NEAR(paused, playing, 0.1 * playing);
        else
            EXPECT_LT(paused, 1e-6);
        // The looping source comes back at its old level without a new Play, so the pause held it
        // rather than ending it.
        EXPECT_NEAR(resumed, playing, 0.1 * playing);
    }
}

TEST_F(MixerTest, BusVolumesAndMuting)
{
    AudioSource& music = Source("music", {0, 0, 0}, false, "music");
    music.Play();
    Listen(2.0f);
    const double full = Measure(Listen(0.5f)).Both();
    Audio().mix.music = 0.25f;
    Listen(0.2f);
    // The bus volume scales the amplitude directly: 0.25 gives a quarter of the loudness.
    EXPECT_NEAR(Measure(Listen(0.5f)).Both(), 0.25 * full, 0.03 * full);
    Audio().SetMuted(true);
    Listen(0.2f);
    EXPECT_LT(Measure(Listen(0.5f)).Both(), 1e-6) << "in the background";
    Audio().SetMuted(false);
    Listen(0.2f);
    // Unmuting brings back the quarter volume set before, not silence; 0.2 sits just below it.
    EXPECT_GT(Measure(Listen(0.5f)).Both(), 0.2 * full);
}

TEST_F(MixerTest, MusicCrossFadesWhenItsSourceGoes)
{
    SceneObject* old = &Source("old", {0, 0, 0}, false, "music").Object();
    old->GetComponent<AudioSource>()->Play();
    const double rising = Measure(Listen(0.3f)).Both();
    const double full = Measure(Listen(2.0f)).Both();
    // The average over the first 0.3 s is still on the rising part of the fade.
    EXPECT_LT(rising, 0.6 * full) << "music fades in";
    // The source is gone from here on, so the mixer has to finish the fade without it. The old
    // pointer must not be used after this.
    GetEngine().Scenes().Destroy(*old);
    const double fading = Measure(Listen(0.5f)).Both();
    EXPECT_GT(fading, 0.2 * full) << "music fades out instead of stopping dead";
    Listen(1.5f);
    EXPECT_LT(Measure(Listen(0.3f)).Both(), 1e-6);
}

TEST_F(MixerTest, MusicCrossFadesAtEqualPower)
{
    // Two tunes of the same loudness: halfway through the cross-fade they sum to as loud as
    // either alone, not 3 dB under.
    AddClip("other", "tone", 450.0f, 30.0f);
    SceneObject* old = &Source("old", {0, 0, 0}, false, "music").Object();
    old->GetComponent<AudioSource>()->Play();
    Listen(2.0f);
    const double alone = Measure(Listen(0.5f)).Both();
    GetEngine().Scenes().Destroy(*old);
    Source("new", {0, 0, 0}, false, "music", "other").Play();
    Listen(0.65f);
    const double halfway = Measure(Listen(0.2f)).Both();
    EXPECT_NEAR(Db(halfway / alone), 0.0, 0.5);
}

TEST_F(MixerTest, AnInterfaceSoundPlaysOnWhenItsObjectGoes)
{
    // A button's chime whose scene is unloaded as it starts: it plays to its end; an effect stops.
    struct Case
    {
        const char* bus;
        bool heardAfter;
    };
    const Case cases[] = {{"interface", true}, {"effects", false}};
    AddClip("chime", "tone", 880.0f, 0.7f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bus);
        AudioSource& source = Source(c.bus, {0, 0, 0}, false, c.bus, "chime");
        source.loop = false;
        source.Play();
        const double playing = Measure(Listen(0.1f)).Both();
        GetEngine().Scenes().Destroy(source.Object());
        Listen(0.1f);
        const double after = Measure(Listen(0.3f)).Both();
        Listen(0.5f);
        const double ended = Measure(Listen(0.2f)).Both();
        ASSERT_GT(playing, 0.05);
        if (c.heardAfter)
            EXPECT_GT(after, 0.5 * playing);
        else
            EXPECT_LT(after, 1e-6);
        EXPECT_LT(ended, 1e-6) << "it still ends with its clip";
    }
}

TEST_F(MixerTest, PitchResamplesTheVoice)
{
    // An octave up the tone's period halves and the clip ends in half the time.
    AddClip("blip", "tone", 300.0f, 1.0f);
    const float pitches[] = {1.0f, 2.0f, 0.5f};
    for (float pitch : pitches)
    {
        SCOPED_TRACE(pitch);
        AudioSource& source = Source("pitched", {0, 0, 0}, false, "effects", "blip");
        source.loop = false;
        source.pitch = pitch;
        source.Play();
        const auto heard = Listen(0.2f);
        size_t crossings = 0;
        for (size_t i = 2; i < heard.size(); i += 2)
            crossings += (heard[i - 2] < 0.0f) != (heard[i] < 0.0f);
        EXPECT_NEAR(crossings / 0.2 / 2.0, 300.0 * pitch, 300.0 * pitch * 0.05);
        Listen(1.0f / pitch - 0.2f);
        EXPECT_LT(Measure(Listen(0.1f)).Both(), 1e-6) << "ended after its length over the pitch";
        source.Stop();
        Listen(0.1f);
    }
}

TEST_F(MixerTest, EveryStepDrawsItsOwnPitchAndVolume)
{
    AudioSource& feet = Source("feet", {0, 0, 0}, false);
    feet.pitchVariation = 0.04f;
    feet.volumeVariation = 2.0f;
    auto recorder = std::make_unique<RecordingAudioBackend>();
    RecordingAudioBackend* record = recorder.get();
    Audio().SetBackend(std::move(recorder));
    for (int i = 0; i < 40; ++i)
        feet.PlayOneShot("hum", 0.5f);
    float lowest = 2.0f, highest = 0.0f, quietest = 1.0f, loudest = 0.0f;
    for (const auto& step : record->played)
    {
        lowest = std::min(lowest, step.pitch);
        highest = std::max(highest, step.pitch);
        quietest = std::min(quietest, step.volume);
        loudest = std::max(loudest, step.volume);
    }
    EXPECT_GE(lowest, 0.96f - 1e-4f);
    EXPECT_LE(highest, 1.04f + 1e-4f);
    EXPECT_GT(highest - lowest, 0.05f) << "the steps spread over the range";
    EXPECT_GE(Db(quietest / 0.5), -2.0 - 1e-3);
    EXPECT_LE(Db(loudest / 0.5), 2.0 + 1e-3);
    EXPECT_GT(Db(loudest / quietest), 2.5);
    // One step to the next, the draw changes.
    EXPECT_NE(record->played[0].pitch, record->played[1].pitch);
}

TEST_F(MixerTest, EffectsStopAtOnce)
{
    AudioSource& source = Source("door", {0, 0, 0}, false);
    source.Play();
    Listen(0.3f);
    source.Stop();
    // Three frames are enough for an effect to end, where music takes far longer to fade.
    Listen(0.05f);
    EXPECT_LT(Measure(Listen(0.2f)).Both(), 1e-6);
}

TEST_F(MixerTest, TheLimiterKeepsLoudSourcesTogetherUnderFullScale)
{
    // Six sources of the 0.5 hum could add up to a peak of 3.0 before bus volumes, far over full
    // scale.
    for (int i = 0; i < 6; ++i)
    {
        AudioSource& source =
            Source("loud" + std::to_string(i), {0, 0, 0}, false, i % 2 ? "music" : "effects");
        source.volume = 1.0f;
        source.Play();
    }
    const Loudness heard = Measure(Listen(2.0f));
    // The lower bound shows that the limiter holds the sum near the ceiling instead of turning it
    // down too far.
    EXPECT_GT(heard.peak, 0.8);
    EXPECT_LE(heard.peak, Limiter::kCeiling + 1e-6);
}

TEST(LimiterTest, QuietSoundPassesUntouchedAndLoudIsHeldUnderTheCeiling)
{
    Limiter limiter(kRate);
    float left = 0.3f, right = -0.2f;
    limiter.Process(left, right);
    EXPECT_FLOAT_EQ(left, 0.3f);
    EXPECT_FLOAT_EQ(right, -0.2f);
    // The same limiter jumps from a quiet sample to ten times the level, and the very first loud
    // one already has to be held.
    left = 3.0f;
    right = -1.5f;
    limiter.Process(left, right);
    EXPECT_LE(std::abs(left), Limiter::kCeiling);
    // One gain for both channels keeps -1.5 / 3.0 = -0.5, so the sound does not shift to one side.
    EXPECT_NEAR(right / left, -0.5f, 1e-5f) << "both channels are turned down alike";
}

TEST(SpatialTest, DistanceGainFallsFromTheMinimumToTheMaximum)
{
    EXPECT_FLOAT_EQ(DistanceGain(0.0f, 1.0f, 20.0f), 1.0f);
    EXPECT_FLOAT_EQ(DistanceGain(1.0f, 1.0f, 20.0f), 1.0f);
    EXPECT_GT(DistanceGain(5.0f, 1.0f, 20.0f), DistanceGain(10.0f, 1.0f, 20.0f));
    EXPECT_FLOAT_EQ(DistanceGain(20.0f, 1.0f, 20.0f), 0.0f);
    // With the limits the wrong way round, 5 m lies beyond both and is silent.
    EXPECT_FLOAT_EQ(DistanceGain(5.0f, 3.0f, 2.0f), 0.0f) << "a maximum below the minimum";
}

TEST(ClipDecoderTest, ADamagedFileIsRefusedNamingIt)
{
    const auto file = std::filesystem::temp_directory_path() / "eh-damaged-clip.ogg";
    // The text begins with the marker of an Ogg page, so looking at the first four bytes is not
    // enough to refuse it.
    std::ofstream(file, std::ios::binary) << "OggS this is no vorbis stream";
    std::string error;
    EXPECT_FALSE(DecodeOgg(file, error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    std::filesystem::remove(file);
    EXPECT_FALSE(DecodeOgg(file, error)) << "a missing file";
}

TEST(ClipDecoderTest, ResamplingKeepsTheLengthInTime)
{
    // One second of stereo at 44100 frames a second, which has to become about 48000 frames.
    ClipSamples clip{2, 44100, std::vector<float>(44100 * 2, 0.5f)};
    const ClipSamples out = Resample(clip, 48000);
    EXPECT_EQ(out.channels, 2);
    EXPECT_NEAR(static_cast<double>(out.Frames()), 48000.0, 2.0);
    // A constant signal has to stay constant through the resampling; the odd index looks at the
    // right channel.
    EXPECT_FLOAT_EQ(out.samples[1001], 0.5f);
}

TEST_F(MixerTest, AnUnreadableClipFileIsLoggedAndSynthesised)
{
    SoundClipInfo broken;
    broken.name = "broken";
    broken.file = "/nonexistent/broken.ogg";
    broken.length = 1.0f;
    Audio().SetClip(broken);
    AudioSource& source = Source("broken", {0, 0, 0}, false, "effects", "broken");
    source.Play();
    // The unreadable file does not silence the source: a synthesised clip takes its place, and the
    // log names the path.
    EXPECT_GT(Measure(Listen(0.3f)).Both(), 0.01);
    const auto errors = Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("/nonexistent/broken.ogg"), std::string::npos) << errors.front();
}

} // namespace
