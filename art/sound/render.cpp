// Renders every sound clip of the game into Ogg Vorbis files and a manifest of their lengths.
//
//     render OUTPUT_FOLDER SOUNDFONT STK_RAWWAVES
//
// Effects come from the Synthesis ToolKit's physical and stochastic models (struck bars, shakers,
// formant voices, resonators, reverbs); music and tonal effects are note lists played through
// FluidSynth with a General MIDI SoundFont. Every generator is seeded, so a run gives the same
// samples each time.
//
// Each clip is then mastered after its encode: encoded, decoded and measured (BS.1770 loudness,
// true peak), its gain set from that measure towards its kind's target, and encoded again, so
// the figures hold for what the game decodes. It prints one line of figures per clip.

#include "platform/audio/Loudness.h"

#include <fluidsynth.h>
#include <stk/BiQuad.h>
#include <stk/FreeVerb.h>
#include <stk/ModalBar.h>
#include <stk/Noise.h>
#include <stk/OnePole.h>
#include <stk/Shakers.h>
#include <stk/Stk.h>
#include <stk/VoicForm.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

// The formant voice also seeds the C generator from the clock while it plays. The library takes
// the clock from here, so every render of the voices is the same.
extern "C" time_t time(time_t* out)
{
    // Callers may use either the pointer or the return value, so both give 0. Code that seeds with
    // `srand(time(...))` in this process therefore gets the same seed on each run.
    if (out)
        *out = 0;
    return 0;
}

namespace
{

// Frames per second for STK, FluidSynth and the Vorbis encoder alike. Filter coefficients, note
// times and the lengths in the manifest all derive from it, so a different rate in one library
// would shift pitch or duration.
constexpr int kRate = 48000;
constexpr double kTau = 2.0 * std::numbers::pi;

/// Interleaved samples; mono effects, stereo music and room tone.
struct Sound
{
    // Must not be 0, since `Frames` divides by it. The size of `samples` is meant to be a multiple
    // of it.
    int channels = 1;
    std::vector<float> samples;

    // A frame is one sample for each channel: 96000 floats in a stereo sound are 48000 frames, or
    // one second.
    size_t Frames() const { return samples.size() / channels; }
    double Seconds() const { return static_cast<double>(Frames()) / kRate; }
};

// Rounds to the nearest frame, so 0.0003 s (14.4 frames) becomes 14. Times must not be negative,
// because the result is unsigned.
size_t FramesOf(double seconds)
{
    return static_cast<size_t>(std::lround(seconds * kRate));
}

// Most generators here build on this buffer. Its length is fixed when it is made, and what is
// mixed in later does not extend it.
Sound Silence(double seconds, int channels = 1)
{
    return Sound{channels, std::vector<float>(FramesOf(seconds) * channels, 0.0f)};
}

/// Adds `part` (mono or matching channels) into `into` from `at` seconds, scaled and panned
/// (-1 left .. 1 right; only for a mono part in a stereo sound).
void MixInto(Sound& into, const Sound& part, double at, double gain = 1.0, double pan = 0.0)
{
    // Position in frames, not in samples. The loop multiplies by the channel count when it
    // indexes.
    const size_t start = FramesOf(at);
    // Equal-power panning, scaled by the square root of 2 so that the centre has a gain of 1 on
    // both sides. At `pan` 0.8 the left gain is about 0.22 and the right about 1.40.
    const double left = std::cos((pan + 1.0) * std::numbers::pi / 4.0) * std::sqrt(2.0);
    const double right = std::sin((pan + 1.0) * std::numbers::pi / 4.0) * std::sqrt(2.0);
    // A part that reaches past the end of `into` is cut there without an error, so the caller has
    // to make the buffer long enough for the tails it wants to keep.
    for (size_t f = 0; f < part.Frames() && start + f < into.Frames(); ++f)
    {
        for (int c = 0; c < into.channels; ++c)
        {
            // A mono part supplies the same sample to both output channels, while a stereo part is
            // read channel by channel.
            const float value = part.samples[f * part.channels + (part.channels == 1 ? 0 : c)];
            // The pan gains apply only when a mono part goes into a stereo sound. In other cases
            // `pan` has no effect.
            const double side = into.channels == 2 && part.channels == 1 ? (c ? right : left) : 1.0;
            into.samples[(start + f) * into.channels + c] +=
                static_cast<float>(value * gain * side);
        }
    }
}

/// Short fades at both ends so a one-shot neither starts nor ends with a click.
void Declick(Sound& sound, double fadeIn = 0.002, double fadeOut = 0.01)
{
    // Both fades are limited to the length of the sound, so a very short clip is still handled.
    // The defaults give 96 frames of fade-in and 480 of fade-out.
    const size_t frames = sound.Frames();
    const size_t in = std::min(frames, FramesOf(fadeIn));
    const size_t out = std::min(frames, FramesOf(fadeOut));
    for (size_t f = 0; f < frames; ++f)
    {
        // Where the fades overlap, the smaller gain wins. The first frame gets 0 and so does the
        // last, because `frames - f - 1` is 0 there. A fade of zero frames never reaches its
        // division.
        double g = 1.0;
        if (f < in)
            g = static_cast<double>(f) / in;
        if (frames - f <= out)
            g = std::min(g, static_cast<double>(frames - f - 1) / out);
        for (int c = 0; c < sound.channels; ++c)
            sound.samples[f * sound.channels + c] *= static_cast<float>(g);
    }
}

/// Folds the last `overlap` seconds into the beginning with an equal-power cross-fade, so the
/// sound loops without a seam.
Sound Loop(Sound sound, double overlap)
{
    // `overlap` must not be longer than the sound, or the unsigned subtraction for `keep` wraps
    // round. The result is shorter by `overlap`, so callers render that much extra: 9 s with an
    // overlap of 1 s loops as 8 s.
    const size_t n = FramesOf(overlap);
    const size_t keep = sound.Frames() - n;
    for (size_t f = 0; f < n; ++f)
    {
        // At `f` = 0 the head has gain 0 and the tail gain 1, so the new first frame is the old
        // frame `keep`. That is the one which followed the last kept frame `keep - 1`, and so the
        // wrap is continuous.
        const double x = static_cast<double>(f) / n;
        const double in = std::sin(x * std::numbers::pi / 2.0);
        const double out = std::cos(x * std::numbers::pi / 2.0);
        for (int c = 0; c < sound.channels; ++c)
        {
            float& head = sound.samples[f * sound.channels + c];
            const float tail = sound.samples[(keep + f) * sound.channels + c];
            head = static_cast<float>(head * in + tail * out);
        }
    }
    // The tail now lives in the head. Leaving it at the end as well would play it twice.
    sound.samples.resize(keep * sound.channels);
    return sound;
}

/// A mono sound from a generator called once per sample with the time in seconds.
Sound Generate(double seconds, const std::function<double(double)>& sample)
{
    // Calls `sample` in time order, exactly once for each frame. The callers rely on this, as
    // their lambdas advance filters, noise and random gaps by one step per call. All calls finish
    // before the return, so capturing locals by reference works.
    Sound sound = Silence(seconds);
    for (size_t f = 0; f < sound.Frames(); ++f)
        sound.samples[f] = static_cast<float>(sample(static_cast<double>(f) / kRate));
    return sound;
}

/// A band-pass resonator (a two-pole resonance with its gain normalised).
stk::BiQuad Resonator(double frequency, double radius)
{
    // The closer `radius` is to 1, the narrower the band and the longer the ring. At 0.995 the
    // ringing falls to 1/e in about 200 samples, or 4 ms.
    stk::BiQuad filter;
    filter.setResonance(frequency, radius, true);
    return filter;
}

stk::OnePole LowPass(double cutoff)
{
    stk::OnePole filter;
    // The pole follows from the cutoff: 350 Hz gives exp(-0.0458), about 0.955. The cutoff has to
    // stay above 0 to keep the pole below 1.
    filter.setPole(std::exp(-kTau * cutoff / kRate)); // unity gain at 0 Hz
    return filter;
}

/// Runs every channel of `sound` through a chain of filter sections made by `make`. A loop's
/// filters first hear its tail, so its seam stays whole.
void FilterChain(Sound& sound, const std::function<std::vector<eh::Biquad>()>& make, bool loop)
{
    const size_t frames = sound.Frames();
    for (int c = 0; c < sound.channels; ++c)
    {
        std::vector<eh::Biquad> chain = make();
        auto run = [&](float in)
        {
            double x = in;
            for (eh::Biquad& section : chain)
                x = section.Process(x);
            return static_cast<float>(x);
        };
        if (loop)
        {
            for (size_t f = frames - std::min(frames, FramesOf(0.5)); f < frames; ++f)
                run(sound.samples[f * sound.channels + c]);
        }
        for (size_t f = 0; f < frames; ++f)
        {
            float& x = sound.samples[f * sound.channels + c];
            x = run(x);
        }
    }
}

/// A fourth-order low-pass: what a clip holds above `cornerHz` is no part of its design.
void BandLimit(Sound& sound, double cornerHz, bool loop = false)
{
    FilterChain(
        sound,
        [=]
        {
            return std::vector<eh::Biquad>{eh::Biquad::LowPass(cornerHz, 0.5412, kRate),
                                           eh::Biquad::LowPass(cornerHz, 1.3066, kRate)};
        },
        loop);
}

/// A second-order high-pass: rumble under `cornerHz` that only eats headroom goes.
void HighPassed(Sound& sound, double cornerHz, bool loop = false)
{
    FilterChain(
        sound,
        [=] { return std::vector<eh::Biquad>{eh::Biquad::HighPass(cornerHz, 0.7071, kRate)}; },
        loop);
}

/// A peaking boost of `gainDb` around `centreHz`, an octave or so wide.
void Presence(Sound& sound, double centreHz, double gainDb)
{
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w = kTau * centreHz / kRate;
    const double alpha = std::sin(w) / (2.0 * 0.9);
    const double a0 = 1.0 + alpha / a;
    FilterChain(
        sound,
        [=]
        {
            return std::vector<eh::Biquad>{
                eh::Biquad((1.0 + alpha * a) / a0, -2.0 * std::cos(w) / a0, (1.0 - alpha * a) / a0,
                           -2.0 * std::cos(w) / a0, (1.0 - alpha / a) / a0)};
        },
        false);
}

/// STK's noise sources seed the C generator from the clock when built without a seed (the formant
/// voice has some inside); seeding again after building one gives each clip its own sequence.
void Reseed(unsigned seed)
{
    // The C generator is one state for the whole process, so the latest seed counts for whatever
    // draws next. Call this after building the STK object and before its first tick.
    std::srand(seed);
}

/// A struck bar of the modal model: `preset` picks the material (3 and 5 wood, 8 a clump, 2 an
/// agogo's metal, 1 a vibraphone).
Sound Strike(int preset, double frequency, double hardness, double seconds, double amplitude = 1.0)
{
    // The model reads its strike sample from the raw wave folder, so `main` has to set that path
    // before the first strike.
    stk::ModalBar bar;
    // The preset brings its own stick hardness and strike position, so it has to come before the
    // two setters below, which replace them. Hardness and amplitude run from 0 to 1.
    bar.setPreset(preset);
    bar.setStickHardness(hardness);
    bar.setStrikePosition(0.4);
    bar.noteOn(frequency, amplitude);
    return Generate(seconds, [&](double) { return bar.tick(); });
}

/// Noise shaped by an exponential decay and a low-pass: the body of a knock, a thump, a footfall.
Sound Burst(unsigned seed, double seconds, double decay, double cutoff, double attack = 0.003)
{
    // The noise restarts from `seed`, so two bursts with the same arguments are identical. Layers
    // that should sound independent need different seeds.
    stk::Noise noise(seed);
    stk::OnePole filter = LowPass(cutoff);
    return Generate(seconds,
                    [&](double t)
                    {
                        // A linear rise over `attack` seconds, then held at 1 and multiplied by
                        // the decay. With a `decay` of 45 the level falls to 1/e in 22 ms and is
                        // close to 0.0001 after 0.2 s.
                        const double envelope = std::min(1.0, t / attack) * std::exp(-t * decay);
                        return filter.tick(noise.tick()) * envelope;
                    });
}

/// A shaker model of the PhISEM family shaken `energy` times a second for `seconds`.
Sound Shake(int type, double seconds, double rate, double energy, unsigned seed)
{
    stk::Shakers shaker(type);
    Reseed(seed); // the shaker models draw from rand()
    // The times of the shakes come from this separate generator, so they do not depend on how many
    // numbers the model draws for its sound.
    std::mt19937 random(seed);
    // `rate` is the mean number of shakes a second, and `energy` is the strength given to each
    // one. A rate of 25 makes gaps of 0.04 s on average, irregular like a real hand or a bubble
    // stream.
    std::exponential_distribution<double> gap(rate);
    // Zero makes the first shake fall on the first sample, so the sound does not begin with a
    // random pause.
    double next = 0.0;
    return Generate(seconds,
                    [&](double t)
                    {
                        if (t >= next)
                        {
                            shaker.noteOn(type, energy);
                            next = t + gap(random);
                        }
                        return shaker.tick();
                    });
}

/// Stick-slip friction: an irregular train of impulses, its rate following `rate(t)`, ringing a
/// bank of wooden resonances. It is how a hinge or a floorboard creaks.
Sound Creak(double seconds, unsigned seed, const std::function<double(double)>& rate,
            std::vector<double> modes)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(0.75, 1.25);
    // One resonator for each entry of `modes`, all fed with the same impulses and summed.
    std::vector<stk::BiQuad> bank;
    for (double m : modes)
        bank.push_back(Resonator(m, 0.995));
    double next = 0.0;
    return Generate(seconds,
                    [&](double t)
                    {
                        double impulse = 0.0;
                        if (t >= next)
                        {
                            impulse = jitter(random);
                            // The interval is a random factor divided by the current rate: at 100
                            // a second the impulses lie 7.5 to 12.5 ms apart. The floor of 5
                            // avoids a division by zero or a negative rate, and keeps any gap to
                            // 0.25 s at most.
                            next = t + jitter(random) / std::max(5.0, rate(t));
                        }
                        // The filters tick on each sample, mostly with an input of 0, because they
                        // ring on between the impulses.
                        double out = 0.0;
                        for (auto& filter : bank)
                            out += filter.tick(impulse);
                        // Rises over 50 ms and falls over the last 100 ms, so the resonators do
                        // not stop abruptly at the end.
                        const double envelope = std::min({1.0, t / 0.05, (seconds - t) / 0.1});
                        return out * envelope;
                    });
}

