#pragma once

#include "platform/core/Registry.h"
#include "platform/sequence/Sequence.h"

/// Dips the camera briefly when the player lands.
struct LandingDip
{
    float DipAmount = 0.1f;   ///< metres at the bottom of the dip
    float DipDuration = 0.2f; ///< seconds down, and again seconds back up

    /// Current downward offset of the camera.
    float Offset() const { return offset_; }
    /// Timed sequence of one step per frame, started on the controller.
    eh::Sequence DoBobCycle();
    /// Ends a dip still running at its next step; the offset stays where it is.
    void Cancel() { ++run_; }

    using Self = LandingDip;
    static void Describe(eh::TypeBuilder<Self>& t) { t.EH_FIELD(DipAmount).EH_FIELD(DipDuration); }

private:
    float offset_ = 0.0f;
    unsigned run_ = 0;
};
