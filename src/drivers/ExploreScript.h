#pragma once

#include "platform/scene/ScriptFile.h"

#include <string>

namespace eh::app
{

/// The explorer's input as run-script text, one step per line by frame, that `run --script`
/// reads back to the same steps: sticks ("joystick") and fingers ("touchBegin", "touchMove",
/// "touchEnd"), numbers written so that they read back to the same floats. Other kinds of step
/// are not the explorer's and throw std::invalid_argument.
std::string ScriptText(const Script& script);

} // namespace eh::app
