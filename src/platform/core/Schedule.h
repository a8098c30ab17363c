#pragma once

namespace eh
{

/// Tells the engine that the object tree changed, so per-frame and per-step schedules are rebuilt
/// before they are next walked.
void MarkScheduleDirty();
/// Returns whether the tree changed since the last call, and clears the mark.
bool TakeScheduleDirty();

} // namespace eh
