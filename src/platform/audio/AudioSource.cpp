#include "platform/audio/AudioSource.h"

#include "platform/Engine.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/SceneObject.h"

#include <cmath>
#include <cstdint>

namespace eh
{
namespace
{
// Below this pitch a clip is treated as played at its own speed, so it still ends.
constexpr float kMinPitch = 0.01f;

double PlayingTime(const SoundClipInfo& clip, float pitch)
{
    return pitch > kMinPitch ? clip.length / pitch : clip.length;
}

/// The same path gives the same numbers run after run (the game's own random source is left
/// alone, so its draws do not shift when a sound plays).
uint32_t Fnv(const std::string& text, uint32_t seed)
{
    uint32_t h = 2166136261u ^ seed;
    for (char c : text)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}
} // namespace

void AudioSource::Describe(TypeBuilder<Self>& t)
{
    t.EH_FIELD(clip)
        .EH_FIELD(volume)
        .EH_FIELD(pitch)
        .EH_FIELD(pitchVariation)
        .EH_FIELD(volumeVariation)
        .EH_FIELD(loop)
        .EH_FIELD(playOnAwake)
        .EH_FIELD(mute);
    t.EH_FIELD(bus)
        .EH_FIELD(spatial)
        .EH_FIELD(minDistance)
        .EH_FIELD(maxDistance)
        .EH_FIELD(muffledBehindWalls);
    t.EH_OP(Play).EH_OP(Stop);
}

void AudioSource::Play()
{
    if (!IsActiveAndEnabled() || !Engine::Exists())
    {
        return;
    }
    AudioSystem& audio = Engine::Get().Audio();
    const SoundClipInfo& info = audio.Clip(clip);
    const auto [speed, scale] = Vary();
    remaining = PlayingTime(info, speed);
    mayHaveVoices_ = true;
    audio.Backend().Play(*this, info, audio.VolumeOf(*this) * scale, speed, false);
    audio.PlaceNow(*this);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale)
{
    if (!IsActiveAndEnabled() || !Engine::Exists())
    {
        return;
    }
    AudioSystem& audio = Engine::Get().Audio();
    mayHaveVoices_ = true;
    const auto [speed, scale] = Vary();
    audio.Backend().Play(*this, audio.Clip(oneShot), audio.VolumeOf(*this) * volumeScale * scale,
                         speed, true);
    audio.PlaceNow(*this);
}

void AudioSource::Stop()
{
    remaining = 0.0;
    mayHaveVoices_ = false;
    if (Engine::Exists())
    {
        Engine::Get().Audio().Backend().Stop(*this);
    }
}

bool AudioSource::IsPlaying() const
{
    return remaining > 0.0;
}

void AudioSource::OnEnable()
{
    if (Engine::Exists())
    {
        Engine::Get().Audio().Add(*this);
    }
    if (playOnAwake)
    {
        Play();
    }
}

void AudioSource::OnDisable()
{
    Silence();
    if (Engine::Exists())
    {
        Engine::Get().Audio().Remove(*this);
    }
}

AudioSource::~AudioSource()
{
    if (!Engine::Exists())
    {
        return;
    }
    Silence();
    Engine::Get().Audio().Remove(*this);
}

void AudioSource::Silence()
{
    remaining = 0.0;
    if (!mayHaveVoices_)
        return;
    if (BusOf(*this) == Bus::Interface && !loop && Engine::Exists())
    {
        mayHaveVoices_ = false;
        Engine::Get().Audio().Backend().Detach(*this);
        return;
    }
    Stop();
}

std::pair<float, float> AudioSource::Vary()
{
    if (pitchVariation <= 0.0f && volumeVariation <= 0.0f)
        return {pitch, 1.0f};
    const uint32_t h = Fnv(Object().Path(), plays_++);
    const auto unit = [](uint32_t bits) { return (bits & 0xffff) / 32767.5f - 1.0f; };
    const float speed = pitch * (1.0f + pitchVariation * unit(h));
    const float db = volumeVariation * unit(h >> 16);
    return {speed, std::pow(10.0f, db / 20.0f)};
}

} // namespace eh
