/*
 * Mixes the voices of all sources into one stereo stream. Calls such as Play, Stop, Place and
 * SetMix only change voices or set targets under the mutex; Render takes the same mutex and moves
 * fades, pans and bus volumes towards those targets frame by frame. Each voice goes through its
 * pan, muffling and fade into its bus, and the buses are summed, scaled by the master and limited.
 * Decoded samples are cached and shared, so a voice keeps its clip alive by itself.
 */
#include "platform/audio/Mixer.h"

#include "platform/audio/Synth.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eh
{
namespace
{
constexpr float kShortFadeSeconds = 0.008f;
/// Voices pan and move over this long, so that a step of the listener makes no click.
constexpr float kPlacementSeconds = 0.03f;
/// Muffling: a one-pole low-pass near this frequency and a little quieter.
constexpr float kMuffleHz = 700.0f;
constexpr float kMuffleGain = 0.7f;
/// Pausing and muting fade the bus or the master out over this long.
constexpr float kPauseSeconds = 0.05f;

// Clips naming the same file share one cache entry. A synthesised clip is keyed by its parameters,
// so changing one of them produces a new sound instead of the old samples.
std::string CacheKey(const SoundClipInfo& clip)
{
    if (!clip.file.empty())
        return "file:" + clip.file;
    return "synth:" + clip.name + ":" + clip.synth + ":" + std::to_string(clip.frequency) + ":" +
           std::to_string(clip.length) + ":" + std::to_string(clip.volume);
}

bool FadesSlowly(Bus bus)
{
    return bus == Bus::Music;
}
} // namespace

// The low-pass factor is the share of the distance to the input covered per frame: at 48000 it is
// 1 - exp(-0.0916), about 0.088. It is computed from `rate_`, which therefore has to be declared
// before it.
Mixer::Mixer(int rate)
    : rate_(std::max(8000, rate)), muffle_(1.0f - std::exp(-2.0f * std::numbers::pi_v<float> *
                                                           kMuffleHz / static_cast<float>(rate_))),
      limiter_(rate_)
{
    for (Ramp& bus : buses_)
        bus = Ramp{1.0f, 1.0f, Seconds(kPauseSeconds)};
    master_ = Ramp{1.0f, 1.0f, Seconds(kPauseSeconds)};
}

std::shared_ptr<const ClipSamples> Mixer::Samples(const SoundClipInfo& clip)
{
    const std::string key = CacheKey(clip);
    if (auto cached = cache_.find(key); cached != cache_.end())
        return cached->second;
    std::optional<ClipSamples> decoded;
    if (!clip.file.empty())
    {
        std::string error;
        decoded = DecodeOgg(clip.file, error);
        if (!decoded)
            Log::Error("Cannot play sound " + clip.name + ": " + error + "; synthesising it");
    }
    if (!decoded)
        decoded = ClipSamples{1, rate_, SynthesiseClip(clip, rate_)};
    auto shared = std::make_shared<const ClipSamples>(Resample(*decoded, rate_));
    cache_[key] = shared;
    return shared;
}

void Mixer::Prepare(const SoundClipInfo& clip)
{
    if (!clip.file.empty())
        Samples(clip);
}

void Mixer::Play(const AudioSource& source, const SoundClipInfo& clip, float volume, bool oneShot)
{
    // Decoding can be slow, so it happens before the lock and does not hold up Render. The cache
    // is thus outside the mutex and must be used from one thread only.
    auto samples = Samples(clip);
    std::lock_guard lock(mutex_);
    if (!oneShot)
    {
        for (Voice& voice : voices_)
        {
            if (voice.main && voice.source == &source)
                Release(voice);
        }
    }
    Voice voice;
    voice.clip = std::move(samples);
    voice.source = &source;
    voice.bus = BusOf(source);
    voice.main = !oneShot;
    // The loop flag is copied at the start; changing it on the source later does not affect this
    // voice.
    voice.loop = !oneShot && source.loop;
    voice.volume = volume;
    const bool slow = FadesSlowly(voice.bus);
    // Music rises from silence while the voice released above sinks, which makes the cross-fade;
    // other sounds start at full level to keep their attack.
    voice.fade = Ramp{slow ? 0.0f : 1.0f, 1.0f, Seconds(kCrossFadeSeconds)};
    voices_.push_back(std::move(voice));
}

void Mixer::Release(Voice& voice)
{
    // The voice sounds on until its fade ends, but no longer belongs to the source: later calls do
    // not find it, and the source may be destroyed meanwhile.
    voice.source = nullptr;
    voice.main = false;
    voice.fade.target = 0.0f;
    voice.fade.step = Seconds(FadesSlowly(voice.bus) ? kCrossFadeSeconds : kShortFadeSeconds);
}

void Mixer::Stop(const AudioSource& source)
{
    std::lock_guard lock(mutex_);
    for (Voice& voice : voices_)
    {
        if (voice.source == &source)
            Release(voice);
    }
}

void Mixer::SetVolume(const AudioSource& source, float volume)
{
    std::lock_guard lock(mutex_);
    for (Voice& voice : voices_)
    {
        if (voice.main && voice.source == &source)
            voice.volume = volume;
    }
}

void Mixer::Place(const AudioSource& source, const Placement& placement)
{
    std::lock_guard lock(mutex_);
    for (Voice& voice : voices_)
    {
        if (voice.source == &source)
        {
            // A voice that has not rendered a frame yet takes its pan at once; gliding there would
            // let its start be heard from the wrong side.
            const bool fresh = voice.position == 0;
            voice.placement = placement;
            if (fresh)
            {
                voice.left = placement.left;
                voice.right = placement.right;
            }
        }
    }
}

void Mixer::SetMix(const MixState& mix)
{
    std::lock_guard lock(mutex_);
    buses_[static_cast<int>(Bus::Music)].target = mix.music;
    buses_[static_cast<int>(Bus::Effects)].target = mix.effectsPaused ? 0.0f : mix.effects;
    buses_[static_cast<int>(Bus::Interface)].target = mix.interface;
    master_.target = mix.muted ? 0.0f : 1.0f;
}

void Mixer::MixVoice(Voice& voice, float* mix)
{
    const ClipSamples& clip = *voice.clip;
    if (voice.position >= clip.Frames())
    {
        if (!voice.loop)
            return;
        voice.position = 0;
    }
    const size_t at = voice.position++ * clip.channels;
    float left = clip.samples[at];
    // For mono this is the same sample as the left one; for stereo it is the next, so frame 10
    // reads floats 20 and 21.
    float right = clip.samples[at + clip.channels - 1];
    const float follow = Seconds(kPlacementSeconds) * 4.0f;
    // Each frame closes a fixed part of the remaining distance, and the cap at 1 keeps the pan
    // from overshooting.
    voice.left += (voice.placement.left - voice.left) * std::min(1.0f, follow);
    voice.right += (voice.placement.right - voice.right) * std::min(1.0f, follow);
    if (voice.placement.muffled)
    {
        voice.lowLeft += (left - voice.lowLeft) * muffle_;
        voice.lowRight += (right - voice.lowRight) * muffle_;
        left = voice.lowLeft * kMuffleGain;
        right = voice.lowRight * kMuffleGain;
    }
    else
    {
        // The filter follows the plain signal while unused, so muffling sets in from the current
        // sample and not from an old one.
        voice.lowLeft = left;
        voice.lowRight = right;
    }
    const float gain = voice.volume * voice.fade.Next();
    mix[0] += left * voice.left * gain;
    mix[1] += right * voice.right * gain;
}

void Mixer::Render(float* out, size_t frames)
{
    std::lock_guard lock(mutex_);
    for (size_t f = 0; f < frames; ++f)
    {
        float buses[kBusCount][2] = {};
        for (int b = 0; b < kBusCount; ++b)
            buses_[b].Next();
        // This looks at the ramp's value, not its target, so effects keep running while their bus
        // fades out and halt only at silence.
        const bool effectsHeld = buses_[static_cast<int>(Bus::Effects)].value <= 0.0f;
        for (Voice& voice : voices_)
        {
            // A paused game's effects stand still where they are and go on when it resumes.
            if (voice.bus == Bus::Effects && effectsHeld)
                continue;
            MixVoice(voice, buses[static_cast<int>(voice.bus)]);
        }
        float left = 0.0f, right = 0.0f;
        for (int b = 0; b < kBusCount; ++b)
        {
            left += buses[b][0] * buses_[b].value;
            right += buses[b][1] * buses_[b].value;
        }
        const float master = master_.Next();
        left *= master;
        right *= master;
        // The limiter comes last, as only the finished sum shows how loud the output is.
        limiter_.Process(left, right);
        out[f * 2] = left;
        out[f * 2 + 1] = right;
    }
    std::erase_if(voices_,
                  [](const Voice& voice)
                  {
                      const bool ended = !voice.loop && voice.position >= voice.clip->Frames();
                      // Both conditions are needed: a music voice also starts at value 0, but its
                      // target of 1 keeps it from being dropped.
                      const bool faded = voice.fade.target <= 0.0f && voice.fade.value <= 0.0f;
                      return ended || faded;
                  });
}

} // namespace eh
