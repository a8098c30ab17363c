#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>

namespace eh
{
class FrozenFrame;
}

namespace eh::desktop
{

/// The last picture of the world, kept when the play ends (a level won or lost) and drawn in its
/// place from then on, darkened, blurred and vignetted as its `FrozenFrame` says: the panel
/// that ends the level lies over a still of the moment, and the world is no longer drawn.
/// Needs a current GL context.
class FrozenPicture
{
public:
    FrozenPicture() = default;
    FrozenPicture(const FrozenPicture&) = delete;
    FrozenPicture& operator=(const FrozenPicture&) = delete;
    ~FrozenPicture();

    bool Init(bool gles, std::string& error);
    /// Whether a picture of `drawable`'s size is kept.
    bool Holds(glm::ivec2 drawable) const { return texture_ && size_ == drawable; }
    /// Keeps what the window shows now.
    void Capture(glm::ivec2 drawable);
    /// Lets the kept picture go: the world is drawn again.
    void Forget() { size_ = glm::ivec2(0); }
    /// Covers the window with the kept picture as `frame` asks; `scale` turns reference pixels
    /// into the window's.
    void Draw(const FrozenFrame& frame, glm::ivec2 drawable, float scale) const;

private:
    uint32_t program_ = 0;
    uint32_t vao_ = 0;
    uint32_t texture_ = 0;
    glm::ivec2 size_{0};
    glm::ivec2 allocated_{0};
};

} // namespace eh::desktop
