#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

#include <string>
#include <utility>

namespace eh
{

/// A sound clip is named; the scene's sound table says what it sounds like.
using AudioClip = std::string;

/// Plays clips. `Play` starts the clip from the beginning (restarting it); `PlayOneShot` plays a
/// clip over whatever plays. A disabled source, or one on an inactive object, plays nothing, and
/// disabling a source stops it, except an interface sound, which plays to its end (a button's
/// chime outlives the scene its button left). Playing time counts in scaled game time.
class AudioSource : public Component
{
public:
    using Self = AudioSource;
    static void Describe(TypeBuilder<Self>& t);

    AudioClip clip;
    float volume = 1.0f;
    float pitch = 1.0f; ///< speed and pitch of the clip (2 an octave up, twice as fast)
    /// Each play draws its own pitch within this fraction of `pitch` and its own volume within
    /// `volumeVariation` dB, so that a footstep repeated is never quite the same.
    float pitchVariation = 0.0f;
    float volumeVariation = 0.0f;
    bool loop = false;
    bool playOnAwake = false; ///< plays `clip` each time the source is enabled
    bool mute = false;        ///< plays silently: it still counts as playing
    /// Which volume setting it follows: "effects" (held while the game is paused), "music"
    /// (cross-faded on scene changes), "ambience" (room tones and a room's loops, cross-faded
    /// likewise) or "interface".
    std::string bus = "effects";
    /// Heard from where its object stands: quieter with distance, panned by the listener's
    /// facing, muffled when a wall stands in between. Otherwise heard in the middle of the head.
    bool spatial = false;
    float minDistance = 1.0f;  ///< metres within which it plays at full volume
    float maxDistance = 20.0f; ///< metres beyond which it is not heard
    bool muffledBehindWalls = true;

    /// Starts `clip` from its beginning, restarting it when it plays.
    void Play();
    /// Plays `oneShot` once over whatever plays; it does not change what `IsPlaying` reports.
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);
    /// Stops the clip and every one-shot of this source.
    void Stop();
    /// Whether `clip` plays: until its length has passed, or until stopped when it loops.
    bool IsPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    ~AudioSource() override;

    /// Engine: seconds left of the main clip (0 when not playing).
    double remaining = 0.0;

private:
    /// Ends the backend's voices when there may be some (disable, destruction); an interface
    /// sound's voices are let play out.
    void Silence();
    /// This play's pitch and volume scale, varied as the source asks.
    std::pair<float, float> Vary();

    bool mayHaveVoices_ = false; ///< something was started since the last stop
    unsigned plays_ = 0;         ///< plays so far, which seed the next one's variation
};

} // namespace eh
