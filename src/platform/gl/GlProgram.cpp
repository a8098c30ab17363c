#include "platform/gl/GlProgram.h"

#include "platform/gl/Gl.h"
#include "platform/gl/Shader.h"

namespace eh::desktop
{
bool GlProgram::Build(const char* vertex, const char* fragment, bool gles, std::string& error)
{
    id = LinkProgram(vertex, fragment, gles, error);
    return error.empty();
}

int GlProgram::Uniform(const char* name) const
{
    return glGetUniformLocation(id, name);
}

void GlProgram::Destroy()
{
    if (id)
        glDeleteProgram(id);
    id = 0;
}

} // namespace eh::desktop
