#include "platform/desktop/GlProgram.h"

#include "platform/desktop/Gl.h"

namespace eh::desktop
{
namespace
{

uint32_t Compile(GLenum stage, const char* body, std::string& error)
{
    const std::string source = std::string("#version 330 core\n") + body;
    const char* text = source.c_str();
    const uint32_t shader = glCreateShader(stage);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        error = std::string("shader: ") + log;
    }
    return shader;
}

} // namespace

bool GlProgram::Build(const char* vertex, const char* fragment, std::string& error)
{
    id = glCreateProgram();
    const uint32_t vs = Compile(GL_VERTEX_SHADER, vertex, error);
    const uint32_t fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok && error.empty())
    {
        char log[1024] = {};
        glGetProgramInfoLog(id, sizeof(log), nullptr, log);
        error = std::string("program: ") + log;
    }
    return error.empty();
}

// An unknown or unused name gives -1, which glUniform calls ignore.
int GlProgram::Uniform(const char* name) const
{
    return glGetUniformLocation(id, name);
}

void GlProgram::Destroy()
{
    if (id)
        glDeleteProgram(id);
    // Zeroing the name makes a second call harmless.
    id = 0;
}

} // namespace eh::desktop
