#include "level/ViewJolt.h"

#include "level/ViewShake.h"

#include "platform/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"

#include <algorithm>

namespace
{
/// The shake of the camera on screen; a close-up without one of its own shakes the main view.
ViewShake* ShakeOnScreen()
{
    const eh::RenderWorld& render = eh::Engine::Get().Render();
    for (const eh::Camera* camera : {render.ViewCamera(), render.MainCamera()})
        if (auto* shake = camera ? camera->Object().GetComponent<ViewShake>() : nullptr)
            return shake;
    return nullptr;
}
} // namespace

void ViewJolt::Jolt()
{
    // With no shaking camera on screen (the shelf climb switches the main one off) nothing jolts.
    ViewShake* shake = ShakeOnScreen();
    if (!shake)
        return;
    const float distance =
        glm::distance(shake->GetTransform().Position(), GetTransform().Position());
    const float near = std::clamp((Range - distance) / std::max(Range - 1.0f, 1e-3f), 0.0f, 1.0f);
    shake->Jolt(Strength * near);
}

void ViewJolt::OnEnable()
{
    if (JoltOnEnable)
        Jolt();
}

void ViewJolt::Describe(eh::TypeBuilder<Self>& t)
{
    t.EH_FIELD(Strength).EH_FIELD(Range).EH_FIELD(JoltOnEnable);
    t.EH_OP(Jolt);
}
