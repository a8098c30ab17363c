#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

#include <string>

namespace eh
{

/// Draws a skinned model of assets/ (`model`, a .glb) on its object, posed by the animator on the
/// same object: the glTF clip named like the current state's clip plays at the state's time, so
/// the animator's flags, states and events drive it as they drive transform clips. On a change of
/// clip the old pose fades into the new over `crossFade` seconds.
class SkinnedMesh : public Component
{
public:
    using Self = SkinnedMesh;
    static void Describe(TypeBuilder<Self>& t);

    std::string model;
    float crossFade = 0.2f;

    /// The clip to pose now and its time; `fadingFrom` and `fadingTime` the clip it is leaving
    /// and where that one stood. `fade` runs from 0 (all old clip) to 1 (all new).
    struct Posing
    {
        std::string clip;
        float time = 0.0f;
        std::string fadingFrom;
        float fadingTime = 0.0f;
        float fade = 1.0f;
    };
    const Posing& Pose() const { return pose_; }

    void Update() override;

private:
    Posing pose_;
};

} // namespace eh
