#pragma once

#include "platform/store/Settings.h"

namespace eh
{

/// Gives each library its account values and behaviour from `settings`, and the analytics
/// library its event file in the data folder. Main thread.
void ConfigureLibraries(const Settings& settings);

/// Resets the advertising, analytics and social libraries (joining the advertising thread).
/// The engine calls it when it is destroyed, so no library callback outlives it.
void ResetLibraries();

} // namespace eh