Sound Reverb(const Sound& dry, double room, double mix, double tail)
{
    // A new reverb for each call, so no tail of an earlier effect leaks into this one.
    stk::FreeVerb verb;
    verb.setRoomSize(room);
    verb.setDamping(0.5);
    verb.setEffectMix(mix);
    // The result is always stereo and `tail` seconds longer than the input. Callers that want a
    // mono effect pass it through `ToMono`.
    Sound wet = Silence(dry.Seconds() + tail, 2);
    for (size_t f = 0; f < wet.Frames(); ++f)
    {
        // After the dry sound ends the reverb is fed zeros, which lets it ring out through the
        // tail.
        const double in = f < dry.Frames() ? dry.samples[f * dry.channels] : 0.0;
        // For a mono input `channels - 1` is 0, so both sides receive the same sample. For stereo
        // it selects the right one.
        const double inRight =
            f < dry.Frames() ? dry.samples[f * dry.channels + dry.channels - 1] : 0.0;
        verb.tick(in, inRight);
        wet.samples[f * 2] = static_cast<float>(verb.lastOut(0));
        wet.samples[f * 2 + 1] = static_cast<float>(verb.lastOut(1));
    }
    return wet;
}

Sound ToMono(const Sound& sound)
{
    if (sound.channels == 1)
        return sound;
    Sound mono = Silence(sound.Seconds());
    // The average cannot exceed the louder of the two channels. Anything not mono is read as two
    // interleaved channels.
    for (size_t f = 0; f < mono.Frames(); ++f)
        mono.samples[f] = 0.5f * (sound.samples[f * 2] + sound.samples[f * 2 + 1]);
    return mono;
}

// ---------------------------------------------------------------------------------------------
// Notes through FluidSynth

struct Note
{
    // Counted from the start of the piece. `Play` never starts a note whose time lies beyond the
    // rendered length.
    double at;     ///< seconds
    double length; ///< seconds
    int channel;
    // MIDI key number, where 60 is middle C and 12 steps make an octave.
    int key;
    int velocity;
};

struct Part
{
    // Counted from 0, which makes 9 the General MIDI percussion channel. There the key picks a
    // drum instead of a pitch.
    int channel;
    int program; ///< General MIDI program, 0-based
    // Sent as controllers 7 (volume, below) and 91 (reverb send) along with this program before
    // the first note.
    int volume = 100;
    int reverb = 40;
};

class Synth
{
public:
    // Loads the SoundFont once for the whole run. A failure is thrown as an exception, which
    // `main` reports.
    explicit Synth(const std::string& soundFont)
    {
        settings_ = new_fluid_settings();
        // The synthesiser takes its sample rate when it is created, so the settings have to be
        // filled in before `new_fluid_synth`.
        fluid_settings_setnum(settings_, "synth.sample-rate", kRate);
        fluid_settings_setint(settings_, "synth.reverb.active", 1);
        fluid_settings_setint(settings_, "synth.chorus.active", 0);
        fluid_settings_setint(settings_, "synth.cpu-cores", 1);
        synth_ = new_fluid_synth(settings_);
        // The last argument makes the channels select their programs anew from the loaded font.
        if (fluid_synth_sfload(synth_, soundFont.c_str(), 1) == FLUID_FAILED)
            throw std::runtime_error("cannot load the SoundFont " + soundFont);
    }
    ~Synth()
    {
        // The synthesiser still refers to its settings, so it has to go first.
        delete_fluid_synth(synth_);
        delete_fluid_settings(settings_);
    }

