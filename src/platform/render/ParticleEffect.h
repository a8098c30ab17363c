#pragma once

#include "platform/core/Component.h"
#include "platform/scene/Registry.h"

#include <glm/glm.hpp>

namespace eh
{

/// A particle effect: a burst of small coloured particles while playing. It stops by itself after
/// `duration` seconds of game time unless it loops; deactivating it stops it.
class ParticleEffect : public Component
{
public:
    using Self = ParticleEffect;
    static void Describe(TypeBuilder<Self>& t);

    glm::vec4 color{1.0f, 0.9f, 0.6f, 1.0f};
    float duration = 1.0f;
    int count = 24;
    float speed = 1.5f;
    bool loop = false;
    bool playOnAwake = true; ///< plays each time it is enabled

    /// Plays from the start (restarting it when it plays).
    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    /// Seconds since it started playing (within the duration for a looping effect).
    float Elapsed() const { return elapsed_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool playing_ = false;
    float elapsed_ = 0.0f;
};

} // namespace eh
