#include "platform/gl/GlSkinnedModel.h"

#include "platform/gl/Gl.h"

#include <cstddef>

namespace eh::desktop
{

GlSkinnedModel::~GlSkinnedModel()
{
    for (const Piece& piece : pieces_)
    {
        glDeleteVertexArrays(1, &piece.vao);
        glDeleteBuffers(1, &piece.vbo);
        glDeleteBuffers(1, &piece.ibo);
    }
}

bool GlSkinnedModel::Load(const std::filesystem::path& path, std::string& error)
{
    if (!LoadSkinnedModel(path, skin_, error) || !materials_.Load(path, error))
    {
        return false;
    }
    if (skin_.joints.size() > static_cast<size_t>(kMaxJoints))
    {
        error = path.string() + ": " + std::to_string(skin_.joints.size()) +
                " joints, more than the " + std::to_string(kMaxJoints) + " the shader takes";
        return false;
    }
    for (const SkinPrimitive& primitive : skin_.primitives)
    {
        Piece piece;
        piece.count = static_cast<int>(primitive.indices.size());
        piece.material = primitive.material;
        glGenVertexArrays(1, &piece.vao);
        glGenBuffers(1, &piece.vbo);
        glGenBuffers(1, &piece.ibo);
        glBindVertexArray(piece.vao);
        glBindBuffer(GL_ARRAY_BUFFER, piece.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(primitive.vertices.size() * sizeof(SkinVertex)),
                     primitive.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, piece.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(primitive.indices.size() * sizeof(uint32_t)),
                     primitive.indices.data(), GL_STATIC_DRAW);
        const struct
        {
            GLuint location;
            int size;
            size_t offset;
        } attributes[] = {{0, 3, offsetof(SkinVertex, position)},
                          {1, 3, offsetof(SkinVertex, normal)},
                          {5, 4, offsetof(SkinVertex, joints)},
                          {6, 4, offsetof(SkinVertex, weights)}};
        for (const auto& attribute : attributes)
        {
            glEnableVertexAttribArray(attribute.location);
            glVertexAttribPointer(attribute.location, attribute.size, GL_FLOAT, GL_FALSE,
                                  sizeof(SkinVertex),
                                  reinterpret_cast<const void*>(attribute.offset));
        }
        glBindVertexArray(0);
        pieces_.push_back(piece);
    }
    return true;
}

const Surface& GlSkinnedModel::SurfaceOf(const Piece& piece) const
{
    return materials_.SurfaceOf(GlModel::Piece{GlMesh(), piece.material});
}

std::vector<glm::mat4> GlSkinnedModel::SkinFor(const SkinnedMesh::Posing& posing) const
{
    std::vector<JointPose> pose = skin_.Sample(skin_.FindClip(posing.clip), posing.time);
    if (posing.fade < 1.0f && !posing.fadingFrom.empty())
    {
        pose = Blend(skin_.Sample(skin_.FindClip(posing.fadingFrom), posing.fadingTime), pose,
                     posing.fade);
    }
    return skin_.SkinMatrices(pose);
}

void GlSkinnedModel::Draw(const Piece& piece) const
{
    // The shader reads a tangent and texture coordinates the skin does not have: fixed ones.
    glBindVertexArray(piece.vao);
    glVertexAttrib4f(2, 1.0f, 0.0f, 0.0f, 1.0f);
    glVertexAttrib2f(3, 0.0f, 0.0f);
    glVertexAttrib2f(4, 0.0f, 0.0f);
    glDrawElements(GL_TRIANGLES, piece.count, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

} // namespace eh::desktop
