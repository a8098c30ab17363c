#include "platform/core/CrashHandler.h"

#include <iostream>

// The page has no signals: a trap in the game stops the module and the browser's console shows
// its stack. Standard output stays the runtime's own, line by line to the console.
namespace eh
{

void CrashHandler::Install(const char*, const char*) {}

// The console takes every line; a failed write is the runtime's to report.
int CrashHandler::OutputError()
{
    return 0;
}

std::streambuf& CrashHandler::StandardOutput()
{
    return *std::cout.rdbuf();
}

} // namespace eh
