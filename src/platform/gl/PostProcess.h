#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>

namespace eh::desktop
{

/// The high tier's frame: the world drawn in linear HDR into a half-float target, then what is
/// brighter than white (bulbs, flames) bleeds into a blurred glow, and the sum is tone mapped,
/// vignetted and written gamma-encoded to the window. Needs a current GL context.
class PostProcess
{
public:
    PostProcess() = default;
    PostProcess(const PostProcess&) = delete;
    PostProcess& operator=(const PostProcess&) = delete;
    ~PostProcess();

    /// Compiles the passes. Returns false with `error` when they do not build.
    bool Init(bool gles, std::string& error);
    /// Binds the HDR target, made or remade at `drawable`'s size, and clears it.
    void Begin(glm::ivec2 drawable);
    /// Blurs the bright parts and writes the tone-mapped frame to the default framebuffer.
    void Finish(float exposure);
    /// Between Begin and Finish: a copy of the depth drawn so far, as a texture the particles
    /// sample to fade where they meet a surface (the target's own depth cannot be read while it
    /// is bound). The HDR target stays bound. Lives until the next resize.
    uint32_t SceneDepth();

private:
    struct Target
    {
        uint32_t framebuffer = 0;
        uint32_t texture = 0;
    };
    void Resize(glm::ivec2 size);
    void Release();
    static Target MakeTarget(glm::ivec2 size);
    void Pass(uint32_t program, const Target& into, glm::ivec2 size, uint32_t source);

    uint32_t bright_ = 0;
    uint32_t blur_ = 0;
    uint32_t composite_ = 0;
    uint32_t vao_ = 0;
    uint32_t depth_ = 0;
    uint32_t depthCopy_ = 0;            ///< depth texture
    uint32_t depthCopyFramebuffer_ = 0; ///< holds it, to blit into
    Target scene_;
    Target glow_[2];
    glm::ivec2 size_{0};
};

} // namespace eh::desktop
