/*
 * Sets up the house for benchmarks: the layer rules, a plain scene of box colliders, a
 * ready-to-run engine around them, and the player's walking route. HouseEngine applies the layers
 * first, then loads the boxes through the scene loader and runs a few frames. HouseWalk is
 * independent of that and only needs a mover to drive.
 */
#include "house/HouseScene.h"

#include "platform/physics/CharacterMover.h"

#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneManager.h"

namespace eh::bench
{

HouseLayers SetUpHouseLayers(PhysicsWorld& physics)
{
    HouseLayers layers;
    physics.SetLayerName(layers.world, "World");
    physics.SetLayerName(layers.player, "Player");
    physics.SetLayerName(layers.interact, "InteractRaycast");
    physics.SetLayerName(layers.trigger, "Trigger");
    const int all[] = {layers.world, layers.player, layers.interact, layers.trigger};
    for (int a : all)
    {
        for (int b : all)
        {
            // Every pair is switched off first, so the three calls below are the complete list of
            // what may touch. House boxes are not tested against each other, and zones react to
            // the player alone.
            physics.SetLayerCollision(a, b, false);
        }
    }
    physics.SetLayerCollision(layers.player, layers.world, true);
    physics.SetLayerCollision(layers.player, layers.interact, true);
    physics.SetLayerCollision(layers.trigger, layers.player, true);
    return layers;
}

// Unlike a scene with gameplay, each box becomes a separate top-level object without behaviour,
// zones included.
void AddHouse(Scene& scene, const std::vector<HouseBox>& boxes, const HouseLayers& layers)
{
    int index = 0;
    for (const HouseBox& box : boxes)
    {
        SceneObject& object = scene.CreateObject("Box" + std::to_string(index++));
        object.GetTransform().SetPosition(glm::vec3(box.centre));
        switch (box.kind)
        {
        case HouseBox::Kind::Interactable:
            object.layer = layers.interact;
            break;
        case HouseBox::Kind::Zone:
            object.layer = layers.trigger;
            break;
        default:
            object.layer = layers.world;
            break;
        }
        auto& collider = object.AddComponent<BoxCollider>();
        collider.size = glm::vec3(box.size);
        collider.isTrigger = box.kind == HouseBox::Kind::Zone;
    }
}

HouseEngine::HouseEngine(int furniture, int interactables)
{
    layers = SetUpHouseLayers(engine.Physics());
    const std::vector<HouseBox> boxes = MakeHouse(furniture, interactables);
    engine.Scenes().SetScenes({"House"},
                              [&](int, Scene& scene)
                              {
                                  AddHouse(scene, boxes, layers);
                                  return true;
                              });
    engine.Scenes().LoadSceneNow(0);
    // Ten frames run here so that callers do not measure the first frames after loading.
    for (int frame = 0; frame < 10; ++frame)
    {
        engine.Frame(1.0f / 60.0f);
    }
}

Scene& HouseEngine::House()
{
    return engine.Scenes().Active();
}

// Walks a 12 m square at up to 1.5 m/s, applies gravity, and returns the horizontal distance
// really moved. Call it once per step with dt above zero, since it divides by dt.
float HouseWalk::Step(float dt)
{
    static constexpr glm::vec2 kCorners[4] = {{-6, 6}, {-6, -6}, {6, -6}, {6, 6}};
    const glm::vec3 at = mover_.GetTransform().Position();
    glm::vec2 toTarget = kCorners[target_] - glm::vec2(at.x, at.z);
    // Within 5 cm the corner counts as reached and the next becomes the target; the modulo closes
    // the loop.
    if (glm::length(toTarget) < 0.05f)
    {
        target_ = (target_ + 1) % 4;
        toTarget = kCorners[target_] - glm::vec2(at.x, at.z);
    }
    const float distance = glm::length(toTarget);
    // The cap prevents overshooting: with dt = 0.05 and 0.06 m left, the speed is 1.2 m/s. The
    // zero check avoids dividing by a zero length.
    const glm::vec2 horizontal =
        distance > 0.0f ? toTarget / distance * std::min(1.5f, distance / dt) : glm::vec2(0);
    verticalSpeed_ -= 9.8f * dt;
    // Landing clears the falling speed; otherwise it would keep growing while the player stands on
    // the floor.
    if (mover_.Move(glm::vec3(horizontal.x, verticalSpeed_, horizontal.y) * dt) & CollidedBelow)
        verticalSpeed_ = 0.0f;
    const glm::vec3 now = mover_.GetTransform().Position();
    return glm::length(glm::vec2(now.x - at.x, now.z - at.z));
}

} // namespace eh::bench
