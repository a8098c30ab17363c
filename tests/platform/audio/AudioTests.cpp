#include "GameTypes.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Synth.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <cmath>

using namespace eh;
using namespace eh::test;

namespace
{

class AudioTest : public EngineFixture
{
protected:
    AudioTest()
    {
        RegisterAllTypes();
        SoundClipInfo door;
        // A name and a length are enough here, because the length decides how long the source
        // counts as playing.
        door.name = "door";
        door.length = 1.0f;
        Audio().SetClip(door);
    }

    AudioSystem& Audio() { return GetEngine().Audio(); }
    // Valid as long as the recording backend is in place; the tests here do not replace it.
    RecordingAudioBackend& Recorder() { return *Audio().Recorder(); }

    AudioSource& Source(const std::string& clip)
    {
        AudioSource& source = Spawn("DoorOpenSound").AddComponent<AudioSource>();
        source.clip = clip;
        return source;
    }
};

TEST_F(AudioTest, PlayRestartsTheClipFromTheBeginning)
{
    AudioSource& source = Source("door");
    source.Play();
    StepSeconds(0.6f);
    ASSERT_TRUE(source.IsPlaying());
    source.Play();
    StepSeconds(0.9f);
    EXPECT_TRUE(source.IsPlaying()); // 1.5 s after the first start, 0.9 s after the second
    StepSeconds(0.2f);
    EXPECT_FALSE(source.IsPlaying());
    ASSERT_EQ(Recorder().played.size(), 2u);
    EXPECT_EQ(Recorder().played[1].clip, "door");
    EXPECT_FALSE(Recorder().played[1].oneShot);
}

TEST_F(AudioTest, OneShotsPlayOverWhatPlays)
{
    AudioSource& source = Source("door");
    source.Play();
    StepSeconds(0.5f);
    // Entry 0 of the recorder's list is the Play above, so the one-shots are entries 1 and 2.
    source.PlayOneShot("step1");
    source.PlayOneShot("step2", 0.5f);
    ASSERT_EQ(Recorder().played.size(), 3u);
    EXPECT_TRUE(Recorder().played[1].oneShot);
    EXPECT_EQ(Recorder().played[2].clip, "step2");
    EXPECT_FLOAT_EQ(Recorder().played[2].volume, 0.5f);
    EXPECT_TRUE(Recorder().stopped.empty());
    EXPECT_TRUE(source.IsPlaying());
    StepSeconds(0.6f);
    EXPECT_FALSE(source.IsPlaying()); // the one-shots did not restart the main clip
}

TEST_F(AudioTest, IsPlayingLastsForTheClipLength)
{
    struct Case
    {
        const char* name;
        const char* clip;
        bool loop;
        float pitch;
        float stillPlayingAt, stoppedAt;
    };
    const Case cases[] = {
        {"door", "door", false, 1.0f, 0.95f, 1.05f},
        {"unknown clip", "unknown", false, 1.0f, 0.25f, 0.35f}, // the default short tone
        {"door at double pitch", "door", false, 2.0f, 0.45f, 0.55f},
        {"door looping", "door", true, 1.0f, 5.0f, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AudioSource& source = Source(c.clip);
        source.loop = c.loop;
        source.pitch = c.pitch;
        source.Play();
        StepSeconds(c.stillPlayingAt);
        EXPECT_TRUE(source.IsPlaying()) << c.clip << " pitch " << c.pitch;
        if (c.stoppedAt > 0.0f)
        {
            StepSeconds(c.stoppedAt - c.stillPlayingAt);
            EXPECT_FALSE(source.IsPlaying()) << c.clip << " pitch " << c.pitch;
        }
        source.Stop();
        EXPECT_FALSE(source.IsPlaying());
    }
}

TEST_F(AudioTest, EnablingDisablingAndMuting)
{
    AudioSource& source = Source("door");
    source.SetEnabled(false);
    // Play on a disabled source is dropped rather than kept for later; it is playOnAwake that
    // starts the source when it is enabled below.
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(Recorder().played.empty());

    source.playOnAwake = true;
    source.SetEnabled(true);
    EXPECT_TRUE(source.IsPlaying());

    source.mute = true;
    Step();
    // Muting takes away the volume, not the playing state.
    EXPECT_TRUE(source.IsPlaying());
    source.Object().SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(Recorder().stopped, std::vector<std::string>({"DoorOpenSound"}));

    // Pausing holds what plays.
    source.Object().SetActive(true);
    GetEngine().time.timeScale = 0.0f;
    StepSeconds(5.0f);
    // Five seconds of frames would outlast the one-second clip five times, but at time scale 0 no
    // game time passes.
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_FLOAT_EQ(Recorder().played.back().volume, 0.0f); // muted
}

TEST(SynthTest, ClipsHaveTheirLengthStayInRangeAndFadeAtTheEnds)
{
    for (const char* synth : {"tone", "noise", "chirp", "thud", "whistle"})
    {
        SoundClipInfo clip;
        clip.synth = synth;
        clip.length = 0.25f;
        clip.volume = 0.5f;
        const std::vector<float> samples = SynthesiseClip(clip, 8000);
        // 0.25 s at 8000 samples a second.
        ASSERT_EQ(samples.size(), 2000u) << synth;
        // The comparison finds the sample of largest size, which may be negative, hence the outer
        // abs.
        const float peak =
            std::abs(*std::max_element(samples.begin(), samples.end(),
                                       [](float a, float b) { return std::abs(a) < std::abs(b); }));
        EXPECT_LE(peak, 0.5f) << synth;
        EXPECT_GT(peak, 0.05f) << synth;
        // Starting and ending at exactly zero avoids a click.
        EXPECT_EQ(samples.front(), 0.0f) << synth;
        EXPECT_EQ(samples.back(), 0.0f) << synth;
        // The same clip gives the same samples each time, noise included.
        EXPECT_EQ(samples, SynthesiseClip(clip, 8000)) << synth;
    }
    SoundClipInfo silent;
    silent.length = 0.0f;
    EXPECT_TRUE(SynthesiseClip(silent, 8000).empty());
}

} // namespace
