/*
 * Steps a list of animators once per frame. Removal during the step nulls the slot instead of
 * erasing it, so the loop's indices stay put, and the nulls are erased when the loop is done.
 */
#include "platform/anim/AnimationSystem.h"

#include "platform/anim/Animator.h"
#include "platform/core/Guard.h"

#include <algorithm>

namespace eh
{

void AnimationSystem::Advance(float dt)
{
    advancing_ = true;
    // Indexed up to a count taken beforehand, because an event may Add: push_back can reallocate,
    // which would break iterators, and the newcomer lies past the count.
    const size_t count = animators_.size();
    for (size_t i = 0; i < count; ++i)
    {
        if (Animator* animator = animators_[i])
        {
            Guarded("Animator", animator, [&] { animator->Advance(dt); });
        }
    }
    advancing_ = false;
    std::erase(animators_, nullptr);
}

void AnimationSystem::Add(Animator& animator)
{
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end())
    {
        animators_.push_back(&animator);
    }
}

void AnimationSystem::Remove(Animator& animator)
{
    auto found = std::find(animators_.begin(), animators_.end(), &animator);
    if (found == animators_.end())
    {
        return;
    }
    if (advancing_)
    {
        *found = nullptr;
    }
    else
    {
        animators_.erase(found);
    }
}

int AnimationSystem::Count() const
{
    return static_cast<int>(std::count_if(animators_.begin(), animators_.end(),
                                          [](const Animator* animator) { return animator; }));
}

} // namespace eh
