#pragma once

#include <cstdint>
#include <string>

namespace eh::desktop
{

/// A linked GLSL program (OpenGL 3.3 core; the bodies stay within what OpenGL ES 3.0 runs).
/// Needs a current GL context; the owner deletes it with Destroy().
struct GlProgram
{
    uint32_t id = 0;
    /// Compiles and links the two stage bodies (without a #version line). Returns false with
    /// `error` on failure.
    bool Build(const char* vertex, const char* fragment, std::string& error);
    int Uniform(const char* name) const;
    void Destroy();
};

} // namespace eh::desktop
