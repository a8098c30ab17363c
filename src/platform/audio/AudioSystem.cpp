#include "platform/audio/AudioSystem.h"

namespace eh
{

void AudioSystem::Update(float) {}

} // namespace eh
