/*
 * Copies the animator's current clip and time into pose_ on each update and runs the fade from the
 * previous clip.
 */
#include "platform/anim/SkinnedMesh.h"

#include "platform/Engine.h"
#include "platform/anim/Animator.h"
#include "platform/core/SceneObject.h"

#include <algorithm>

namespace eh
{

void SkinnedMesh::Describe(TypeBuilder<Self>& t)
{
    t.EH_FIELD(model).EH_FIELD(crossFade);
}

void SkinnedMesh::Update()
{
    const Animator* animator = GetComponent<Animator>();
    if (!animator)
    {
        return;
    }
    const std::string clip = animator->CurrentClip();
    if (clip != pose_.clip)
    {
        pose_.fadingFrom = pose_.clip;
        pose_.fadingTime = pose_.time;
        // The first clip has nothing to fade from, and a zero crossFade must not reach the
        // division below, so both start fully faded in.
        pose_.fade = pose_.fadingFrom.empty() || crossFade <= 0.0f ? 1.0f : 0.0f;
        pose_.clip = clip;
    }
    else if (pose_.fade < 1.0f)
    {
        pose_.fade = std::min(1.0f, pose_.fade + GameTime().deltaTime / crossFade);
    }
    pose_.time = animator->StateTime();
}

} // namespace eh
