#pragma once

#include "player/Curve.h"

#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/render/Camera.h"
#include "platform/sequence/Sequence.h"

/// Widens the camera's field of view when the player starts running and narrows it back when
/// walking again, along a curve.
struct FovKick
{
    float Increase = 3.0f;       ///< degrees added at the top of the kick
    float TimeToIncrease = 1.0f; ///< seconds
    float TimeToDecrease = 1.0f; ///< seconds
    Curve IncreaseCurve;

    /// Takes the camera and its current field of view as the base. Throws without a curve.
    void Setup(eh::Camera& camera);
    /// Timed sequences of one step per frame, started on the controller.
    eh::Sequence FOVKickUp();
    eh::Sequence FOVKickDown();
    /// Ends every kick sequence still running at its next step.
    void Cancel() { ++run_; }

    using Self = FovKick;
    static void Describe(eh::TypeBuilder<Self>& t)
    {
        t.EH_FIELD(Increase)
            .EH_FIELD(TimeToIncrease)
            .EH_FIELD(TimeToDecrease)
            .EH_FIELD(IncreaseCurve);
    }

private:
    /// Where a kick starts so that it continues from the current field of view.
    float StartTime() const;

    eh::Ref<eh::Camera> camera_;
    float originalFov_ = 0.0f;
    unsigned run_ = 0;
};
