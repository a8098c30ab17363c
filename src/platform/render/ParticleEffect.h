#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace eh
{

/// One particle of an effect as it is to be drawn this frame.
struct Particle
{
    glm::vec3 position{0.0f}; ///< world space
    float size = 0.0f;        ///< metres across
    float alpha = 0.0f;       ///< 0..1, after fading in and out
    float age = 0.0f;         ///< 0 at birth, 1 at the end of its life (picks the flipbook frame)
};

/// A particle effect: `count` particles thrown from the object's position while playing. Each
/// flies out along a fixed direction of its own at `speed`, under `gravity` (m/s² downward; a
/// negative value makes it rise like a flame), and never sinks lower than `floor` metres below the
/// origin, where it comes to rest (glass shards on the floor). A burst stops by itself after
/// `duration` seconds of game time; a looping effect keeps each particle on a life of `lifetime`
/// seconds and gives it a new direction at every rebirth. Deactivating it stops it.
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
    float gravity = 4.0f;
    float floor = 0.0f;
    float spread = 0.6f;   ///< sideways part of each direction against the upward part
    float radius = 0.0f;   ///< particles are born within this distance of the origin
    float lifetime = 1.0f; ///< of each particle of a looping effect
    float size = 0.06f;    ///< at birth
    float endSize = 0.06f; ///< at the end of its life
    bool glow = true;      ///< adds light (fire, sparks) rather than covering (steam, glass)
    std::string flipbook;  ///< square grid of frames under assets/, "" for a soft disc
    int flipbookColumns = 1;

    /// Plays from the start (restarting it when it plays).
    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    /// Seconds since it started playing (within the duration for a looping effect).
    float Elapsed() const { return elapsed_; }
    /// Where the particles are now; empty while it is not playing.
    std::vector<Particle> Particles() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Particle At(int index, float age, float life, glm::vec3 origin, unsigned lap) const;

    bool playing_ = false;
    float elapsed_ = 0.0f;
    float looped_ = 0.0f; ///< time of a looping effect, not wrapped, so lives run on across laps
};

} // namespace eh
