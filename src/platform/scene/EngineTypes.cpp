#include "platform/scene/EngineTypes.h"

#include "platform/anim/Animator.h"
#include "platform/anim/SkinnedMesh.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Widgets.h"

namespace eh
{

void RegisterEngineTypes(Registry& registry)
{
    // Registry::Find by name compares whole strings, case included, so a lookup must spell a type
    // just as it is written here.
    registry.Add<BoxCollider>("BoxCollider");
    registry.Add<SphereCollider>("SphereCollider");
    registry.Add<CapsuleCollider>("CapsuleCollider");
    registry.Add<MeshCollider>("MeshCollider");
    registry.Add<RigidBody>("RigidBody");
    registry.Add<CharacterMover>("CharacterMover");
    registry.Add<NavAgent>("NavAgent");
    registry.Add<Animator>("Animator");
    registry.Add<SkinnedMesh>("SkinnedMesh");
    registry.Add<AudioSource>("AudioSource");
    registry.Add<Camera>("Camera");
    registry.Add<MeshRenderer>("MeshRenderer");
    registry.Add<Light>("Light");
    registry.Add<ParticleEffect>("ParticleEffect");
    registry.Add<UiRect>("UiRect");
    registry.Add<Image>("Image");
    registry.Add<Text>("Text");
    registry.Add<Button>("Button");
    registry.Add<Joystick>("Joystick");
}

} // namespace eh
