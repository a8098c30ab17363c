#pragma once

#include "platform/audio/AudioSource.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eh
{

/// What a named clip sounds like: a file, or a tone the engine synthesises.
struct SoundClipInfo
{
    std::string name;
    std::string file;          ///< a WAV file beside the scene, or "" to synthesise
    std::string synth = "tone"; ///< "tone", "noise", "chirp", "thud" when synthesised
    float frequency = 440.0f;
    float length = 0.3f; ///< seconds
    float volume = 1.0f;
};

/// Where sound goes: SDL2 audio on the desktop; a recorder headless and in tests.
class AudioBackend
{
public:
    virtual ~AudioBackend() = default;
    /// Starts `clip` for `source` (restarting its main voice unless `oneShot`).
    virtual void Play(const AudioSource& source, const SoundClipInfo& clip, float volume,
                      bool oneShot) = 0;
    virtual void Stop(const AudioSource& source) = 0;
};

/// Records what played, for tests and the headless runner.
class RecordingAudioBackend : public AudioBackend
{
public:
    struct Played
    {
        std::string object;
        std::string clip;
        bool oneShot;
    };
    void Play(const AudioSource& source, const SoundClipInfo& clip, float volume,
              bool oneShot) override;
    void Stop(const AudioSource& source) override;

    std::vector<Played> played;
    std::vector<std::string> stopped;
};

class AudioSystem
{
public:
    AudioSystem();
    ~AudioSystem();

    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& Backend() { return *backend_; }
    /// The recorder, when it is the backend (tests), else nullptr.
    RecordingAudioBackend* Recorder();

    /// The scene's sound table; an unknown clip plays as a short default tone.
    void SetClip(SoundClipInfo clip);
    const SoundClipInfo& Clip(const std::string& name) const;
    float masterVolume = 1.0f;

    /// Engine: counts down what plays.
    void Update(float dt);
    void Add(AudioSource& source);
    void Remove(AudioSource& source);

private:
    std::unique_ptr<AudioBackend> backend_;
    std::map<std::string, SoundClipInfo> clips_;
    std::vector<AudioSource*> sources_;
};

} // namespace eh
