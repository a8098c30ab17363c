#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/audio/Spatial.h"
#include "platform/core/Registry.h"

#include <functional>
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

/// The four groups of sources with a volume setting each.
enum class Bus
{
    Effects,
    Music,
    Interface,
    Ambience ///< room tones and the loops a room holds (fire, clock, pump)
};
constexpr int kBusCount = 4;
/// The source's bus by its `bus` name; an unknown name counts as effects.
Bus BusOf(const AudioSource& source);

/// What the whole mix does now: the buses' volumes (0..1), whether the game is paused (effects
/// hold) and whether the app is in the background (everything is silent).
struct MixState
{
    float music = 1.0f;
    float effects = 1.0f;
    float interface = 1.0f;
    float ambience = 1.0f;
    bool effectsPaused = false;
    bool muted = false;
};

/// Where sound goes: SDL2 audio on the desktop; a recorder headless and in tests. A backend
/// receives the whole description of each clip it starts (a file to stream, or the parameters
/// to synthesise it with `SynthesiseClip`), so it keeps no table of its own. Voices belong to a
/// source: `Stop` and the source's destruction end all of them. Called on the main thread.
class AudioBackend
{
public:
    virtual ~AudioBackend() = default;
    /// Starts `clip` for `source` at `volume` (0..1, master volume applied), played `pitch`
    /// times its own speed. Unless `oneShot`, it replaces the source's main voice, which loops
    /// when `source.loop` is set.
    virtual void Play(const AudioSource& source, const SoundClipInfo& clip, float volume,
                      float pitch, bool oneShot) = 0;
    /// Ends every voice of `source`.
    virtual void Stop(const AudioSource& source) = 0;
    /// The source goes (its scene with it) but its voices play to their end on their own.
    virtual void Detach(const AudioSource& source) {}
    /// The main voice's volume changed (mute, volume or master volume).
    virtual void SetVolume(const AudioSource& source, float volume) {}
    /// Where every voice of `source` is heard now.
    virtual void Place(const AudioSource& source, const Placement& placement) {}
    /// The buses, pause and mute, once per frame.
    virtual void SetMix(const MixState& mix) {}
    /// A clip of the scene's sound table, given when the table is set, so that a file can be
    /// decoded before it first plays.
    virtual void Prepare(const SoundClipInfo& clip) {}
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
        float pitch = 1.0f;
    };
    void Play(const AudioSource& source, const SoundClipInfo& clip, float volume, float pitch,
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
    /// The clip called `name`; an unknown name is a default tone, kept under that name so that
    /// the sound played on every footstep is looked up without a copy.
    const SoundClipInfo& Clip(const std::string& name) const;
    float masterVolume = 1.0f;

    /// The volume a source's main voice plays at now.
    float VolumeOf(const AudioSource& source) const;

    /// Bus volumes from the settings and the command line.
    MixState mix;
    /// Where the player hears from; the engine moves it with the main camera.
    Listener listener;
    /// Whether a wall stands between two points; the engine casts one ray. Unset: never.
    std::function<bool(glm::vec3 from, glm::vec3 to)> wallBetween;
    /// The app lost focus or went to the background: everything falls silent until it returns.
    void SetMuted(bool muted) { mix.muted = muted; }

    /// How `source` is heard from the listener: in the middle unless it is spatial.
    Placement PlacementOf(const AudioSource& source) const;
    /// Tells the backend where `source` is heard, at once (as it starts playing).
    void PlaceNow(const AudioSource& source);

    /// Engine, once per frame: counts down what plays by `dt` seconds of game time, passes volume
    /// changes and the spatial sources' placements to the backend, and holds the effects while
    /// the game is `paused`.
    void Update(float dt, bool paused = false);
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
    mutable std::map<std::string, SoundClipInfo> unknownClips_;
    std::vector<Voice> sources_;
};

} // namespace eh
