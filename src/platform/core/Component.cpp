/*
 * Switches components on and off, running the enable and disable hooks in matched pairs under the
 * guard.
 */
#include "platform/core/Component.h"

#include "platform/core/Guard.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Schedule.h"

namespace eh
{

Transform& Component::GetTransform() const
{
    return owner_->GetTransform();
}

void Component::SetEnabled(bool enabled)
{
    if (enabled_ == enabled)
    {
        return;
    }
    enabled_ = enabled;
    MarkScheduleDirty();
    // The new flag is kept even though no hook runs for an object that is inactive or outside the
    // world.
    if (!owner_ || !owner_->InWorld() || !owner_->ActiveInHierarchy())
    {
        return;
    }
    if (enabled && !enableNotified_)
    {
        // Set before the hook runs, so a hook that calls `SetEnabled` itself sees the current
        // state.
        enableNotified_ = true;
        Guarded("OnEnable", this, [&] { OnEnable(); });
    }
    else if (!enabled && enableNotified_)
    {
        enableNotified_ = false;
        Guarded("OnDisable", this, [&] { OnDisable(); });
    }
}

bool Component::IsActiveAndEnabled() const
{
    return enabled_ && owner_ && owner_->ActiveInHierarchy();
}

} // namespace eh
