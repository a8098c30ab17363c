/*
 * Plays particle effects without simulating them: no particle is stored between frames. Update
 * only advances two clocks, and Particles works out each particle afresh from its index, its age
 * and the number of lives it has had. At holds the flight itself, drawing its random values from
 * Hash so that the same inputs give the same path. elapsed_ times a burst and wraps at the
 * duration when looping, while looped_ runs on unwrapped to count lives.
 */
#include "platform/render/ParticleEffect.h"

#include "platform/Engine.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace eh
{
namespace
{
/// A repeatable value in [0, 1) for particle `index` in its life `lap`, so a run looks the same
/// every time and a reborn particle does not retrace its last flight.
float Hash(unsigned index, unsigned lap, unsigned salt)
{
    // The salt separates the draws made for one particle in one life; At uses 1 to 4, and a new
    // draw needs its own number to be independent.
    unsigned h = index * 374761393u + lap * 668265263u + salt * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeps 24 bits, which a float holds exactly, so the largest quotient stays below 1.
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0x1000000u);
}

/// Fades in over the first tenth of a life and out over the last half.
float Fade(float age)
{
    // Age 0.05 gives 0.5, ages from 0.1 to 0.5 give 1, and age 0.75 gives 0.5 again.
    return std::clamp(age * 10.0f, 0.0f, 1.0f) * std::clamp((1.0f - age) * 2.0f, 0.0f, 1.0f);
}
} // namespace

void ParticleEffect::Describe(TypeBuilder<Self>& t)
{
    t.EH_FIELD(color).EH_FIELD(duration).EH_FIELD(count).EH_FIELD(speed).EH_FIELD(loop).EH_FIELD(
        playOnAwake);
    t.EH_FIELD(gravity)
        .EH_FIELD(floor)
        .EH_FIELD(spread)
        .EH_FIELD(radius)
        .EH_FIELD(lifetime)
        .EH_FIELD(size);
    t.EH_FIELD(endSize).EH_FIELD(glow).EH_FIELD(flipbook).EH_FIELD(flipbookColumns);
    t.EH_OP(Play).EH_OP(Stop);
}

void ParticleEffect::Play()
{
    playing_ = true;
    elapsed_ = 0.0f;
    // Starting the lives again at lap 0 makes each run repeat the same flights.
    looped_ = 0.0f;
}

void ParticleEffect::Stop()
{
    playing_ = false;
}

void ParticleEffect::OnEnable()
{
    if (playOnAwake)
    {
        Play();
    }
}

void ParticleEffect::OnDisable()
{
    Stop();
}

void ParticleEffect::Update()
{
    if (!playing_)
    {
        return;
    }
    elapsed_ += GameTime().deltaTime;
    looped_ += GameTime().deltaTime;
    if (elapsed_ < duration)
    {
        return;
    }
    if (loop && duration > 0.0f)
    {
        // The remainder carries over: with a duration of 1, an elapsed 1.03 becomes 0.03. A loop
        // without a positive duration takes the other branch and stops.
        elapsed_ = std::fmod(elapsed_, duration);
    }
    else
    {
        playing_ = false;
    }
}

std::vector<Particle> ParticleEffect::Particles() const
{
    std::vector<Particle> particles;
    if (!playing_ || count <= 0)
    {
        return particles;
    }
    const glm::vec3 origin = Object().GetTransform().Position();
    particles.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        if (loop && lifetime > 0.0f)
        {
            // Births are spread evenly over one life, so the effect never pulses.
            const float since =
                looped_ + lifetime * static_cast<float>(i) / static_cast<float>(count);
            // With a lifetime of 2, a count of 4 and looped_ at 3, particle 1 has since = 3.5, so
            // it is in lap 1 at age 1.5.
            const auto lap = static_cast<unsigned>(since / lifetime);
            particles.push_back(
                At(i, since - static_cast<float>(lap) * lifetime, lifetime, origin, lap));
        }
        else
        {
            // All particles of a burst share one age, with the duration as their life; the minimum
            // of 0.01 keeps At from dividing by zero. A looping effect without a positive lifetime
            // comes here too.
            particles.push_back(At(i, elapsed_, std::max(duration, 0.01f), origin, 0));
        }
    }
    return particles;
}

Particle ParticleEffect::At(int index, float age, float life, glm::vec3 origin, unsigned lap) const
{
    const auto i = static_cast<unsigned>(index);
    const float angle = 6.2831853f * Hash(i, lap, 1);
    // Lies between 0.4 and 1, so with a positive speed each particle starts upwards.
    const float up = 0.4f + 0.6f * Hash(i, lap, 2);
    const glm::vec3 direction(std::cos(angle) * spread, up, std::sin(angle) * spread);
    // The square root spreads births evenly over the disc's area; without it they would crowd
    // around the centre.
    const float ring = radius * std::sqrt(Hash(i, lap, 3));
    const float bornAt = 6.2831853f * Hash(i, lap, 4);
    const glm::vec3 start =
        origin + glm::vec3(std::cos(bornAt) * ring, 0.0f, std::sin(bornAt) * ring);

    Particle particle;
    particle.position =
        start + direction * speed * age - glm::vec3(0.0f, 0.5f * gravity * age * age, 0.0f);
    const float lowest = origin.y - floor;
    if (particle.position.y < lowest)
    {
        // Resting where it met the floor: the flight stops at the time it got there.
        const float vy = direction.y * speed;
        const float drop = start.y - lowest;
        // Solves drop + vy * t - gravity * t² / 2 = 0 for its later root: with vy 1, gravity 4 and
        // drop 0, the particle lands after 0.5 seconds. Without downward gravity there is no such
        // root to use, so the current age stands in.
        const float landed =
            gravity > 0.0f
                ? (vy + std::sqrt(std::max(vy * vy + 2.0f * gravity * drop, 0.0f))) / gravity
                : age;
        const glm::vec3 flat = start + direction * speed * std::min(landed, age);
        particle.position = glm::vec3(flat.x, lowest, flat.z);
    }
    const float fraction = std::clamp(age / life, 0.0f, 1.0f);
    particle.age = fraction;
    particle.size = size + (endSize - size) * fraction;
    // A looping particle fades in and out, while a burst starts at full strength and fades evenly
    // to nothing.
    particle.alpha = color.a * (loop ? Fade(fraction) : 1.0f - fraction);
    return particle;
}

} // namespace eh