    /// Plays the notes from a fresh synthesiser state and returns `seconds` of stereo.
    Sound Play(const std::vector<Part>& parts, std::vector<Note> notes, double seconds,
               const std::function<int(double)>& bend = {})
    {
        // One synthesiser serves all the pieces. The reset drops sounding notes, bends and
        // controllers of the previous one, and the programs and volumes must therefore be set
        // after it.
        fluid_synth_system_reset(synth_);
        for (const Part& part : parts)
        {
            fluid_synth_program_change(synth_, part.channel, part.program);
            fluid_synth_cc(synth_, part.channel, 7, part.volume);
            fluid_synth_cc(synth_, part.channel, 91, part.reverb);
        }
        // Each note becomes two events, a start and an end, so that the render loop needs just one
        // pass over a list sorted by time.
        struct Event
        {
            double at;
            bool on;
            Note note;
        };
        std::vector<Event> events;
        for (const Note& n : notes)
        {
            events.push_back({n.at, true, n});
            events.push_back({n.at + n.length, false, n});
        }
        // Stable, so events at the same time keep the order in which they were added. A note that
        // ends when the next one on the same key begins is released first, and the new note is not
        // cut off.
        std::stable_sort(events.begin(), events.end(),
                         [](const Event& a, const Event& b) { return a.at < b.at; });
        Sound out = Silence(seconds, 2);
        // Events and bends take effect at block boundaries, 64 frames or 1.3 ms apart. A note at
        // 0.75 s (frame 36000) starts with the block at frame 36032, a delay too short to hear.
        constexpr size_t kBlock = 64;
        size_t next = 0;
        std::vector<float> left(kBlock), right(kBlock);
        for (size_t f = 0; f < out.Frames(); f += kBlock)
        {
            const double t = static_cast<double>(f) / kRate;
            // Sends everything due by the start of this block. `next` only moves forward, so no
            // event is sent twice, and several can fall in one block, as the notes of a chord do.
            for (; next < events.size() && events[next].at <= t; ++next)
            {
                const Note& n = events[next].note;
                if (events[next].on)
                    fluid_synth_noteon(synth_, n.channel, n.key, n.velocity);
                else
                    fluid_synth_noteoff(synth_, n.channel, n.key);
            }
            // The same bend goes to the channel of each part, renewed for each block. 8192 is the
            // centre, meaning no bend.
            if (bend)
            {
                for (const Part& part : parts)
                    fluid_synth_pitch_bend(synth_, part.channel, bend(t));
            }
            // The last block may be shorter than 64 frames, so the copy below stays inside `out`.
            const size_t count = std::min(kBlock, out.Frames() - f);
            // Left and right are written into two separate arrays (offset 0, step 1) and
            // interleaved afterwards.
            fluid_synth_write_float(synth_, static_cast<int>(count), left.data(), 0, 1,
                                    right.data(), 0, 1);
            for (size_t i = 0; i < count; ++i)
            {
                out.samples[(f + i) * 2] = left[i];
                out.samples[(f + i) * 2 + 1] = right[i];
            }
        }
        return out;
    }

private:
    fluid_settings_t* settings_;
    fluid_synth_t* synth_;
};

// ---------------------------------------------------------------------------------------------
// The effects

enum class Floor
{
    // The order has to match the names in `main`, which casts an index to this type. The value
    // also enters the random seed of `Footstep`.
    Wood,
    Tile,
    Carpet
};

/// One footfall: heel then toe, each a thump of the sole with the floor's own answer. Every
/// surface draws its own noise, so wood and carpet share nothing but the walker.
Sound Footstep(Floor floor, unsigned variant, double weight = 1.0)
{
    const unsigned surface = static_cast<unsigned>(floor);
    std::mt19937 random(100 + variant * 7 + surface * 31);
    std::uniform_real_distribution<double> vary(0.9, 1.1);
    Sound step = Silence(0.45);
    const double toe = 0.06 * vary(random);
    for (int contact = 0; contact < 2; ++contact)
    {
        const double at = contact ? toe : 0.0;
        const double gain = (contact ? 0.55 : 1.0) * weight;
        const unsigned seed = 1000 * (surface + 1) + variant * 3 + contact;
        switch (floor)
        {
        case Floor::Wood:
            // The sole's thump, the board's knock and its hollow ring under it.
            MixInto(step, Burst(seed, 0.2, 45.0, 350.0 * vary(random)), at, 1.4 * gain);
            MixInto(step, Strike(3, 190.0 * vary(random), 0.35, 0.3, 0.8), at, 0.35 * gain);
            MixInto(step, Strike(3, 480.0 * vary(random), 0.7, 0.18, 0.8), at, 0.3 * gain);
            MixInto(step, Burst(seed + 5, 0.05, 80.0, 2500.0, 0.002), at, 0.12 * gain);
            break;
        case Floor::Tile:
            MixInto(step, Burst(seed, 0.12, 70.0, 4500.0 * vary(random), 0.001), at, 0.5 * gain);
            MixInto(step, Burst(seed + 9, 0.15, 50.0, 300.0), at, 0.9 * gain);
            MixInto(step, Strike(8, 900.0 * vary(random), 0.9, 0.12, 0.6), at, 0.25 * gain);
            break;
        case Floor::Carpet:
            // A soft thud and the pile brushed by the sole, which is what a small speaker hears.
            MixInto(step, Burst(seed, 0.25, 25.0, 220.0 * vary(random), 0.012), at, 1.6 * gain);
            MixInto(step, Burst(seed + 9, 0.2, 30.0, 1800.0, 0.02), at, 0.35 * gain);
            MixInto(step, Shake(6, 0.12, 60.0, 0.3, seed + 11), at, 0.25 * gain);
            break;
        }
    }
    if (floor == Floor::Tile)
        step = ToMono(Reverb(step, 0.35, 0.18, 0.25));
    HighPassed(step, 50.0);
    return step;
}

/// A hinge opening: a creak that rises and falls, ending in a soft knock.
Sound HingeCreak(double seconds, double low, double high, unsigned seed, double size)
{
    // Impulses a second over the course of the opening: half a sine from `low` towards `high` and
    // back, made uneven by a factor between 0.4 and 1. For 25 to 140 over 1.3 s, the middle has
    // about 91.
    auto rate = [=](double t)
    {
        const double x = t / seconds;
        return low +
               (high - low) * std::sin(x * std::numbers::pi) * (0.7 + 0.3 * std::sin(9.0 * t));
    };
    // A smaller `size` raises the first three resonances, so 0.6 turns 420 Hz into 700 Hz. The
    // highest one stays fixed.
    Sound creak = Creak(seconds, seed, rate, {420.0 / size, 1150.0 / size, 2300.0 / size, 3400.0});
    // The knock lasts 0.3 s and ends together with the creak, so `seconds` must be at least 0.3.
    MixInto(creak, Strike(3, 140.0 / size, 0.5, 0.3), seconds - 0.3, 0.3);
    return creak;
}

Sound Slam(double size, unsigned seed)
{
    // Three layers: a noise thump, a low wooden bar and a light click 12 ms later. `size` divides
    // the cutoff and the bar's pitch, so a `size` of 0.6 moves them from 260 and 95 Hz to about
    // 433 and 158 Hz.
    Sound slam = Silence(0.9);
    MixInto(slam, Burst(seed, 0.5, 14.0, 260.0 / size, 0.002), 0.0, 2.0);
    MixInto(slam, Strike(5, 95.0 / size, 0.9, 0.8), 0.0, 0.7);
    MixInto(slam, Strike(8, 700.0, 0.8, 0.1), 0.012, 0.2); // the latch catching
    // The reverb adds 0.6 s, which makes the slam 1.5 s long.
    return ToMono(Reverb(slam, 0.6, 0.25, 0.6));
}

Sound LockClick()
{
    Sound click = Silence(0.3);
    MixInto(click, Strike(2, 2400.0, 1.0, 0.08), 0.0, 0.5);
    MixInto(click, Burst(11, 0.05, 120.0, 6000.0, 0.0005), 0.0, 0.4);
    MixInto(click, Strike(8, 1600.0, 1.0, 0.12), 0.09, 0.8);
    MixInto(click, Burst(12, 0.08, 60.0, 900.0), 0.09, 0.6);
    BandLimit(click, 12000.0);
    return click;
}

/// A key slid into the lock, then turned: scrape, two tumbler clicks and the bolt.
Sound KeyTurn()
{
    Sound key = Silence(0.8);
    stk::Noise noise(21);
    stk::BiQuad scrape = Resonator(3200.0, 0.97);
    MixInto(key,
            Generate(0.22, [&](double t)
                     { return scrape.tick(noise.tick()) * std::sin(t / 0.22 * std::numbers::pi); }),
            0.0, 0.25);
    MixInto(key, Strike(2, 2900.0, 1.0, 0.07), 0.3, 0.35);
    MixInto(key, Strike(2, 3300.0, 1.0, 0.07), 0.38, 0.3);
    MixInto(key, Strike(8, 600.0, 1.0, 0.2), 0.55, 0.9);
    MixInto(key, Burst(22, 0.1, 50.0, 700.0), 0.55, 0.6);
    MixInto(key, Strike(8, 1400.0, 1.0, 0.1), 0.3, 0.4); // the tumblers' wooden door answering
    BandLimit(key, 12000.0); // the agogo's upper modes lie far above any speaker
    return key;
}

