/*
 * Logs a library's error line through the engine's main-thread queue, or directly when no engine
 * exists.
 */
#include "platform/libs/LibraryErrors.h"

#include "platform/Engine.h"
#include "platform/core/Log.h"

namespace eh
{

void ReportLibraryError(std::string line)
{
    if (!Engine::Exists())
    {
        Log::Error(line);
        return;
    }
    Engine::Get().mainThread.Post([line = std::move(line)] { Log::Error(line); });
}

} // namespace eh
