#include "platform/render/RenderWorld.h"

namespace eh
{

void RenderWorld::UpdateVisibility(SceneManager&) {}

} // namespace eh
