#include "platform/render/ParticleEffect.h"

#include "platform/Engine.h"

#include <cmath>

namespace eh
{

void ParticleEffect::Describe(TypeBuilder<Self>& t)
{
    t.EH_FIELD(color).EH_FIELD(duration).EH_FIELD(count).EH_FIELD(speed).EH_FIELD(loop).EH_FIELD(
        playOnAwake);
    t.EH_OP(Play).EH_OP(Stop);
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
