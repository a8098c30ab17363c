/*
 * Lets a component start a coroutine or schedule one of its operations by name, both passed to the
 * engine's timers with the current game time.
 */
#include "platform/sequence/Sequence.h"

#include "platform/Engine.h"
#include "platform/core/Component.h"

namespace eh
{

void Component::StartSequence(Sequence sequence)
{
    Engine& engine = Engine::Get();
    engine.timers.Start(*this, std::move(sequence), engine.time.time);
}

void Component::Invoke(std::string_view operation, float seconds)
{
    Engine& engine = Engine::Get();
    engine.timers.Delay(*this, std::string(operation), seconds, engine.time.time);
}

} // namespace eh
