#pragma once

#include <string>

namespace eh
{

/// Writes an error line for a library from any thread: the engine log belongs to the main
/// thread, so the line is handed to the engine's main-thread queue and written in the next frame
/// (or written at once when no engine runs).
void ReportLibraryError(std::string line);

} // namespace eh
