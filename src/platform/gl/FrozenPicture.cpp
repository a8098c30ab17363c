#include "platform/gl/FrozenPicture.h"

#include "platform/gl/Gl.h"
#include "platform/gl/Shader.h"
#include "platform/render/FrozenFrame.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

namespace eh::desktop
{
namespace
{

/// Twelve taps on a ring and the centre, read from the mip level whose texels are about a tap's
/// spacing: a wide, smooth blur for thirteen reads a pixel.
const char* kFrozen = R"(
in vec2 vUv;
uniform sampler2D uPicture;
uniform vec2 uRadius;
uniform float uLevel;
uniform float uDarken;
uniform vec4 uVignette;
out vec4 fragColor;
void main()
{
    vec3 sum = textureLod(uPicture, vUv, uLevel).rgb;
    for (int i = 0; i < 12; ++i)
    {
        float a = float(i) * 0.5236;
        float r = (i % 2 == 0) ? 1.0 : 0.55;
        sum += textureLod(uPicture, vUv + vec2(cos(a), sin(a)) * uRadius * r, uLevel).rgb;
    }
    vec3 c = sum / 13.0 * (1.0 - uDarken);
    vec2 q = (vUv - 0.5) * vec2(1.0, 0.8);
    float edge = smoothstep(0.25, 0.8, length(q)) * uVignette.a;
    fragColor = vec4(mix(c, uVignette.rgb, edge), 1.0);
}
)";

} // namespace

FrozenPicture::~FrozenPicture()
{
    if (texture_)
        glDeleteTextures(1, &texture_);
    if (program_)
        glDeleteProgram(program_);
    if (vao_)
        glDeleteVertexArrays(1, &vao_);
}

bool FrozenPicture::Init(bool gles, std::string& error)
{
    program_ = LinkProgram(kFullScreenVertex, kFrozen, gles, error);
    glGenVertexArrays(1, &vao_);
    return error.empty();
}

void FrozenPicture::Capture(glm::ivec2 drawable)
{
    if (!texture_)
        glGenTextures(1, &texture_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    if (allocated_ != drawable)
    {
        // RGB: an ES context copies only the components the window has, and it may have no alpha.
        const int levels =
            1 + static_cast<int>(std::floor(std::log2(std::max(drawable.x, drawable.y))));
        glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGB8, drawable.x, drawable.y);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        allocated_ = drawable;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, drawable.x, drawable.y);
    glGenerateMipmap(GL_TEXTURE_2D);
    size_ = drawable;
}

void FrozenPicture::Draw(const FrozenFrame& frame, glm::ivec2 drawable, float scale) const
{
    const float amount = std::clamp(frame.amount, 0.0f, 1.0f);
    const float radius = std::max(frame.blur * scale * amount, 0.0f);
    glViewport(0, 0, drawable.x, drawable.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(program_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindSampler(0, 0);
    glUniform1i(glGetUniformLocation(program_, "uPicture"), 0);
    glUniform2f(glGetUniformLocation(program_, "uRadius"), radius / static_cast<float>(size_.x),
                radius / static_cast<float>(size_.y));
    // The taps lie about half a radius apart: read texels about that wide.
    glUniform1f(glGetUniformLocation(program_, "uLevel"), std::log2(std::max(radius * 0.5f, 1.0f)));
    glUniform1f(glGetUniformLocation(program_, "uDarken"), frame.darken * amount);
    const glm::vec4 vignette(glm::vec3(frame.vignette), frame.vignette.a * amount);
    glUniform4fv(glGetUniformLocation(program_, "uVignette"), 1, glm::value_ptr(vignette));
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

} // namespace eh::desktop
