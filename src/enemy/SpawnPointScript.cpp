#include "enemy/SpawnPointScript.h"

#include "platform/Engine.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneManager.h"

#include <glm/glm.hpp>

namespace
{
/// Closer than 0.2 m behind the camera the flag keeps its value.
constexpr float kMinHiddenDistanceSquared = 0.04f;
} // namespace

void SpawnPointScript::Update()
{
    const eh::Ref<eh::Camera> camera = eh::Engine::Get().Scenes().MainCamera();
    const glm::vec3 heading = GetTransform().Position() - camera->GetTransform().Position();
    // At most 90 degrees from the view direction, tested by the dot product so that exactly 90
    // is not lost to rounding in an arc cosine.
    if (glm::dot(heading, camera->Forward()) >= 0.0f)
    {
        isVisible = true;
    }
    else if (glm::dot(heading, heading) > kMinHiddenDistanceSquared)
    {
        isVisible = false;
    }
}

void SpawnPointScript::OnBecameVisible()
{
    isVisible = true;
}

void SpawnPointScript::OnBecameInvisible()
{
    isVisible = false;
}
