#include "platform/audio/AudioSystem.h"

namespace eh
{

AudioSystem::AudioSystem() = default;
AudioSystem::~AudioSystem() = default;
void AudioSystem::Update(float) {}

} // namespace eh
