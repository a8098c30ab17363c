#include "platform/gl/OutlinePass.h"

#include "platform/core/SceneObject.h"
#include "platform/gl/Gl.h"
#include "platform/gl/GlMesh.h"
#include "platform/render/FocusMark.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UiSystem.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace eh::desktop
{
namespace
{

// Each vertex moves away from the mesh's projected centre by a fixed number of pixels: a band of
// even width around convex parts, without the gaps that pushing along split box normals leaves.
const char* kOutlineVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform vec2 uCentre;
uniform vec2 uScreen;
uniform float uPixels;
void main()
{
    vec4 clip = uViewProjection * uModel * vec4(aPosition, 1.0);
    vec2 ndc = clip.xy / max(clip.w, 0.0001);
    vec2 away = (ndc - uCentre) * uScreen * 0.5;
    float len = length(away);
    if (len > 0.0001)
        ndc += away / len * uPixels * 2.0 / uScreen;
    gl_Position = vec4(ndc * clip.w, clip.z, clip.w);
}
)";

const char* kOutlineFragment = R"(
precision mediump float;
uniform vec4 uColor;
out vec4 fragColor;
void main()
{
    fragColor = uColor;
}
)";

const glm::vec4 kOutlineColour(1.0f, 0.86f, 0.42f, 0.95f);

std::vector<const MeshRenderer*> VisibleMeshes(const SceneObject& root)
{
    std::vector<MeshRenderer*> found;
    root.GetComponentsInChildren(found);
    std::vector<const MeshRenderer*> visible;
    for (const MeshRenderer* mesh : found)
        if (mesh->IsEnabled() && mesh->Object().ActiveInHierarchy())
            visible.push_back(mesh);
    return visible;
}

} // namespace

bool OutlinePass::Init(bool gles, std::string& error)
{
    return program_.Build(kOutlineVertex, kOutlineFragment, gles, error);
}

OutlinePass::~OutlinePass()
{
    program_.Destroy();
}

void OutlinePass::Draw(const glm::mat4& viewProjection, glm::ivec2 drawable,
                       const MeshSource& meshes)
{
    if (!FocusMark::Current())
        return;
    glUseProgram(program_.id);
    glUniformMatrix4fv(program_.Uniform("uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    glUniform2f(program_.Uniform("uScreen"), static_cast<float>(drawable.x),
                static_cast<float>(drawable.y));
    glEnable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClear(GL_STENCIL_BUFFER_BIT);

    // The silhouette into the stencil only.
    glStencilFunc(GL_ALWAYS, 1, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    DrawMeshes(viewProjection, meshes, 0.0f);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    // The grown copy outside it.
    glStencilFunc(GL_NOTEQUAL, 1, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUniform4fv(program_.Uniform("uColor"), 1, glm::value_ptr(kOutlineColour));
    const float pixels = std::max(2.0f, 7.0f * UiSystem::Scale(glm::vec2(drawable)));
    DrawMeshes(viewProjection, meshes, pixels);

    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
}

void OutlinePass::DrawMeshes(const glm::mat4& viewProjection, const MeshSource& meshes,
                             float pixels)
{
    glUniform1f(program_.Uniform("uPixels"), pixels);
    for (const MeshRenderer* mesh : VisibleMeshes(*FocusMark::Current()))
    {
        const glm::mat4 model = mesh->Object().GetTransform().LocalToWorld() *
                                glm::translate(glm::mat4(1.0f), mesh->offset) *
                                glm::scale(glm::mat4(1.0f), mesh->size);
        const glm::vec4 centre = viewProjection * model * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
        glUniform2f(program_.Uniform("uCentre"), centre.x / std::max(centre.w, 0.0001f),
                    centre.y / std::max(centre.w, 0.0001f));
        glUniformMatrix4fv(program_.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(model));
        meshes(*mesh).Draw();
    }
}

} // namespace eh::desktop
