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
/// Pitches are held within this range (a voice at 0 would never end).
constexpr float kMinPitch = 0.05f, kMaxPitch = 8.0f;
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
    return bus == Bus::Music || bus == Bus::Ambience;
}

/// A slow fade's linear ramp heard along a quarter sine, so that one voice fading out while
/// another fades in sum to a constant power.
float EqualPower(float ramp)
{
    return std::sin(ramp * std::numbers::pi_v<float> / 2.0f);
}
} // namespace

Mixer::Mixer(int rate) : rate_(std::max(8000, rate)), limiter_(rate_)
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

float Mixer::Coefficient(float cornerHz) const
{
    if (cornerHz >= Placement::kOpenHz)
        return 1.0f;
    return 1.0f -
           std::exp(-2.0f * std::numbers::pi_v<float> * cornerHz / static_cast<float>(rate_));
}

void Mixer::Play(const AudioSource& source, const SoundClipInfo& clip, float volume, float pitch,
                 bool oneShot)
{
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
    voice.loop = !oneShot && source.loop;
    voice.volume = volume;
    voice.pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
    const bool slow = FadesSlowly(voice.bus);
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

void Mixer::Detach(const AudioSource& source)
{
    std::lock_guard lock(mutex_);
    for (Voice& voice : voices_)
    {
        if (voice.source == &source)
        {
            voice.source = nullptr;
            voice.main = false;
        }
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
            voice.placement = placement;
            const float corners[2] = {placement.leftCornerHz, placement.rightCornerHz};
            for (int ear = 0; ear < 2; ++ear)
            {
                const float corner =
                    placement.muffled ? std::min(corners[ear], kMuffleHz) : corners[ear];
                voice.ears[ear].coeff = Coefficient(corner);
            }
            if (!voice.started)
            {
                voice.ears[0].gain = placement.left;
                voice.ears[1].gain = placement.right;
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
    buses_[static_cast<int>(Bus::Ambience)].target = mix.ambience;
    master_.target = mix.muted ? 0.0f : 1.0f;
}

void Mixer::MixVoice(Voice& voice, float* mix)
{
    const ClipSamples& clip = *voice.clip;
    const double frames = static_cast<double>(clip.Frames());
    if (voice.position >= frames)
    {
        if (!voice.loop || frames <= 0.0)
            return;
        voice.position = std::fmod(voice.position, frames);
    }
    // Linear interpolation between the two frames the voice's position falls between; a loop's
    // last frame leads into its first.
    const size_t at = static_cast<size_t>(voice.position);
    const float frac = static_cast<float>(voice.position - static_cast<double>(at));
    size_t next = at + 1;
    if (next >= clip.Frames())
        next = voice.loop ? 0 : at;
    voice.position += voice.pitch;
    voice.started = true;
    const auto sample = [&](int channel)
    {
        const int c = std::min(channel, clip.channels - 1);
        const float a = clip.samples[at * clip.channels + c];
        const float b = clip.samples[next * clip.channels + c];
        return a + (b - a) * frac;
    };
    const float follow = std::min(1.0f, Seconds(kPlacementSeconds) * 4.0f);
    const float targets[2] = {voice.placement.left, voice.placement.right};
    const float wall = voice.placement.muffled ? kMuffleGain : 1.0f;
    float gain = voice.volume * voice.fade.Next() * wall;
    if (FadesSlowly(voice.bus))
        gain = voice.volume * EqualPower(voice.fade.value) * wall;
    for (int ear = 0; ear < 2; ++ear)
    {
        Ear& e = voice.ears[ear];
        e.gain += (targets[ear] - e.gain) * follow;
        mix[ear] += e.Filter(sample(ear)) * e.gain * gain;
    }
}

bool Mixer::Ended(const Voice& voice)
{
    const bool ended = !voice.loop && voice.position >= static_cast<double>(voice.clip->Frames());
    const bool faded = voice.fade.target <= 0.0f && voice.fade.value <= 0.0f;
    return ended || faded;
}

void Mixer::Render(float* out, size_t frames)
{
    std::lock_guard lock(mutex_);
    for (size_t f = 0; f < frames; ++f)
    {
        float buses[kBusCount][2] = {};
        for (int b = 0; b < kBusCount; ++b)
            buses_[b].Next();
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
        limiter_.Process(left, right);
        out[f * 2] = left;
        out[f * 2 + 1] = right;
    }
    std::erase_if(voices_, Ended);
}

} // namespace eh
