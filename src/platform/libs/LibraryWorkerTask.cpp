#include "platform/libs/LibraryWorkerTask.h"

#include "platform/core/Assert.h"
#include "platform/libs/LibraryErrors.h"

#include <exception>
#include <string>

namespace eh
{
void RequireOtherThread(bool onWorker, const char* what)
{
    EH_ASSERT(!onWorker, std::string("LibraryWorker::") + what +
                             " called from the library's own thread; call it from the main thread");
}

void RunGuarded(const LibraryWorker::Task& task)
{
    try
    {
        task();
    }
    catch (const std::exception& failure)
    {
        ReportLibraryError(std::string(failure.what()) + " (in a library callback)");
    }
}

} // namespace eh
