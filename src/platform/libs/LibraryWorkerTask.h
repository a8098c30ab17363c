#pragma once

#include "platform/libs/LibraryWorker.h"

namespace eh
{

/// Asserts that a call which waits for the worker does not come from one of its own tasks.
void RequireOtherThread(bool onWorker, const char* what);

/// Runs a library task; a failing callback is reported and must not take the worker down, so
/// the next task runs as usual.
void RunGuarded(const LibraryWorker::Task& task);

} // namespace eh
