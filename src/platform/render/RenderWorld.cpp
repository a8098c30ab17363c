#include "platform/render/RenderWorld.h"

#include "platform/core/Schedule.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneManager.h"

#include <vector>

namespace eh
{

void RenderWorld::UpdateVisibility(SceneManager& scenes)
{
    const Camera* camera = scenes.MainCamera();
    // Callbacks run after the walk, as they may change the scene being walked.
    std::vector<Ref<MeshRenderer>> changed;
    scenes.ForEachObject(
        [&](SceneObject& object)
        {
            for (auto& component : object.Components())
            {
                auto* renderer = dynamic_cast<MeshRenderer*>(component.get());
                if (!renderer)
                    continue;
                if (!renderer->IsActiveAndEnabled())
                {
                    renderer->visibilityKnown_ = false;
                    renderer->visible_ = false;
                    continue;
                }
                glm::vec3 centre;
                glm::vec3 halfExtents;
                renderer->Bounds(centre, halfExtents);
                const bool visible = camera && camera->SeesBox(centre, halfExtents);
                const bool report =
                    renderer->visibilityKnown_ ? visible != renderer->visible_ : visible;
                renderer->visibilityKnown_ = true;
                renderer->visible_ = visible;
                if (report)
                    changed.emplace_back(renderer);
            }
        });
    for (const Ref<MeshRenderer>& renderer : changed)
    {
        if (MeshRenderer* live = renderer.Get())
        {
            Report(*live);
        }
    }
}

void RenderWorld::Report(MeshRenderer& renderer)
{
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
