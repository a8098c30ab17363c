#pragma once

namespace eh
{

class SceneManager;

/// What the cameras see: visibility callbacks from the main camera's frustum.
class RenderWorld
{
public:
    void UpdateVisibility(SceneManager& scenes);
};

} // namespace eh
