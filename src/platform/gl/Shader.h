#pragma once

#include <cstdint>
#include <string>

namespace eh::desktop
{

/// Compiles and links a program from two shader bodies without a version line: GLSL 3.30 core,
/// or GLSL ES 3.00 with a float precision when `gles`. Sets `error` when either fails to
/// compile or the program fails to link. Needs a current GL context.
uint32_t LinkProgram(const char* vertex, const char* fragment, bool gles, std::string& error);

/// A vertex shader for one triangle that covers the screen, made from the vertex index alone
/// (three vertices, no buffers); it passes `vUv`, 0 to 1 across the screen.
extern const char* const kFullScreenVertex;

} // namespace eh::desktop
