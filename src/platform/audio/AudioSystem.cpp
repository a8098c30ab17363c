#include "platform/audio/AudioSystem.h"

#include "platform/core/SceneObject.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace eh
{

void SoundClipInfo::Describe(TypeBuilder<Self>& t)
{
    t.EH_FIELD(name).EH_FIELD(file).EH_FIELD(synth).EH_FIELD(frequency).EH_FIELD(length).EH_FIELD(
        volume);
}

Bus BusOf(const AudioSource& source)
{
    if (source.bus == "music")
        return Bus::Music;
    if (source.bus == "interface")
        return Bus::Interface;
    if (source.bus == "ambience")
        return Bus::Ambience;
    return Bus::Effects;
}

void RecordingAudioBackend::Play(const AudioSource& source, const SoundClipInfo& clip, float volume,
                                 float pitch, bool oneShot)
{
    played.push_back(Played{source.Object().Path(), clip.name, oneShot, volume, pitch});
}

void RecordingAudioBackend::Stop(const AudioSource& source)
{
    stopped.push_back(source.Object().Path());
}

AudioSystem::AudioSystem() : backend_(std::make_unique<RecordingAudioBackend>()) {}

AudioSystem::~AudioSystem() = default;

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend)
{
    // The clips set so far are not prepared again on the new backend; it receives each one whole
    // when a source starts it.
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
}

RecordingAudioBackend* AudioSystem::Recorder()
{
    return dynamic_cast<RecordingAudioBackend*>(backend_.get());
}

void AudioSystem::SetClip(SoundClipInfo clip)
{
    std::string name = clip.name;
    // Prepare has to see the clip before the next line moves its contents into the table.
    backend_->Prepare(clip);
    clips_[name] = std::move(clip);
}

const SoundClipInfo& AudioSystem::Clip(const std::string& name) const
{
    if (auto found = clips_.find(name); found != clips_.end())
    {
        return found->second;
    }
    // The table was searched first, so an entry set later under this name wins over the tone kept
    // here. Map entries stay where they are as others are added, which keeps returned references
    // valid.
    auto [tone, added] = unknownClips_.try_emplace(name);
    if (added)
    {
        tone->second.name = name;
        tone->second.length = kDefaultClipLength;
    }
    return tone->second;
}

float AudioSystem::VolumeOf(const AudioSource& source) const
{
    // A source at 0.8 under a master volume of 1.5 comes to 1.2 and plays at 1.
    return source.mute ? 0.0f : std::clamp(source.volume * masterVolume, 0.0f, 1.0f);
}

Placement AudioSystem::PlacementOf(const AudioSource& source) const
{
    if (!source.spatial)
        return Placement{};
    const glm::vec3 position = source.Object().GetTransform().Position();
    const float distance = glm::length(position - listener.position);
    const bool heard = DistanceGain(distance, source.minDistance, source.maxDistance) > 0.0f;
    const bool throughWall = heard && source.muffledBehindWalls && wallBetween &&
                             wallBetween(listener.position, position);
    return Place(listener, position, source.minDistance, source.maxDistance, throughWall);
}

void AudioSystem::PlaceNow(const AudioSource& source)
{
    if (source.spatial)
        backend_->Place(source, PlacementOf(source));
}

void AudioSystem::Update(float dt, bool paused)
{
    // Pause goes into a copy, which leaves the volumes in `mix` untouched.
    MixState state = mix;
    state.effectsPaused = paused;
    backend_->SetMix(state);
    for (Voice& voice : sources_)
    {
        AudioSource& source = *voice.source;
        // Placed even when the main clip is over, because one-shots of the source may still sound.
        PlaceNow(source);
        if (!source.IsPlaying())
        {
            continue;
        }
        // A looping source keeps its `remaining` and so counts as playing until it is stopped.
        if (!source.loop)
        {
            source.remaining = std::max(0.0, source.remaining - dt);
        }
        const float volume = VolumeOf(source);
        if (volume != voice.volume)
        {
            voice.volume = volume;
            backend_->SetVolume(source, volume);
        }
    }
}

void AudioSystem::Add(AudioSource& source)
{
    auto found = std::find_if(sources_.begin(), sources_.end(),
                              [&](const Voice& voice) { return voice.source == &source; });
    if (found == sources_.end())
    {
        sources_.push_back(Voice{&source, VolumeOf(source)});
    }
}

void AudioSystem::Remove(AudioSource& source)
{
    std::erase_if(sources_, [&](const Voice& voice) { return voice.source == &source; });
}

} // namespace eh