/// A safe's combination dial spun: a ratchet of small clicks slowing to a stop.
Sound SafeDial()
{
    Sound dial = Silence(1.4);
    double at = 0.0;
    for (int i = 0; i < 16; ++i)
    {
        // Neighbouring clicks alternate between 2100 and 2400 Hz, so the ratchet does not sound
        // like one sample repeated.
        MixInto(dial, Strike(8, 2100.0 + (i % 2) * 300.0, 0.95, 0.05), at, 0.4);
        // The first gap is 45 ms and each following one is 6 ms longer, which is heard as the dial
        // losing speed.
        at += 0.045 + i * 0.006;
    }
    MixInto(dial, Strike(2, 1800.0, 1.0, 0.15), at + 0.05, 0.6);
    return dial;
}

Sound DrawerSlide()
{
    Sound drawer = Silence(0.9);
    stk::Noise noise(31);
    stk::OnePole rumble = LowPass(500.0);
    stk::BiQuad body = Resonator(240.0, 0.98);
    MixInto(drawer,
            Generate(0.6,
                     [&](double t)
                     {
                         // Swings between 0.2 and 1 at 37 Hz, giving the slide the roughness of
                         // wood on wood.
                         const double grain = 0.6 + 0.4 * std::sin(kTau * 37.0 * t);
                         // The body resonance is fed with the already filtered noise, so `n` is
                         // drawn once and used twice.
                         const double n = rumble.tick(noise.tick());
                         return (n + 0.3 * body.tick(n)) * grain *
                                std::sin(t / 0.6 * std::numbers::pi);
                     }),
            0.0, 2.5);
    MixInto(drawer, Shake(6, 0.6, 25.0, 0.6, 32), 0.0, 0.3);
    // The drawer hits its stop at 0.6 s, just as the sliding noise has faded to nothing.
    MixInto(drawer, Burst(33, 0.3, 30.0, 300.0), 0.6, 1.2);
    MixInto(drawer, Strike(3, 160.0, 0.6, 0.3), 0.6, 0.3);
    return drawer;
}

/// Paper lifted, flipped and laid down: a swish of bright noise and a crinkle.
Sound PageTurn(unsigned seed)
{
    Sound page = Silence(0.5);
    stk::Noise noise(seed);
    stk::BiQuad air = Resonator(4200.0, 0.7);
    // The cube narrows the half sine into a quick swish: a quarter of the way through, the gain is
    // about 0.35 instead of 0.71.
    MixInto(page,
            Generate(0.4,
                     [&](double t)
                     {
                         const double swish = std::pow(std::sin(t / 0.4 * std::numbers::pi), 3.0);
                         return air.tick(noise.tick()) * swish;
                     }),
            0.02, 0.6);
    // Shaken with the next seed. The swish is complete by now, so reseeding the shared C generator
    // here does not disturb it.
    MixInto(page, Shake(9, 0.35, 18.0, 0.3, seed + 1), 0.0, 0.25);
    return page;
}

Sound GlassBreak()
{
    Sound glass = Silence(1.6);
    MixInto(glass, Burst(41, 0.3, 25.0, 8000.0, 0.0005), 0.0, 1.0);
    MixInto(glass, Burst(42, 0.2, 30.0, 400.0), 0.0, 0.8);
    std::mt19937 random(43);
    std::uniform_real_distribution<double> pitch(1500.0, 4500.0);
    std::exponential_distribution<double> gap(30.0);
    double at = 0.0;
    for (int shard = 0; shard < 40 && at < 1.1; ++shard)
    {
        const double gain = 0.5 * std::exp(-at * 2.5);
        MixInto(glass, Strike(1, pitch(random), 1.0, 0.25), at, gain);
        at += gap(random) * (1.0 + at * 3.0);
    }
    MixInto(glass, Shake(5, 1.0, 12.0, 0.4, 44), 0.05, 0.3);
    Sound heard = ToMono(Reverb(glass, 0.5, 0.2, 0.3));
    BandLimit(heard, 12000.0); // the bars' highest modes fold over above the band
    return heard;
}

/// The aquarium: the pump's hum and a stream of bubbles breaking at the surface.
Sound Aquarium(double seconds)
{
    // One second longer than asked, which `Loop` then folds into the beginning.
    Sound water = Shake(21, seconds + 1.0, 9.0, 0.5, 51);
    // Built after `Shake` has returned, as both use the same C generator and the later seed
    // replaces the earlier one.
    stk::Noise noise(52);
    stk::OnePole hum = LowPass(140.0);
    MixInto(water,
            Generate(seconds + 1.0, [&](double t)
                     { return hum.tick(noise.tick()) * 0.4 + 0.02 * std::sin(kTau * 100.0 * t); }),
            0.0, 1.0);
    return Loop(water, 1.0);
}

Sound Splash()
{
    Sound splash = Silence(1.2);
    stk::Noise noise(61);
    stk::OnePole filter = LowPass(2000.0);
    MixInto(splash,
            Generate(0.6,
                     [&](double t)
                     {
                         // The cutoff sinks from 3000 Hz to 600 Hz over the 0.6 s, as if the water
                         // closed over the splash. It is set on each sample and so replaces the
                         // value from the construction. A part much longer than this would take
                         // the cutoff below zero.
                         filter.setPole(std::exp(-kTau * (3000.0 - 4000.0 * t) / kRate));
                         return filter.tick(noise.tick()) * std::exp(-t * 6.0);
                     }),
            0.0, 3.0);
    MixInto(splash, Shake(21, 1.1, 20.0, 0.8, 62), 0.05, 0.8);
    return splash;
}

/// The fire: a low roar of burning gas, with crackling sticks and sparks popping in it.
Sound Fire(double seconds)
{
    // The extra second is used up by `Loop` at the end.
    const double total = seconds + 1.0;
    stk::Noise noise(71);
    stk::OnePole roar = LowPass(180.0);
    stk::OnePole slow = LowPass(2.0);
    // This source and `noise` draw in turn from the one C generator, so the order of their ticks
    // is part of the result. Swapping them changes the samples.
    stk::Noise flicker(72);
    Sound fire = Generate(total,
                          [&](double)
                          {
                              // Very slow noise moves the loudness of the roar. The absolute value
                              // and the 0.6 keep it from ever dying away or turning negative.
                              const double breath = 0.6 + 3.0 * std::abs(slow.tick(flicker.tick()));
                              return roar.tick(noise.tick()) * breath;
                          });
    std::mt19937 random(73);
    // Seven crackles a second on average, at irregular distances.
    std::exponential_distribution<double> gap(7.0);
    std::uniform_real_distribution<double> pitch(900.0, 3200.0), loud(0.1, 0.6);
    // Stops 0.2 s before the end, so the short pops are not cut off at the edge of the buffer.
    for (double at = gap(random); at < total - 0.2; at += gap(random))
    {
        // The seed comes from the time in milliseconds, so pops at different moments get different
        // noise. The added 1 keeps it above 0.
        MixInto(fire,
                Burst(1 + static_cast<unsigned>(at * 1000), 0.03, 200.0, pitch(random), 0.0003), at,
                loud(random));
        // The draw is uniform from 0.1 to 0.6, so it passes 0.5 one time in five. About every
        // fifth pop gets a woody snap on top.
        if (loud(random) > 0.5)
            MixInto(fire, Strike(8, pitch(random), 1.0, 0.06), at, 0.2);
    }
    MixInto(fire, Shake(8, total, 4.0, 0.25, 74), 0.0, 0.3);
    return Loop(fire, 1.0);
}

/// A wall clock: tick and tock a second apart.
Sound ClockTick()
{
    // Exactly two seconds with strokes at 0 and 1 s, so the loop goes on ticking evenly across the
    // wrap. The second stroke is lower in pitch, which tells tock from tick.
    Sound clock = Silence(2.0);
    MixInto(clock, Strike(8, 3100.0, 1.0, 0.1), 0.0, 1.0);
    MixInto(clock, Strike(3, 1500.0, 1.0, 0.12), 0.0, 0.3);
    MixInto(clock, Strike(8, 2600.0, 1.0, 0.1), 1.0, 0.9);
    MixInto(clock, Strike(3, 1300.0, 1.0, 0.12), 1.0, 0.3);
    return clock;
}

/// A ceiling fan: the motor's mains hum, the blades chopping the air and a faint rattle.
Sound FanHum(double seconds)
{
    stk::Noise noise(81);
    stk::OnePole air = LowPass(700.0);
    Sound fan = Generate(seconds,
                         [&](double t)
                         {
                             // A 100 Hz hum with two weaker harmonics. With a whole number of
                             // `seconds`, these tones and the 4 Hz chop complete full cycles and
                             // meet their own beginning when the clip repeats.
                             const double motor = 0.25 * std::sin(kTau * 100.0 * t) +
                                                  0.1 * std::sin(kTau * 200.0 * t) +
                                                  0.04 * std::sin(kTau * 300.0 * t);
                             const double chop = 0.7 + 0.3 * std::sin(kTau * 4.0 * t);
                             return motor * 0.3 + air.tick(noise.tick()) * chop * 1.5;
                         });
    return fan;
}

