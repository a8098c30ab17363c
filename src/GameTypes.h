#pragma once

/// Registers every engine and game component type, in one fixed order. Safe to call again.
void RegisterAllTypes();
