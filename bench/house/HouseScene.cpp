#include "house/HouseScene.h"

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
            physics.SetLayerCollision(a, b, false);
        }
    }
    physics.SetLayerCollision(layers.player, layers.world, true);
    physics.SetLayerCollision(layers.player, layers.interact, true);
    physics.SetLayerCollision(layers.trigger, layers.player, true);
    return layers;
}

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
    for (int frame = 0; frame < 10; ++frame)
    {
        engine.Frame(1.0f / 60.0f);
    }
}

Scene& HouseEngine::House()
{
    return engine.Scenes().Active();
}

} // namespace eh::bench
