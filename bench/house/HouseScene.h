#pragma once

#include "house/HouseLayout.h"
#include "platform/Engine.h"

#include <string>

namespace eh
{
class CharacterMover;
class PhysicsWorld;
class Scene;
} // namespace eh

namespace eh::bench
{

/// The workload's layers: World, Player, InteractRaycast, Trigger.
struct HouseLayers
{
    int world = 8;
    int player = 9;
    int interact = 10;
    int trigger = 11;
};

/// Names the layers and sets the workload's collision matrix.
HouseLayers SetUpHouseLayers(PhysicsWorld& physics);
/// One object with a box collider per box (zones as triggers), in layout order.
void AddHouse(Scene& scene, const std::vector<HouseBox>& boxes, const HouseLayers& layers);

/// The walk of the workload's player: a loop through the corridors at 1.5 m/s under gravity,
/// from (6, 6) toward (-6, 6) first.
class HouseWalk
{
public:
    explicit HouseWalk(CharacterMover& mover) : mover_(mover) {}
    /// One physics step of `dt` seconds; returns the horizontal distance walked.
    float Step(float dt);

private:
    CharacterMover& mover_;
    int target_ = 0;
    float verticalSpeed_ = 0.0f;
};

/// An engine with the house loaded as its running scene (navigation mesh built at load, a few
/// frames run so the broadphase has settled). One at a time, like any engine.
class HouseEngine
{
public:
    HouseEngine(int furniture, int interactables);

    Engine engine;
    HouseLayers layers;
    Scene& House();
};

} // namespace eh::bench