/// A breath of the creature: an unvoiced exhale or inhale through its throat.
Sound Breath(double seconds, bool inhale, double pitch)
{
    stk::VoicForm voice;
    // Seeded from the pitch, 95 Hz giving 950, so breaths at different pitches get different
    // noise. It has to follow the construction of the voice.
    Reseed(static_cast<unsigned>(pitch * 10));
    // Choosing a phoneme also sets the voiced and unvoiced levels, so the calls below must come
    // after it. They leave little tone and mostly air.
    voice.setPhoneme(inhale ? "hee" : "hah");
    voice.setFrequency(pitch);
    voice.setVoiced(0.08);
    voice.setUnVoiced(0.35);
    voice.noteOn(pitch, 0.5);
    return Generate(seconds,
                    [&](double t)
                    {
                        // `t` stays below `seconds`, so the sine is never negative and the
                        // fractional power is defined. The breath starts and ends in silence.
                        const double envelope =
                            std::pow(std::sin(t / seconds * std::numbers::pi), 1.5);
                        return voice.tick() * envelope;
                    });
}

/// A guttural growl: a low voiced formant with a rough, shaking pitch.
Sound Growl(double seconds, double pitch, unsigned seed)
{
    stk::VoicForm voice;
    Reseed(seed);
    voice.setPhoneme("aww");
    voice.setVoiced(0.9);
    voice.setUnVoiced(0.15);
    voice.noteOn(pitch, 0.9);
    std::mt19937 random(seed);
    std::normal_distribution<double> shake(0.0, 1.0);
    stk::OnePole wobble = LowPass(20.0);
    return Generate(seconds,
                    [&](double t)
                    {
                        // Normal random numbers smoothed to about 20 Hz make the pitch tremble
                        // instead of hiss. The `max` below keeps the trembling from taking it
                        // under half its value.
                        const double roughness = 1.0 + 0.25 * wobble.tick(shake(random)) * 6.0;
                        // The pitch is set anew on each sample and also sinks by 15 per cent in
                        // the course of the growl.
                        voice.setFrequency(pitch * std::max(0.5, roughness) *
                                           (1.0 - 0.15 * t / seconds));
                        // Beats the loudness between 0.2 and 1 at 27 Hz, a flutter heard as
                        // roughness in the throat.
                        const double rattle = 0.6 + 0.4 * std::sin(kTau * 27.0 * t);
                        const double envelope = std::min({1.0, t / 0.12, (seconds - t) / 0.3});
                        // The `tanh` overdrives the voice and keeps it between -1 and 1 whatever
                        // the formants add up to.
                        return std::tanh(3.0 * voice.tick()) * rattle * envelope;
                    });
}

/// The creature's breathing loop, a growl among the breaths.
Sound CreatureBreathing()
{
    // The last breath ends exactly at 7 s, and each part fades in and out by itself. The clip can
    // therefore repeat without going through `Loop`.
    Sound loop = Silence(7.0);
    MixInto(loop, Breath(1.3, true, 95.0), 0.0, 1.0);
    MixInto(loop, Breath(1.6, false, 80.0), 1.4, 1.2);
    MixInto(loop, Growl(1.4, 70.0, 91), 3.2, 0.6);
    MixInto(loop, Breath(1.2, true, 100.0), 4.8, 1.0);
    MixInto(loop, Breath(1.0, false, 85.0), 6.0, 1.2);
    return loop;
}

/// A scream: two throats on an open vowel, the pitch leaping up, wavering and breaking down,
/// pushed into distortion and thrown into the room.
Sound Scream()
{
    const double seconds = 1.7;
    Sound scream = Silence(seconds);
    const char* vowels[] = {"aaa", "ahh"};
    // The throat's amplitude shakes as a real scream's does, not as a steady oscillator's: one
    // ragged curve for both voices, so they tear together.
    std::vector<double> shake(FramesOf(seconds));
    {
        std::mt19937 random(401);
        std::normal_distribution<double> noise(0.0, 1.0);
        stk::OnePole jitter = LowPass(60.0);
        for (double& g : shake)
            g = std::clamp(1.0 + 7.0 * jitter.tick(noise(random)), 0.2, 1.8);
    }
    for (int throat = 0; throat < 2; ++throat)
    {
        stk::VoicForm voice;
        Reseed(301 + throat);
        voice.setPhoneme(vowels[throat]);
        voice.setVoiced(1.0);
        voice.setUnVoiced(0.25);
        voice.noteOn(600.0, 1.0);
        const double detune = throat ? 1.013 : 1.0;
        size_t frame = 0;
        MixInto(
            scream,
            Generate(seconds,
                     [&](double t)
                     {
                         const double contour = t < 0.15  ? 420.0 + 2400.0 * t
                                                : t < 1.1 ? 780.0 + 40.0 * std::sin(kTau * 1.3 * t)
                                                          : 780.0 - 500.0 * (t - 1.1);
                         const double vibrato = 1.0 + 0.03 * std::sin(kTau * 7.5 * t);
                         voice.setFrequency(contour * vibrato * detune);
                         const double envelope = std::min({1.0, t / 0.04, (seconds - t) / 0.45});
                         return std::tanh(2.5 * voice.tick()) * envelope * shake[frame++];
                     }),
            0.0, throat ? 0.7 : 1.0);
    }
    Sound heard = ToMono(Reverb(scream, 0.7, 0.25, 0.6));
    Presence(heard, 3000.0, 7.0); // the ear's most sensitive octave, where a scream tears
    return heard;
}

/// A heartbeat, lub-dub, at `bpm`.
Sound Heartbeat(double bpm, int beats)
{
    const double period = 60.0 / bpm;
    Sound heart = Silence(period * beats);
    // The thump (a low end for headphones, driven into harmonics), the chest's body around a
    // few hundred hertz and the valve's soft tick, which are what a phone's speaker plays.
    auto thump = [](double frequency, unsigned seed, double bodyHz)
    {
        Sound beat =
            Generate(0.25,
                     [=](double t)
                     {
                         return 0.6 * std::tanh(2.5 * std::sin(kTau * frequency * t * (1.0 - t))) *
                                std::exp(-t * 18.0);
                     });
        MixInto(beat, Burst(seed, 0.2, 30.0, 120.0), 0.0, 0.5);
        stk::Noise noise(seed + 50);
        stk::BiQuad body = Resonator(bodyHz, 0.99);
        MixInto(beat,
                Generate(0.15,
                         [&](double t) {
                             return body.tick(noise.tick()) * std::min(1.0, t / 0.006) *
                                    std::exp(-t * 30.0);
                         }),
                0.0, 5.0);
        MixInto(beat, Strike(8, bodyHz * 3.1, 0.6, 0.05), 0.004, 0.3);
        return beat;
    };
    for (int b = 0; b < beats; ++b)
    {
        MixInto(heart, thump(55.0, 101 + b, 640.0), b * period, 1.0);
        MixInto(heart, thump(48.0, 111 + b, 540.0), b * period + 0.26 * period, 0.7);
    }
    return heart;
}

/// A chair dragged a little on the floor, its joints complaining.
Sound ChairScrape()
{
    // The impulses quicken from 60 to 160 a second over the half second, as if the chair gathered
    // speed.
    Sound chair =
        Creak(0.5, 121, [](double t) { return 60.0 + 200.0 * t; }, {300.0, 700.0, 1800.0});
    MixInto(chair, Burst(122, 0.2, 25.0, 300.0), 0.45, 0.8);
    MixInto(chair, Strike(3, 200.0, 0.5, 0.3), 0.45, 0.4);
    return chair;
}

Sound Hiss(double seconds, unsigned seed)
{
    stk::Noise noise(seed);
    stk::OnePole body = LowPass(6000.0);
    return Generate(seconds,
                    [&](double t)
                    {
                        // A quick onset, a slow loss of pressure down to 70 per cent, and a
                        // release over the last 0.2 s.
                        const double envelope = std::min({1.0, t / 0.03, (seconds - t) / 0.2}) *
                                                (1.0 - 0.3 * t / seconds);
                        const double n = noise.tick();
                        // Subtracting the low-passed noise from the same noise leaves the part
                        // above about 6 kHz. `n` is held in a variable because both terms must use
                        // the same sample.
                        return (n - body.tick(n)) * envelope;
                    });
}

Sound Whoosh()
{
    stk::Noise noise(131);
    stk::BiQuad band;
    const double seconds = 0.5;
    return Generate(seconds,
                    [&](double t)
                    {
                        // The centre sweeps from 400 to 2900 Hz. The filter keeps its state when
                        // it is retuned, so the sweep is smooth, and the normalised gain keeps its
                        // level even.
                        band.setResonance(400.0 + 2500.0 * t / seconds, 0.9, true);
                        return band.tick(noise.tick()) *
                               std::pow(std::sin(t / seconds * std::numbers::pi), 2.0);
                    });
}

