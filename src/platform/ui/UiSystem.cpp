#include "platform/ui/UiSystem.h"

namespace eh
{

void UiSystem::DispatchEvents(const Input&) {}

} // namespace eh
