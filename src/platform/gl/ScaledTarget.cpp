#include "platform/gl/ScaledTarget.h"

#include "platform/gl/Gl.h"

#include <algorithm>
#include <cmath>

namespace eh::desktop
{

ScaledTarget::~ScaledTarget()
{
    Release();
}

glm::ivec2 ScaledTarget::SizeFor(glm::ivec2 drawable, float scale)
{
    const float kept = std::clamp(scale, 0.0f, 1.0f);
    auto side = [&](int pixels)
    { return std::clamp(static_cast<int>(std::lround(pixels * kept)), 1, std::max(pixels, 1)); };
    return {side(drawable.x), side(drawable.y)};
}

void ScaledTarget::Release()
{
    if (framebuffer_)
    {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(1, &colour_);
        glDeleteRenderbuffers(1, &depth_);
    }
    framebuffer_ = colour_ = depth_ = 0;
}

void ScaledTarget::Begin(glm::ivec2 size)
{
    if (size != size_ || !framebuffer_)
    {
        Release();
        size_ = size;
        glGenRenderbuffers(1, &colour_);
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, size_.x, size_.y);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ScaledTarget::Finish(glm::ivec2 drawable) const
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, drawable.x, drawable.y, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawable.x, drawable.y);
}

} // namespace eh::desktop
