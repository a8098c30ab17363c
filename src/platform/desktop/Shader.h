#pragma once

#include <cstdint>
#include <string>

namespace eh::desktop
{

/// A linked GL program. Needs a current GL context; owned by whoever made it.
struct Program
{
    uint32_t id = 0;
    int Uniform(const char* name) const;
};

/// Compiles and links a program from GLSL bodies written for both GL 3.3 core and GLES 3.0 (the
/// version line is added here). On failure `error` holds the compiler's or linker's log.
Program LinkProgram(const char* vertex, const char* fragment, std::string& error);

} // namespace eh::desktop
