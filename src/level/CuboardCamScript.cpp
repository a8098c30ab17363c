#include "level/CuboardCamScript.h"

#include "level/LevelManager.h"
#include "platform/Engine.h"

#include <algorithm>

namespace
{
/// The fraction of the remaining distance covered this frame: fast at first, never overshooting.
float GlideFactor(float movSpeed, float deltaTime)
{
    // Speed 2 over 0.1 s covers 0.2 of the way; a frame long enough to pass 1 lands on the target.
    return std::clamp(movSpeed * deltaTime, 0.0f, 1.0f);
}
} // namespace

void CuboardCamScript::OnEnable()
{
    EndPointObj = LevelManager::_instnace->CuboardCamEndPoint->GetTransform();
    OriginalPos = GetTransform();
}

void CuboardCamScript::Update()
{
    LevelManager& level = *LevelManager::_instnace;
    eh::Transform& target = canMove ? *EndPointObj : level.FpsPlayer->Child(1).GetTransform();
    eh::Transform& own = GetTransform();
    const float factor = GlideFactor(MovSpeed, eh::GameTime().deltaTime);
    own.SetPosition(glm::mix(own.Position(), target.Position(), factor));
    own.LookAt(level.CuboardGameObj->GetTransform().Position());
}

void CuboardCamScript::Describe(eh::TypeBuilder<Self>& t)
{
    t.EH_FIELD(MovSpeed)
        .EH_FIELD(canMove)
        .EH_FIELD(EndPointObj)
        .Optional()
        .EH_FIELD(OriginalPos)
        .Optional();
}
