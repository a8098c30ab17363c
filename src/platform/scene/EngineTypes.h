#pragma once

namespace eh
{

class Registry;

/// Registers the engine's own component types (colliders, cameras, widgets, ...) in fixed order.
void RegisterEngineTypes(Registry& registry);

} // namespace eh
