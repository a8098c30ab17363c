#pragma once

#include "platform/core/Component.h"

#include <string>

namespace eh
{

/// A sound clip is named; the scene's sound table says what it sounds like.
using AudioClip = std::string;

/// Plays clips. `Play` starts the clip from the beginning (restarting it); `PlayOneShot` plays a
/// clip over whatever plays.
class AudioSource : public Component
{
public:
    AudioClip clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;

    void Play();
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);
    void Stop();
    bool IsPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    ~AudioSource() override;

    /// Engine: seconds left of the main clip (0 when not playing).
    double remaining = 0.0;
};

} // namespace eh