/// An alarm bell: a hammer beating a steel gong eighteen times a second. Each blow is a hard
/// click and the gong's partials starting afresh over what still rings, so the strike leads and
/// the ring follows, inside the band a phone plays.
Sound AlarmBell()
{
    constexpr double kBell = 880.0;
    const double partials[][3] = {// ratio, level, decay (1/s)
                                  {1.0, 1.0, 4.0},  {2.32, 0.6, 6.0},  {2.91, 0.45, 7.0},
                                  {4.05, 0.3, 9.0}, {5.43, 0.2, 12.0}, {6.8, 0.12, 16.0}};
    const double blows = 18.0;
    Sound bell = Silence(2.0);
    std::mt19937 random(231);
    std::uniform_real_distribution<double> force(0.85, 1.0);
    for (int i = 0; i < static_cast<int>(2.0 * blows); ++i)
    {
        const double hit = force(random);
        Sound ring =
            Generate(0.8,
                     [&](double t)
                     {
                         double sum = 0.0;
                         for (const auto& p : partials)
                             sum += p[1] * std::sin(kTau * kBell * p[0] * t) * std::exp(-p[2] * t);
                         return sum * std::min(1.0, t / 0.0008);
                     });
        MixInto(bell, ring, i / blows, 0.25 * hit);
        MixInto(bell, Burst(232 + i, 0.012, 300.0, 5000.0, 0.0003), i / blows, 0.5 * hit);
    }
    HighPassed(bell, 300.0);
    return Loop(bell, 1.0);
}

/// A button's click: a hard tick with a little wooden body under it, so it cuts through music.
Sound UiClick()
{
    // The three layers start together for one sharp onset. The longest lasts 0.08 s and ends where
    // the 10 ms fade-out of `Declick` begins.
    Sound click = Silence(0.09);
    MixInto(click, Strike(8, 1900.0, 1.0, 0.06), 0.0, 0.8);
    MixInto(click, Strike(3, 600.0, 0.9, 0.08), 0.0, 0.4);
    MixInto(click, Burst(141, 0.02, 200.0, 8000.0, 0.0003), 0.0, 0.2);
    return click;
}

// ---------------------------------------------------------------------------------------------
// Wind, rain and a settling house

Sound Wind(double seconds, unsigned seed)
{
    // Two seconds more than asked, to be folded into the start by `Loop`.
    const double total = seconds + 2.0;
    Sound wind = Silence(total, 2);
    // Each side is generated separately with its own seeds. Copying one side to the other would
    // make the wind sound narrow, as if from a single point.
    for (int c = 0; c < 2; ++c)
    {
        stk::Noise noise(seed + c);
        stk::Noise gust(seed + 10 + c);
        // At 0.15 Hz the filter leaves only a faint drift of the noise, which is why it is
        // multiplied by 12 below.
        stk::OnePole slow = LowPass(0.15);
        stk::BiQuad band;
        Sound side = Generate(total,
                              [&](double)
                              {
                                  // Strength drives both pitch and loudness, so a gust rises in
                                  // both. The limits 0.1 and 1.2 keep the centre between 300 and
                                  // 850 Hz.
                                  const double strength =
                                      std::clamp(0.5 + 12.0 * slow.tick(gust.tick()), 0.1, 1.2);
                                  band.setResonance(250.0 + 500.0 * strength, 0.97, true);
                                  return band.tick(noise.tick()) * strength;
                              });
        MixInto(wind, side, 0.0, 1.0, c ? 0.8 : -0.8);
    }
    return Loop(wind, 2.0);
}

/// Raindrops on glass and sill: each a short rising chirp at its own pitch and size, scattered at
/// `rate` a second, so that no pitch stands out of the patter.
Sound Drops(double seconds, double rate, unsigned seed)
{
    Sound drops = Silence(seconds);
    std::mt19937 random(seed);
    std::exponential_distribution<double> gap(rate), size(3.0);
    std::uniform_real_distribution<double> pitch(std::log(900.0), std::log(5000.0)),
        decay(80.0, 220.0);
    const size_t length = FramesOf(0.04);
    for (double at = gap(random); at < seconds - 0.05; at += gap(random))
    {
        const double f0 = std::exp(pitch(random)), d = decay(random),
                     a = std::min(1.0, size(random));
        const size_t start = FramesOf(at);
        for (size_t i = 0; i < length && start + i < drops.Frames(); ++i)
        {
            const double t = static_cast<double>(i) / kRate;
            drops.samples[start + i] += static_cast<float>(
                a * std::sin(kTau * f0 * t * (1.0 + 6.0 * t)) * std::exp(-d * t));
        }
    }
    return drops;
}

Sound Rain(double seconds)
{
    const double total = seconds + 2.0;
    Sound rain = Silence(total, 2);
    for (int c = 0; c < 2; ++c)
    {
        stk::Noise noise(151 + c);
        stk::OnePole soft = LowPass(3000.0);
        stk::OnePole rumble = LowPass(90.0);
        Sound hiss = Generate(total,
                              [&](double)
                              {
                                  const double n = noise.tick();
                                  return soft.tick(n) * 0.5 + rumble.tick(n) * 1.5;
                              });
        MixInto(rain, hiss, 0.0, 1.0, c ? 0.7 : -0.7);
        MixInto(rain, Drops(total, 120.0, 153 + c), 0.0, 0.35, c ? 0.5 : -0.5);
    }
    return Loop(rain, 2.0);
}

Sound SettlingHouse(double seconds)
{
    const double total = seconds + 2.0;
    Sound house = Silence(total, 2);
    stk::Noise noise(161);
    stk::OnePole rumble = LowPass(70.0);
    stk::Noise air(162);
    stk::BiQuad draught = Resonator(650.0, 0.8);
    MixInto(house,
            Generate(total, [&](double)
                     { return rumble.tick(noise.tick()) * 4.0 + draught.tick(air.tick()) * 0.2; }),
            0.0, 1.0);
    const double creaks[][3] = {
        {2.5, 1.2, -0.6}, {7.8, 0.8, 0.7}, {12.0, 1.5, 0.2}, {16.5, 0.7, -0.9}};
    for (const auto& c : creaks)
    {
        Sound creak = Creak(c[1], static_cast<unsigned>(c[0] * 10),
                            [](double t) { return 20.0 + 40.0 * t; }, {200.0, 520.0, 1100.0});
        MixInto(house, creak, c[0], 0.14, c[2]);
    }
    MixInto(house, Strike(3, 110.0, 0.4, 0.5), 9.5, 0.15, 0.4);
    return Loop(house, 2.0);
}

// ---------------------------------------------------------------------------------------------
// Music

/// Notes of a line: `keys` (0 a rest) each `beat` seconds long from `at`.
std::vector<Note> Line(double at, double beat, int channel, int velocity, std::vector<int> keys,
                       double hold = 0.95)
{
    std::vector<Note> notes;
    for (size_t i = 0; i < keys.size(); ++i)
    {
        // A rest adds no note but still takes up its beat, as the time comes from the index. With
        // a `beat` of 0.75 the third entry starts at 1.5 s, whether or not the second is a rest.
        if (keys[i] > 0)
            notes.push_back({at + i * beat, beat * hold, channel, keys[i], velocity});
    }
    return notes;
}

void Append(std::vector<Note>& into, const std::vector<Note>& more)
{
    into.insert(into.end(), more.begin(), more.end());
}

/// The menu's theme: a slow music-box figure in D minor over a dark string pad.
Sound MenuTheme(Synth& synth)
{
    const double beat = 0.75;
    std::vector<Note> notes;
    // One row for each bar, lowest key first. The bass line below takes that first key an octave
    // down.
    const int chords[][3] = {{50, 57, 62}, {46, 53, 58}, {43, 50, 55}, {45, 52, 61}};
    // Eight entries for each bar, one to a beat. A longer row would run into the next bar.
    const std::vector<int> figures[] = {{74, 77, 81, 77, 76, 74, 73, 0},
                                        {74, 77, 82, 81, 77, 74, 0, 0},
                                        {79, 77, 74, 70, 72, 74, 0, 0},
                                        {76, 73, 69, 73, 76, 81, 79, 76}};
    for (int round = 0; round < 2; ++round)
    {
        for (int bar = 0; bar < 4; ++bar)
        {
            // A bar lasts 8 beats or 6 s, so the second bar of the second round starts at 30 s.
            const double at = (round * 4 + bar) * 8 * beat;
            for (int key : chords[bar])
                notes.push_back({at, 8 * beat, 1, key, 60});
            notes.push_back({at, 8 * beat, 2, chords[bar][0] - 12, 70});
            Append(notes, Line(at, beat, 0, round ? 72 : 60, figures[bar], 0.9));
        }
    }
    const double length = 8 * 8 * beat;
    // Three parts: the music box on channel 0, the string pad on 1 and the bass on 2. The 3 s
    // beyond the eight bars hold the fading notes and reverb, which `Loop` carries over the wrap.
    // What remains is 48 s.
    Sound theme =
        synth.Play({{0, 10, 110, 70}, {1, 49, 80, 90}, {2, 42, 70, 80}}, notes, length + 3.0);
    return Loop(theme, 3.0);
}

