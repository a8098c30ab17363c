#include "platform/gl/ShadowPass.h"

#include "platform/gl/Gl.h"
#include "platform/gl/GlMesh.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>

namespace eh::desktop
{
namespace
{

constexpr int kSize = 1024;

const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
#ifdef SKINNED
layout(location = 5) in vec4 aJoints;
layout(location = 6) in vec4 aWeights;
uniform mat4 uJoints[32];
#endif
uniform mat4 uModel;
uniform mat4 uViewProjection;
void main()
{
#ifdef SKINNED
    mat4 skin = aWeights.x * uJoints[int(aJoints.x)] + aWeights.y * uJoints[int(aJoints.y)] +
                aWeights.z * uJoints[int(aJoints.z)] + aWeights.w * uJoints[int(aJoints.w)];
    gl_Position = uViewProjection * uModel * skin * vec4(aPosition, 1.0);
#else
    gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
#endif
}
)";

const char* kDepthFragment = R"(
void main()
{
}
)";

} // namespace

ShadowPass::~ShadowPass()
{
    if (framebuffer_)
        glDeleteFramebuffers(1, &framebuffer_);
    if (depth_)
        glDeleteTextures(1, &depth_);
    program_.Destroy();
    skinnedProgram_.Destroy();
}

bool ShadowPass::Init(bool gles, std::string& error)
{
    const std::string skinned = std::string("#define SKINNED 1\n") + kDepthVertex;
    if (!program_.Build(kDepthVertex, kDepthFragment, gles, error) ||
        !skinnedProgram_.Build(skinned.c_str(), kDepthFragment, gles, error))
        return false;
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kSize, kSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Compared, not read: linear filtering then blends four comparisons into a soft edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete)
        error = "shadow map: the depth framebuffer is incomplete";
    return complete;
}

void ShadowPass::Begin(const glm::mat4& lightViewProjection)
{
    drawn_.reset();
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousFramebuffer_);
    glGetIntegerv(GL_VIEWPORT, previousViewport_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, kSize, kSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Thin walls and shelves draw both faces, and the offset keeps lit faces off their own depth.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    viewProjection_ = lightViewProjection;
    current_ = nullptr;
}

void ShadowPass::Use(const GlProgram& program)
{
    if (current_ == &program)
        return;
    current_ = &program;
    glUseProgram(program.id);
    glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection_));
}

void ShadowPass::Draw(const GlMesh& mesh, const glm::mat4& model)
{
    Use(program_);
    glUniformMatrix4fv(program_.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(model));
    mesh.Draw();
}

void ShadowPass::Draw(const GlSkinnedModel& skinned, const GlSkinnedModel::Piece& piece,
                      const std::vector<glm::mat4>& joints, const glm::mat4& model)
{
    Use(skinnedProgram_);
    glUniformMatrix4fv(skinnedProgram_.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix4fv(skinnedProgram_.Uniform("uJoints"), static_cast<GLsizei>(joints.size()),
                       GL_FALSE, glm::value_ptr(joints.front()));
    skinned.Draw(piece);
}

void ShadowPass::Casters::Add(const void* mesh, const glm::mat4& model,
                              const std::vector<glm::mat4>* joints)
{
    meshes_.push_back(mesh);
    places_.push_back(model);
    if (joints)
        places_.insert(places_.end(), joints->begin(), joints->end());
}

void ShadowPass::End(Casters casters)
{
    drawn_ = std::move(casters);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer_));
    glViewport(previousViewport_[0], previousViewport_[1], previousViewport_[2],
               previousViewport_[3]);
}

void ShadowPass::Bind(int unit) const
{
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, depth_);
}

glm::mat4 ShadowPass::ViewOf(glm::vec3 light, glm::vec3 target, float range)
{
    const glm::vec3 along = glm::normalize(target - light);
    const glm::vec3 up = std::abs(along.y) > 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    return glm::perspective(glm::radians(130.0f), 1.0f, 0.05f, std::max(range, 0.1f)) *
           glm::lookAt(light, target, up);
}

} // namespace eh::desktop
