/*
 * Turns play and stop requests on a component into backend voices, and holds the clock that says
 * whether the main clip still runs. Enabling registers the source with the engine's audio system,
 * whose frame update counts `remaining` down; disabling or destroying it silences the source first
 * and then unregisters it. With no engine, or on an inactive source, a request to play does
 * nothing.
 */
#include "platform/audio/AudioSource.h"

#include "platform/Engine.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/SceneObject.h"

namespace eh
{
namespace
{
// Below this pitch a clip is treated as played at its own speed, so it still ends.
constexpr float kMinPitch = 0.01f;

// A clip of 0.3 s counts as 0.15 s at pitch 2, and as 0.3 s at pitch 0.
double PlayingTime(const SoundClipInfo& clip, float pitch)
{
    return pitch > kMinPitch ? clip.length / pitch : clip.length;
}
} // namespace

void AudioSource::Describe(TypeBuilder<Self>& t)
{
    t.EH_FIELD(clip)
        .EH_FIELD(volume)
        .EH_FIELD(pitch)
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
    remaining = PlayingTime(info, pitch);
    mayHaveVoices_ = true;
    audio.Backend().Play(*this, info, audio.VolumeOf(*this), false);
    // The mixer places only voices that already exist, so this has to follow the backend's Play.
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
    audio.Backend().Play(*this, audio.Clip(oneShot), audio.VolumeOf(*this) * volumeScale, true);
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
    // A clip that runs out by itself leaves the flag set, so the next disable still sends a Stop;
    // a source that started nothing sends none.
    if (mayHaveVoices_)
    {
        Stop();
    }
}

} // namespace eh
