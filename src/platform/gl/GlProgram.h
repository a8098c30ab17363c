#pragma once

#include <cstdint>
#include <string>

namespace eh::desktop
{

/// A linked GLSL program: GLSL 3.30 core, or GLSL ES 3.00 on an OpenGL ES context (the bodies
/// stay within what both run). Needs a current GL context; the owner deletes it with Destroy().
struct GlProgram
{
    uint32_t id = 0;
    /// Compiles and links the two stage bodies (without a #version line). Returns false with
    /// `error` on failure.
    bool Build(const char* vertex, const char* fragment, bool gles, std::string& error);
    int Uniform(const char* name) const;
    void Destroy();
};

} // namespace eh::desktop
