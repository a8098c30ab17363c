/*
 * Stores one marked object with the frame number of its marking, and returns it only while that
 * frame is current.
 */
#include "platform/render/FocusMark.h"

#include "platform/Engine.h"

namespace eh
{

Ref<SceneObject> FocusMark::object_;
uint64_t FocusMark::frame_ = 0;

void FocusMark::Set(SceneObject& object)
{
    object_ = &object;
    frame_ = Engine::Get().time.frameCount;
}

SceneObject* FocusMark::Current()
{
    if (!object_ || frame_ != Engine::Get().time.frameCount)
        return nullptr;
    return object_.Get();
}

} // namespace eh
