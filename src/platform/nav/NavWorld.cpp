#include "platform/nav/NavWorld.h"

namespace eh
{

NavWorld::NavWorld() = default;
NavWorld::~NavWorld() = default;

void NavWorld::OnSceneLoaded(Scene&) {}

} // namespace eh
