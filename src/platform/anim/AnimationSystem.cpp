#include "platform/anim/AnimationSystem.h"

namespace eh
{

void AnimationSystem::Advance(float) {}

} // namespace eh
