#pragma once

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <cstdint>

namespace eh
{

/// The scene object the player is aiming at, for the front end to outline. Game code marks it in
/// each frame the focus is on it; a mark that is not renewed lapses with its frame, so nothing
/// has to clear it. Main thread.
class FocusMark
{
public:
    static void Set(SceneObject& object);
    /// The object marked in the current frame, or null.
    static SceneObject* Current();

private:
    static Ref<SceneObject> object_;
    static uint64_t frame_;
};

} // namespace eh
