/*
 * Keeps the lists of renderers and cameras, and tells objects when they enter or leave the main
 * camera's view. Each renderer stores its own index in the list as slot_, so removal needs no
 * search: it leaves a null hole, and the holes are swept out in batches. UpdateVisibility first
 * tests and records every renderer, then reports the changes. Cameras sit in a plain list whose
 * order settles which one is chosen.
 */
#include "platform/render/RenderWorld.h"

#include "platform/core/Guard.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneManager.h"

#include <algorithm>
#include <vector>

namespace eh
{

void RenderWorld::UpdateVisibility(SceneManager& scenes)
{
    const Camera* camera = scenes.MainCamera();
    const Frustum frustum = camera ? camera->ViewFrustum() : Frustum{};
    // Callbacks run after the pass, as they may enable or disable renderers; the list is kept
    // from frame to frame.
    std::vector<Ref<MeshRenderer>>& changed = changed_;
    changed.clear();
    for (MeshRenderer* renderer : renderers_)
    {
        if (!renderer)
            continue;
        glm::vec3 centre;
        glm::vec3 halfExtents;
        renderer->Bounds(centre, halfExtents);
        // Without a camera the test stops at the null pointer, so all that was visible turns
        // invisible.
        const bool visible = camera && frustum.SeesBox(centre, halfExtents);
        const bool report = renderer->visibilityKnown_ ? visible != renderer->visible_ : visible;
        renderer->visibilityKnown_ = true;
        renderer->visible_ = visible;
        if (report)
            changed.emplace_back(renderer);
    }
    for (size_t i = 0; i < changed.size(); ++i)
    {
        // An earlier callback may have destroyed this renderer, so it is looked up again just
        // before its report.
        if (MeshRenderer* live = changed[i].Get())
        {
            Report(*live);
        }
    }
}

void RenderWorld::Add(MeshRenderer& renderer)
{
    // A slot of 0 or more means it is already listed; a second entry would leave a stale pointer
    // behind on removal.
    if (renderer.slot_ >= 0)
        return;
    renderer.slot_ = static_cast<int>(renderers_.size());
    renderers_.push_back(&renderer);
}

void RenderWorld::Remove(MeshRenderer& renderer)
{
    if (renderer.slot_ < 0)
        return;
    // A hole keeps the other renderers' slots valid, where erasing at once would shift those
    // behind it.
    renderers_[static_cast<size_t>(renderer.slot_)] = nullptr;
    renderer.slot_ = -1;
    renderer.visibilityKnown_ = false;
    renderer.visible_ = false;
    // Compact once half the list is holes, keeping the enable order.
    if (++holes_ * 2 > renderers_.size())
    {
        // Of five renderers, the third removal triggers this, as 3 * 2 exceeds 5. The two left
        // move to places 0 and 1, so their slots must be renumbered or later removals would clear
        // the wrong entries.
        std::erase(renderers_, nullptr);
        holes_ = 0;
        for (size_t i = 0; i < renderers_.size(); ++i)
            renderers_[i]->slot_ = static_cast<int>(i);
    }
}

void RenderWorld::Add(Camera& camera)
{
    if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end())
        cameras_.push_back(&camera);
}

void RenderWorld::Remove(Camera& camera)
{
    std::erase(cameras_, &camera);
}

Camera* RenderWorld::MainCamera() const
{
    for (Camera* camera : cameras_)
    {
        if (camera->Object().tag == "MainCamera")
            return camera;
    }
    return nullptr;
}

Camera* RenderWorld::ViewCamera() const
{
    // Starting from the main camera and replacing it only for a strictly greater depth lets it win
    // ties; among the others, the one enabled first wins.
    Camera* chosen = MainCamera();
    for (Camera* camera : cameras_)
    {
        if (camera->Object().ActiveInHierarchy() && (!chosen || camera->depth > chosen->depth))
            chosen = camera;
    }
    return chosen;
}

void RenderWorld::Report(MeshRenderer& renderer)
{
    // Copied once, so every component gets the same call even if a callback changes the renderer's
    // state.
    const bool visible = renderer.visible_;
    SceneObject& object = renderer.Object();
    // By index: a callback may add components to this object.
    for (size_t i = 0; i < object.Components().size(); ++i)
    {
        Component& component = *object.Components()[i];
        if (visible)
            Guarded("OnBecameVisible", &component, [&] { component.OnBecameVisible(); });
        else
            Guarded("OnBecameInvisible", &component, [&] { component.OnBecameInvisible(); });
    }
}

} // namespace eh
