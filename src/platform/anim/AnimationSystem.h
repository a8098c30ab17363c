#pragma once

namespace eh
{

/// Advances every enabled animator once per frame and fires their events.
class AnimationSystem
{
public:
    void Advance(float dt);
};

} // namespace eh
