#pragma once

#include <cstdint>

namespace eh
{

/// Frame clock. Game time is scaled by `timeScale`; a scale of 0 holds timed sequences, delayed
/// calls and physics. Read on the main thread.
struct Time
{
    static constexpr float kFixedDeltaTime = 0.02f;

    float deltaTime = 0.0f;         ///< scaled seconds of this frame
    float unscaledDeltaTime = 0.0f; ///< real seconds of this frame
    double time = 0.0;              ///< scaled seconds since the engine started
    double unscaledTime = 0.0;
    float timeScale = 1.0f;
    float fixedDeltaTime = kFixedDeltaTime;
    uint64_t frameCount = 0;
    bool inPhysicsStep = false;

    void BeginFrame(float unscaledSeconds)
    {
        unscaledDeltaTime = unscaledSeconds;
        deltaTime = unscaledSeconds * timeScale;
        time += deltaTime;
        unscaledTime += unscaledSeconds;
        ++frameCount;
    }
};

} // namespace eh
