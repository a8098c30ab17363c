#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/scene/Registry.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eh
{

/// What a named clip sounds like: a file, or a tone the engine synthesises.
struct SoundClipInfo
{
    using Self = SoundClipInfo;
    static void Describe(TypeBuilder<Self>& t);

    std::string name;
    std::string file;           ///< a WAV file beside the scene, or "" to synthesise
    std::string synth = "tone"; ///< "tone", "noise", "chirp", "thud" when synthesised
    float frequency = 440.0f;
    float length = 0.3f; ///< seconds
    float volume = 1.0f;
};

/// Where sound goes: SDL2 audio on the desktop; a recorder headless and in tests. A backend
/// receives the whole description of each clip it starts (a file to stream, or the parameters
/// to synthesise it with `SynthesiseClip`), so it keeps no table of its own. Voices belong to a
/// source: `Stop` and the source's destruction end all of them. Called on the main thread.
class AudioBackend
{
public:
    virtual ~AudioBackend() = default;
    /// Starts `clip` for `source` at `volume` (0..1, master volume applied). Unless `oneShot`,
    /// it replaces the source's main voice, which loops when `source.loop` is set.
    virtual void Play(const AudioSource& source, const SoundClipInfo& clip, float volume,
                      bool oneShot) = 0;
    /// Ends every voice of `source`.
    virtual void Stop(const AudioSource& source) = 0;
    /// The main voice's volume changed (mute, volume or master volume).
    virtual void SetVolume(const AudioSource& source, float volume) {}
};

/// Records what played, for tests and the headless runner.
class RecordingAudioBackend : public AudioBackend
{
public:
    struct Played
    {
        std::string object; ///< path of the source's scene object
        std::string clip;
        bool oneShot;
        float volume = 1.0f;
    };
    void Play(const AudioSource& source, const SoundClipInfo& clip, float volume,
              bool oneShot) override;
    void Stop(const AudioSource& source) override;

    std::vector<Played> played;
    std::vector<std::string> stopped; ///< paths of the stopped sources' objects
};

/// Sound sources, the scene's sound table and the backend. Owned by the engine.
class AudioSystem
{
public:
    /// Default length of a clip the sound table does not name.
    static constexpr float kDefaultClipLength = 0.3f;

    AudioSystem();
    ~AudioSystem();

    /// Replaces the backend; nullptr restores a recorder.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& Backend() { return *backend_; }
    /// The recorder, when it is the backend (tests), else nullptr.
    RecordingAudioBackend* Recorder();

    /// The scene's sound table; an unknown clip plays as a short default tone.
    void SetClip(SoundClipInfo clip);
    /// The table's entry for `name`, or the default tone (named `name`) when there is none.
    SoundClipInfo Clip(const std::string& name) const;
    float masterVolume = 1.0f;

    /// The volume a source's main voice plays at now.
    float VolumeOf(const AudioSource& source) const;

    /// Engine, once per frame: counts down what plays by `dt` seconds of game time and passes
    /// volume changes to the backend.
    void Update(float dt);
    void Add(AudioSource& source);
    void Remove(AudioSource& source);

private:
    struct Voice
    {
        AudioSource* source;
        float volume; ///< last volume given to the backend
    };

    std::unique_ptr<AudioBackend> backend_;
    std::map<std::string, SoundClipInfo> clips_;
    std::vector<Voice> sources_;
};

} // namespace eh
