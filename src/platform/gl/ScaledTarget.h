#pragma once

#include <cstdint>
#include <glm/glm.hpp>

namespace eh::desktop
{

/// A world drawn with fewer pixels than the window: into a colour and depth target of its own at
/// a fraction of the window's size, then stretched over the window with linear filtering. What is
/// drawn after it (the outline, the interface) lies over it at the window's own resolution, so
/// text stays sharp. Needs a current GL context.
class ScaledTarget
{
public:
    ScaledTarget() = default;
    ScaledTarget(const ScaledTarget&) = delete;
    ScaledTarget& operator=(const ScaledTarget&) = delete;
    ~ScaledTarget();
    /// The size the world is drawn at in a window of `drawable` pixels: at least one pixel each
    /// way, and never more than the window.
    static glm::ivec2 SizeFor(glm::ivec2 drawable, float scale);
    /// Binds the target, made or remade at `size`, clears it and sets the viewport to it.
    void Begin(glm::ivec2 size);
    /// Stretches the picture over `drawable` pixels of the default framebuffer, which stays bound.
    void Finish(glm::ivec2 drawable) const;

private:
    void Release();

    uint32_t framebuffer_ = 0;
    uint32_t colour_ = 0;
    uint32_t depth_ = 0;
    glm::ivec2 size_{0};
};

} // namespace eh::desktop