/// The hunt: low strings hammering an ostinato, toms on the beat, a brass stab each bar.
Sound ChaseLayer(Synth& synth)
{
    const double beat = 60.0 / 140.0 / 2.0; // eighths at 140 bpm
    std::vector<Note> notes;
    const std::vector<int> ostinato = {38, 38, 41, 38, 38, 44, 38, 43};
    for (int bar = 0; bar < 5; ++bar)
    {
        const double at = bar * 8 * beat;
        const int lift = bar % 2 ? 1 : 0;
        std::vector<int> keys;
        for (int k : ostinato)
            keys.push_back(k + lift);
        Append(notes, Line(at, beat, 0, 105, keys, 0.6));
        std::vector<int> octave;
        for (int k : keys)
            octave.push_back(k + 12);
        Append(notes, Line(at, beat, 0, 110, octave, 0.6));
        Append(notes, Line(at, beat * 2, 9, 110, {41, 0, 45, 41}, 0.5));
        notes.push_back({at, beat * 3, 1, 50 + lift, 90});
        notes.push_back({at, beat * 3, 1, 56 + lift, 90});
    }
    const double length = 4 * 8 * beat;
    Sound chase = synth.Play({{0, 48, 120, 30}, {1, 60, 90, 40}, {9, 0, 110, 30}}, notes,
                             length + (8 * beat));
    return Loop(chase, 8 * beat);
}

/// A music box: the comb plucked by a drum that slows as the spring runs down, the last notes
/// sagging in pitch.
Sound MusicBox(Synth& synth)
{
    const std::vector<int> tune = {76, 79, 84, 83, 79, 76, 74, 76, 79, 77, 74, 71,
                                   72, 76, 79, 84, 83, 79, 81, 79, 76, 74, 72, 72};
    std::vector<Note> notes;
    double at = 0.0;
    double gap = 0.28;
    for (size_t i = 0; i < tune.size(); ++i)
    {
        // Each note is struck one step more softly than the one before, from 90 down to 67 over
        // the 24 notes.
        notes.push_back({at, 0.8, 0, tune[i], 90 - static_cast<int>(i)});
        // Every fourth note gets a companion two octaves lower.
        if (i % 4 == 0)
            notes.push_back({at, 0.8, 0, tune[i] - 24, 60});
        at += gap;
        // From the twelfth note on, each gap is 9 per cent longer than the last. It grows from
        // 0.28 s to about 0.72 s before the final note.
        if (i > 10)
            gap *= 1.09;
    }
    const double end = at + 1.5;
    return ToMono(synth.Play({{0, 10, 120, 50}}, notes, end,
                             [end](double t)
                             {
                                 // Zero for the first 60 per cent of the piece, then rising evenly
                                 // to 1 at the end.
                                 const double sag = std::max(0.0, (t - end * 0.6) / (end * 0.4));
                                 // Falls from the centre 8192 to about 7692. At the default range
                                 // of two semitones that is roughly an eighth of a semitone flat.
                                 return 8192 - static_cast<int>(sag * 500.0);
                             }));
}

Sound Chime(Synth& synth, int program, std::vector<int> keys, double step, double seconds)
{
    // A hold of 2 lets each note ring into the next. With a `step` of 0.09, the second key starts
    // at 0.09 s while the first sounds until 0.18 s.
    return ToMono(synth.Play({{0, program, 110, 50}}, Line(0.0, step, 0, 100, keys, 2.0), seconds));
}

/// The stinger of a wrong answer: a low string cluster and a timpani stroke.
Sound Sting(Synth& synth)
{
    // The low cluster for weight, the same an octave and two up so a phone hears its clash.
    std::vector<Note> notes = {{0.0, 1.0, 0, 40, 115}, {0.0, 1.0, 0, 41, 115},
                               {0.0, 1.0, 0, 46, 110}, {0.0, 1.0, 0, 52, 110},
                               {0.0, 1.0, 0, 53, 110}, {0.0, 1.0, 0, 58, 105},
                               {0.0, 1.0, 0, 64, 100}, {0.0, 1.0, 0, 65, 100},
                               {0.0, 0.8, 1, 40, 127}, {0.02, 0.8, 1, 52, 100}};
    return ToMono(synth.Play({{0, 44, 120, 60}, {1, 47, 127, 60}}, notes, 1.6));
}

// ---------------------------------------------------------------------------------------------
// Writing

void WriteOgg(const std::string& path, const Sound& sound, float quality)
{
    // Binary mode, because a text mode that translates line ends would corrupt the pages.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write " + path);
    vorbis_info info;
    vorbis_info_init(&info);
    // Variable bit rate, steered by `quality` instead of a fixed rate. The encoder may refuse a
    // combination of rate, channels and quality.
    if (vorbis_encode_init_vbr(&info, sound.channels, kRate, quality) != 0)
        throw std::runtime_error("vorbis encoder refused its settings for " + path);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "escape-house art/sound");
    vorbis_dsp_state dsp;
    vorbis_block block;
    // The setup builds up in order: the analysis state needs the filled-in info, and the block
    // needs the analysis state.
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1); // a fixed serial number keeps the files the same run after run
    ogg_packet header, commentPacket, codePacket;
    // A Vorbis stream has to begin with these three packets in this order: identification,
    // comments, codebooks.
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codePacket);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codePacket);
    ogg_page page;
    // Writes whatever `page` holds at the moment of the call, so it must directly follow a
    // successful flush or pageout.
    auto writePage = [&]
    {
        std::fwrite(page.header, 1, page.header_len, file);
        std::fwrite(page.body, 1, page.body_len, file);
    };
    // Forces the headers out even though their page is not full, so that the audio begins on a
    // page of its own as the format demands.
    while (ogg_stream_flush(&stream, &page))
        writePage();
    auto drain = [&]
    {
        // The encoder decides when it has enough samples for a block, so one chunk may yield none
        // or several.
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            // No packet is taken here. It passes through the bitrate manager, which hands it out
            // in the inner loop.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet))
            {
                ogg_stream_packetin(&stream, &packet);
                // Gives out pages only once they are full. The remainder waits in the stream until
                // the flush after the last block.
                while (ogg_stream_pageout(&stream, &page))
                    writePage();
            }
        }
    };
    constexpr size_t kChunk = 1024;
    for (size_t f = 0; f < sound.Frames(); f += kChunk)
    {
        const size_t count = std::min(kChunk, sound.Frames() - f);
        // The encoder wants one array for each channel, so the interleaved samples are separated
        // while copying. The buffer belongs to the encoder and is requested again for each chunk.
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
        for (size_t i = 0; i < count; ++i)
            for (int c = 0; c < sound.channels; ++c)
                buffer[c][i] = sound.samples[(f + i) * sound.channels + c];
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        drain();
    }
    vorbis_analysis_wrote(&dsp, 0); // the end of the stream: the last blocks come out
    drain();
    while (ogg_stream_flush(&stream, &page))
        writePage();
    // Released in reverse of the setup: the block before the analysis state it belongs to, and the
    // info last, since the others refer to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    std::fclose(file);
}

/// How a clip is levelled: by the loudest 400 ms of a one-shot, or over the whole of a bed or a
/// piece of music, as the player hears it (a mono clip in both ears).
enum class Kind
{
    OneShot,
    Interface,
    Bed,
    Music
};

struct Target
{
    Kind kind;
    const char* name;
    bool integrated; ///< integrated loudness; otherwise the momentary maximum
    double lufs;
    float quality; ///< Vorbis quality: what keeps the clip's band (up to 15 kHz) whole
};

/// The loudness targets, one line per kind. The scenes' volumes then set how the kinds sit
/// against one another.
constexpr Target kTargets[] = {
    {Kind::OneShot, "one-shot", false, -18.0, 0.4f},
    {Kind::Interface, "interface", false, -20.0, 0.4f},
    {Kind::Bed, "bed", true, -19.0, 0.3f},
    {Kind::Music, "music", true, -18.0, 0.4f},
};
/// No clip's true peak above this, after the encode.
constexpr double kTruePeakCeiling = -1.0;
/// Every clip's band ends here: above it a phone plays nothing and the encoder spends bits.
constexpr double kBandTopHz = 15000.0;

const Target& TargetOf(Kind kind)
{
    for (const Target& t : kTargets)
    {
        if (t.kind == kind)
            return t;
    }
    throw std::runtime_error("no loudness target for a kind");
}

struct Output
{
    std::string name;
    Sound sound;
    Kind kind;
    bool loop = false; ///< loops keep their ends as they are: the seam was folded already
};

/// The figures of `sound` as the mixer plays it: a mono clip sounds in both ears.
eh::LoudnessFigures Heard(const Sound& sound)
{
    if (sound.channels == 2)
        return eh::MeasureLoudness(sound.samples, 2, kRate);
    std::vector<float> both(sound.samples.size() * 2);
    for (size_t f = 0; f < sound.samples.size(); ++f)
        both[f * 2] = both[f * 2 + 1] = sound.samples[f];
    return eh::MeasureLoudness(both, 2, kRate);
}

double Level(const eh::LoudnessFigures& figures, const Target& target)
{
    return target.integrated ? figures.integrated : figures.momentaryMax;
}

