#include "platform/gl/PostProcess.h"

#include "platform/gl/Gl.h"
#include "platform/gl/Shader.h"

namespace eh::desktop
{
namespace
{

const char* kBright = R"(
in vec2 vUv;
uniform sampler2D uSource;
out vec4 fragColor;
void main()
{
    vec3 c = texture(uSource, vUv).rgb;
    float peak = max(c.r, max(c.g, c.b));
    fragColor = vec4(c * max(peak - 1.0, 0.0) / max(peak, 0.0001), 1.0);
}
)";

const char* kBlur = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uStep;
out vec4 fragColor;
void main()
{
    vec3 sum = texture(uSource, vUv).rgb * 0.227;
    sum += (texture(uSource, vUv + uStep * 1.385).rgb + texture(uSource, vUv - uStep * 1.385).rgb) * 0.316;
    sum += (texture(uSource, vUv + uStep * 3.231).rgb + texture(uSource, vUv - uStep * 3.231).rgb) * 0.070;
    fragColor = vec4(sum, 1.0);
}
)";

const char* kComposite = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform sampler2D uGlow;
uniform float uExposure;
out vec4 fragColor;
void main()
{
    vec3 c = (texture(uSource, vUv).rgb + texture(uGlow, vUv).rgb * 0.8) * uExposure;
    c = (c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14);
    vec2 q = vUv - 0.5;
    c *= 1.0 - 0.88 * dot(q, q);
    fragColor = vec4(pow(clamp(c, 0.0, 1.0), vec3(1.0 / 2.2)), 1.0);
}
)";

} // namespace

PostProcess::~PostProcess()
{
    Release();
    for (uint32_t program : {bright_, blur_, composite_})
        if (program)
            glDeleteProgram(program);
    if (vao_)
        glDeleteVertexArrays(1, &vao_);
}

bool PostProcess::Init(bool gles, std::string& error)
{
    bright_ = LinkProgram(kFullScreenVertex, kBright, gles, error);
    blur_ = LinkProgram(kFullScreenVertex, kBlur, gles, error);
    composite_ = LinkProgram(kFullScreenVertex, kComposite, gles, error);
    glGenVertexArrays(1, &vao_);
    return error.empty();
}

PostProcess::Target PostProcess::MakeTarget(glm::ivec2 size)
{
    Target target;
    glGenTextures(1, &target.texture);
    glBindTexture(GL_TEXTURE_2D, target.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, size.x, size.y, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
    return target;
}

void PostProcess::Release()
{
    for (Target* target : {&scene_, &glow_[0], &glow_[1]})
    {
        if (target->framebuffer)
        {
            glDeleteFramebuffers(1, &target->framebuffer);
            glDeleteTextures(1, &target->texture);
        }
        *target = {};
    }
    if (depth_)
    {
        glDeleteRenderbuffers(1, &depth_);
        glDeleteFramebuffers(1, &depthCopyFramebuffer_);
        glDeleteTextures(1, &depthCopy_);
    }
    depth_ = depthCopy_ = depthCopyFramebuffer_ = 0;
}

void PostProcess::Resize(glm::ivec2 size)
{
    Release();
    size_ = size;
    scene_ = MakeTarget(size);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, scene_.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    // The same format as the renderbuffer, as a blit between them needs; GLES 3.0 samples depth
    // textures only unfiltered.
    glGenTextures(1, &depthCopy_);
    glBindTexture(GL_TEXTURE_2D, depthCopy_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size.x, size.y, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &depthCopyFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, depthCopyFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthCopy_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    // The glow is blurred at a quarter of the size: wide enough and cheap.
    for (Target& glow : glow_)
        glow = MakeTarget(glm::max(size / 4, glm::ivec2(1)));
}

void PostProcess::Begin(glm::ivec2 drawable)
{
    if (drawable != size_)
        Resize(drawable);
    glBindFramebuffer(GL_FRAMEBUFFER, scene_.framebuffer);
    glViewport(0, 0, drawable.x, drawable.y);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

uint32_t PostProcess::SceneDepth()
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, depthCopyFramebuffer_);
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_DEPTH_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, scene_.framebuffer);
    return depthCopy_;
}

void PostProcess::Pass(uint32_t program, const Target& into, glm::ivec2 size, uint32_t source)
{
    glBindFramebuffer(GL_FRAMEBUFFER, into.framebuffer);
    glViewport(0, 0, size.x, size.y);
    glUseProgram(program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    glUniform1i(glGetUniformLocation(program, "uSource"), 0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void PostProcess::Finish(float exposure)
{
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(vao_);
    const glm::ivec2 small = glm::max(size_ / 4, glm::ivec2(1));
    Pass(bright_, glow_[0], small, scene_.texture);
    for (int round = 0; round < 2; ++round)
    {
        glUseProgram(blur_);
        glUniform2f(glGetUniformLocation(blur_, "uStep"), 1.0f / static_cast<float>(small.x), 0.0f);
        Pass(blur_, glow_[1], small, glow_[0].texture);
        glUseProgram(blur_);
        glUniform2f(glGetUniformLocation(blur_, "uStep"), 0.0f, 1.0f / static_cast<float>(small.y));
        Pass(blur_, glow_[0], small, glow_[1].texture);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size_.x, size_.y);
    glUseProgram(composite_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, glow_[0].texture);
    glUniform1i(glGetUniformLocation(composite_, "uGlow"), 1);
    glUniform1f(glGetUniformLocation(composite_, "uExposure"), exposure);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene_.texture);
    glUniform1i(glGetUniformLocation(composite_, "uSource"), 0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

} // namespace eh::desktop
