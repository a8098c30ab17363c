#include "platform/render/ParticleEffect.h"

#include "platform/Engine.h"

#include <cmath>

namespace eh
{

void ParticleEffect::Describe(TypeBuilder<Self>& t)
{
    t.FIELD(color).FIELD(duration).FIELD(count).FIELD(speed).FIELD(loop).FIELD(playOnAwake);
    t.OP(Play).OP(Stop);
}

void ParticleEffect::Play()
{
    playing_ = true;
    elapsed_ = 0.0f;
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
    if (elapsed_ < duration)
    {
        return;
    }
    if (loop && duration > 0.0f)
    {
        elapsed_ = std::fmod(elapsed_, duration);
    }
    else
    {
        playing_ = false;
    }
}

} // namespace eh
