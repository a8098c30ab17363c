#include "platform/nav/NavWorld.h"

namespace eh
{

struct NavWorld::Impl
{
};

NavWorld::NavWorld() = default;
NavWorld::~NavWorld() = default;
void NavWorld::OnSceneLoaded(Scene&) {}

} // namespace eh
