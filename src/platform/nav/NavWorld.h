#pragma once

namespace eh
{

class Scene;

/// The navigation mesh of the active scene (to be built with Recast, queried with Detour).
class NavWorld
{
public:
    NavWorld();
    ~NavWorld();
    void OnSceneLoaded(Scene& scene);
};

} // namespace eh
