#pragma once

#include <vector>

namespace eh
{

class Animator;

/// Advances every enabled animator once per frame, in the order they were enabled. Animators
/// add themselves when enabled and remove themselves when disabled or destroyed, also while the
/// system is advancing (an event may disable one); one enabled during a frame starts next frame.
class AnimationSystem
{
public:
    /// Engine, once per frame after timed sequences: `dt` is the scaled frame time.
    void Advance(float dt);
    void Add(Animator& animator);
    void Remove(Animator& animator);
    int Count() const;

private:
    std::vector<Animator*> animators_; ///< null where one was removed while advancing
    bool advancing_ = false;
};

} // namespace eh
