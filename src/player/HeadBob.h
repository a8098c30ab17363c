#pragma once

#include "player/Curve.h"

#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/render/Camera.h"

#include <glm/glm.hpp>

/// Bobs the camera sideways and up and down along a curve while the player walks.
struct HeadBob
{
    float HorizontalRange = 0.33f;
    float VerticalRange = 0.33f;
    Curve BobCurve{{{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}, {1.5f, -1.0f}, {2.0f, 0.0f}}};
    float VerticalToHorizontalRatio = 1.0f;

    /// Remembers the camera's local position and the distance of one bob cycle.
    void Setup(eh::Camera& camera, float bobBaseInterval);
    /// Advances the cycle by `speed` over this step and returns the camera's local position.
    glm::vec3 DoHeadBob(float speed);

    using Self = HeadBob;
    static void Describe(eh::TypeBuilder<Self>& t)
    {
        t.EH_FIELD(HorizontalRange)
            .EH_FIELD(VerticalRange)
            .EH_FIELD(BobCurve)
            .EH_FIELD(VerticalToHorizontalRatio);
    }

private:
    float cycleX_ = 0.0f;
    float cycleY_ = 0.0f;
    float baseInterval_ = 1.0f;
    float cycleEnd_ = 0.0f;
    glm::vec3 originalCameraPosition_{0.0f};
};
