#include "level/CloseUpHud.h"

#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"

namespace
{
bool CloseUpOnScreen()
{
    const eh::RenderWorld& render = eh::Engine::Get().Render();
    const eh::Camera* view = render.ViewCamera();
    // With no view camera at all this is false, so anything hidden comes back.
    return view && view != render.MainCamera();
}
} // namespace

void CloseUpHud::Update()
{
    const bool closeUp = CloseUpOnScreen();
    if (closeUp && hidden_.empty())
    {
        for (size_t i = 0; i < Hud.size(); ++i)
        {
            eh::SceneObject& part = *Hud[i];
            if (part.ActiveSelf())
            {
                part.SetActive(false);
                hidden_.emplace_back(&part);
            }
        }
    }
    else if (!closeUp)
    {
        for (const eh::Ref<eh::SceneObject>& part : hidden_)
            if (part)
                part->SetActive(true);
        hidden_.clear();
    }
}

void CloseUpHud::Describe(eh::TypeBuilder<Self>& t)
{
    t.EH_FIELD(Hud).Required();
}
