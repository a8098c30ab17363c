#include "platform/gl/Shader.h"

#include "platform/gl/Gl.h"

namespace eh::desktop
{

const char* const kFullScreenVertex = R"(
out vec2 vUv;
void main()
{
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

namespace
{

uint32_t Compile(GLenum stage, const char* body, bool gles, std::string& error)
{
    // The same shaders run on both: GLSL ES 3.00 needs its version line and a float precision.
    const std::string source =
        std::string(gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n") +
        body;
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

uint32_t LinkProgram(const char* vertex, const char* fragment, bool gles, std::string& error)
{
    const uint32_t program = glCreateProgram();
    const uint32_t vs = Compile(GL_VERTEX_SHADER, vertex, gles, error);
    const uint32_t fs = Compile(GL_FRAGMENT_SHADER, fragment, gles, error);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok && error.empty())
    {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        error = std::string("program: ") + log;
    }
    return program;
}

} // namespace eh::desktop
