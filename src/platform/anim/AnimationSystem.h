#pragma once

#include <vector>

namespace eh
{

class Animator;

/// Advances every enabled animator once per frame, in the order they were enabled.
class AnimationSystem
{
public:
    void Advance(float dt);
    void Add(Animator& animator);
    void Remove(Animator& animator);

private:
    std::vector<Animator*> animators_;
};

} // namespace eh