/// Scales by `db`, then holds every sample under `ceilingDb` with a gain that falls over 2 ms
/// before a peak and recovers over 80 ms, so a loud transient is turned down, not clipped.
Sound Mastered(const Sound& sound, double db, double ceilingDb)
{
    Sound out = sound;
    const float gain = static_cast<float>(std::pow(10.0, db / 20.0));
    for (float& x : out.samples)
        x *= gain;
    const double ceiling = std::pow(10.0, ceilingDb / 20.0);
    const size_t frames = out.Frames();
    std::vector<double> needed(frames, 1.0);
    for (size_t f = 0; f < frames; ++f)
    {
        double peak = 0.0;
        for (int c = 0; c < out.channels; ++c)
            peak = std::max(peak, static_cast<double>(std::abs(out.samples[f * out.channels + c])));
        needed[f] = peak > ceiling ? ceiling / peak : 1.0;
    }
    const size_t ahead = FramesOf(0.002);
    const double recover = 1.0 / static_cast<double>(FramesOf(0.08));
    double held = 1.0;
    for (size_t f = 0; f < frames; ++f)
    {
        double g = 1.0;
        for (size_t k = 0; k <= ahead && f + k < frames; ++k)
        {
            const double ramp = static_cast<double>(k) / static_cast<double>(ahead);
            g = std::min(g, needed[f + k] + (1.0 - needed[f + k]) * ramp);
        }
        held = std::min(g, held + recover);
        for (int c = 0; c < out.channels; ++c)
            out.samples[f * out.channels + c] *= static_cast<float>(held);
    }
    return out;
}

Sound DecodeOgg(const std::string& path)
{
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0)
        throw std::runtime_error("cannot decode " + path);
    const int channels = ov_info(&file, -1)->channels;
    Sound sound{channels, {}};
    int section = 0;
    for (;;)
    {
        float** pcm = nullptr;
        const long frames = ov_read_float(&file, &pcm, 4096, &section);
        if (frames <= 0)
            break;
        for (long i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                sound.samples.push_back(pcm[c][i]);
    }
    ov_clear(&file);
    return sound;
}

struct Master
{
    eh::LoudnessFigures designed; ///< before the encode, at the gain that was kept
    eh::LoudnessFigures decoded;  ///< what the game decodes
    double gainDb = 0.0;
};

/// Encodes `out` at the gain that brings its decoded loudness to its kind's target with the true
/// peak under the ceiling: measure, encode, decode, measure again, correct, a few times over.
Master MasterAndWrite(const Output& out, const std::string& path)
{
    const Target& target = TargetOf(out.kind);
    Master m;
    m.gainDb = target.lufs - Level(Heard(out.sound), target);
    double ceilingDb = kTruePeakCeiling - 0.5;
    for (int round = 0; round < 6; ++round)
    {
        const Sound sound = Mastered(out.sound, m.gainDb, ceilingDb);
        WriteOgg(path, sound, target.quality);
        m.designed = Heard(sound);
        m.decoded = Heard(DecodeOgg(path));
        const double miss = target.lufs - Level(m.decoded, target);
        const double over = m.decoded.truePeak - (kTruePeakCeiling - 0.05);
        if (std::abs(miss) < 0.15 && over <= 0.0)
            break;
        if (over > 0.0)
            ceilingDb -= over + 0.1;
        m.gainDb += miss;
    }
    return m;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: render OUTPUT_FOLDER SOUNDFONT STK_RAWWAVES\n");
        return 2;
    }
    const std::string folder = argv[1];
    stk::Stk::setSampleRate(kRate);
    stk::Stk::setRawwavePath(argv[3]);
    stk::Stk::showWarnings(false);
    try
    {
        Synth synth(argv[2]);
        std::vector<Output> outputs;
        const Kind shot = Kind::OneShot, bed = Kind::Bed;
        const char* floors[] = {"wood", "tile", "carpet"};
        for (int floor = 0; floor < 3; ++floor)
        {
            for (unsigned v = 0; v < 3; ++v)
                outputs.push_back({std::string("step_") + floors[floor] + std::to_string(v + 1),
                                   Footstep(static_cast<Floor>(floor), v), shot});
        }
        outputs.push_back({"jump", Burst(171, 0.2, 20.0, 600.0, 0.02), shot});
        // Landings follow the floor as the steps do: a heavier footfall of its own.
        for (int floor = 0; floor < 3; ++floor)
            outputs.push_back({std::string("land_") + floors[floor],
                               Footstep(static_cast<Floor>(floor), 7, 1.4), shot});
        outputs.push_back({"door_creak", HingeCreak(1.3, 25.0, 140.0, 181, 1.0), shot});
        outputs.push_back({"door_slam", Slam(1.0, 182), shot});
        outputs.push_back({"cupboard_creak", HingeCreak(0.8, 40.0, 220.0, 183, 0.6), shot});
        outputs.push_back({"cupboard_slam", Slam(0.6, 184), shot});
        outputs.push_back({"drawer_slide", DrawerSlide(), shot});
        outputs.push_back({"lock_click", LockClick(), shot});
        outputs.push_back({"key_turn", KeyTurn(), shot});
        outputs.push_back({"safe_dial", SafeDial(), shot});
        outputs.push_back({"page_turn", PageTurn(191), shot});
        outputs.push_back({"book", PageTurn(192), shot});
        outputs.push_back({"glass_break", GlassBreak(), shot});
        outputs.push_back({"splash", Splash(), shot});
        outputs.push_back({"aquarium", Aquarium(8.0), bed, true});
        outputs.push_back({"fire", Fire(10.0), bed, true});
        outputs.push_back({"clock_tick", ClockTick(), bed, true});
        outputs.push_back({"fan_hum", FanHum(4.0), bed, true});
        outputs.push_back({"music_box", MusicBox(synth), shot});
        outputs.push_back({"creature_breath", CreatureBreathing(), shot, true});
        // Heard when the creature is near: a growl, then a breath's silence before the next.
        Sound growl = Silence(2.5);
        MixInto(growl, Growl(1.2, 65.0, 201), 0.0);
        outputs.push_back({"growl", growl, shot, true});
        outputs.push_back({"scream", Scream(), shot});
        outputs.push_back({"heartbeat", Heartbeat(110.0, 4), shot, true});
        outputs.push_back({"chair", ChairScrape(), shot});
        outputs.push_back({"fire_extinguisher", Hiss(1.0, 211), shot});
        outputs.push_back({"whoosh", Whoosh(), shot});
        outputs.push_back({"alarm", AlarmBell(), shot, true});
        outputs.push_back({"ui_click", UiClick(), Kind::Interface});
        outputs.push_back({"ui_confirm", Chime(synth, 8, {76, 83}, 0.09, 0.7), Kind::Interface});
        outputs.push_back({"key_found", Chime(synth, 8, {72, 76, 79, 84}, 0.07, 1.0), shot});
        outputs.push_back({"pickup", Chime(synth, 9, {79, 84}, 0.08, 0.8), shot});
        outputs.push_back({"sting", Sting(synth), shot});
        outputs.push_back({"room_wind", Wind(20.0, 221), bed, true});
        outputs.push_back({"room_rain", Rain(20.0), bed, true});
        outputs.push_back({"room_house", SettlingHouse(20.0), bed, true});
        outputs.push_back({"menu_theme", MenuTheme(synth), Kind::Music, true});
        outputs.push_back({"chase_layer", ChaseLayer(synth), Kind::Music, true});

        std::printf("%-18s %-9s %7s %7s %7s %6s %6s %6s\n", "clip", "kind", "target", "level",
                    "band", "dBTP", "gain", "kbit/s");
        std::string manifest = "[\n";
        for (size_t i = 0; i < outputs.size(); ++i)
        {
            Output& out = outputs[i];
            if (!out.loop)
                Declick(out.sound);
            BandLimit(out.sound, kBandTopHz, out.loop);
            const std::string path = folder + "/" + out.name + ".ogg";
            const Master m = MasterAndWrite(out, path);
            const Target& target = TargetOf(out.kind);
            FILE* written = std::fopen(path.c_str(), "rb");
            std::fseek(written, 0, SEEK_END);
            const double kbits = std::ftell(written) * 8.0 / 1000.0 / out.sound.Seconds();
            std::fclose(written);
            // "band": what the encode took away, in LU of the designed clip's loudness.
            std::printf("%-18s %-9s %7.1f %7.1f %7.2f %6.1f %+6.1f %6.0f\n", out.name.c_str(),
                        target.name, target.lufs, Level(m.decoded, target),
                        Level(m.designed, target) - Level(m.decoded, target), m.decoded.truePeak,
                        m.gainDb, kbits);
            char line[160];
            std::snprintf(line, sizeof line,
                          "  {\"name\": \"%s\", \"channels\": %d, \"seconds\": %.3f}%s\n",
                          out.name.c_str(), out.sound.channels, out.sound.Seconds(),
                          i + 1 < outputs.size() ? "," : "");
            manifest += line;
        }
        manifest += "]\n";
        FILE* file = std::fopen((folder + "/clips.json").c_str(), "w");
        if (!file)
            throw std::runtime_error("cannot write " + folder + "/clips.json");
        std::fputs(manifest.c_str(), file);
        std::fclose(file);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "render: %s\n", error.what());
        return 1;
    }
    return 0;
}
