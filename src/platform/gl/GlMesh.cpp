#include "platform/gl/GlMesh.h"

#include "platform/gl/Gl.h"

#include <cmath>
#include <cstddef>
#include <glm/gtc/constants.hpp>
#include <iterator>
#include <utility>

namespace eh::desktop
{

MeshData MeshData::Box()
{
    MeshData mesh;
    const glm::vec3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                  {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (const glm::vec3& n : normals)
    {
        // Two axes spanning the face, chosen so the winding faces outward.
        const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 v = glm::cross(n, u);
        const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
        for (glm::vec2 corner :
             {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)})
        {
            mesh.vertices.push_back({0.5f * (n + corner.x * u + corner.y * v), n});
        }
        // Counter-clockwise seen from outside: the front faces that culling keeps.
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        {
            mesh.indices.push_back(base + i);
        }
    }
    return mesh;
}

MeshData MeshData::Sphere(int slices, int stacks)
{
    MeshData mesh;
    for (int stack = 0; stack <= stacks; ++stack)
    {
        const float phi = glm::pi<float>() * static_cast<float>(stack) / static_cast<float>(stacks);
        for (int slice = 0; slice <= slices; ++slice)
        {
            const float theta =
                glm::two_pi<float>() * static_cast<float>(slice) / static_cast<float>(slices);
            const glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi),
                              std::sin(phi) * std::sin(theta));
            mesh.vertices.push_back({0.5f * n, n});
        }
    }
    const uint32_t ring = static_cast<uint32_t>(slices + 1);
    for (uint32_t stack = 0; stack < static_cast<uint32_t>(stacks); ++stack)
    {
        for (uint32_t slice = 0; slice < static_cast<uint32_t>(slices); ++slice)
        {
            const uint32_t a = stack * ring + slice;
            const uint32_t b = a + ring;
            mesh.indices.insert(mesh.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    }
    return mesh;
}

MeshData MeshData::Cylinder(int slices)
{
    MeshData mesh;
    for (int side = 0; side < 2; ++side)
    {
        const float y = side == 0 ? -0.5f : 0.5f;
        for (int slice = 0; slice <= slices; ++slice)
        {
            const float theta =
                glm::two_pi<float>() * static_cast<float>(slice) / static_cast<float>(slices);
            const glm::vec3 n(std::cos(theta), 0, std::sin(theta));
            mesh.vertices.push_back({glm::vec3(0.5f * n.x, y, 0.5f * n.z), n});
        }
    }
    const uint32_t ring = static_cast<uint32_t>(slices + 1);
    for (uint32_t slice = 0; slice < static_cast<uint32_t>(slices); ++slice)
    {
        const uint32_t a = slice;
        const uint32_t b = slice + ring;
        mesh.indices.insert(mesh.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
    for (int side = 0; side < 2; ++side)
    {
        const float y = side == 0 ? -0.5f : 0.5f;
        const glm::vec3 n(0, side == 0 ? -1.0f : 1.0f, 0);
        const uint32_t centre = static_cast<uint32_t>(mesh.vertices.size());
        mesh.vertices.push_back({glm::vec3(0, y, 0), n});
        for (int slice = 0; slice <= slices; ++slice)
        {
            const float theta =
                glm::two_pi<float>() * static_cast<float>(slice) / static_cast<float>(slices);
            mesh.vertices.push_back(
                {glm::vec3(0.5f * std::cos(theta), y, 0.5f * std::sin(theta)), n});
        }
        for (uint32_t slice = 0; slice < static_cast<uint32_t>(slices); ++slice)
        {
            if (side == 0)
                mesh.indices.insert(mesh.indices.end(),
                                    {centre, centre + 1 + slice, centre + 2 + slice});
            else
                mesh.indices.insert(mesh.indices.end(),
                                    {centre, centre + 2 + slice, centre + 1 + slice});
        }
    }
    return mesh;
}

MeshData MeshData::Capsule(float radiusOverHeight, int slices, int stacks)
{
    // A sphere split at its equator, the halves pushed apart to make the straight part.
    MeshData mesh = Sphere(slices, stacks * 2);
    const float radius = radiusOverHeight;
    const float half = 0.5f - radius;
    for (Vertex& vertex : mesh.vertices)
    {
        const glm::vec3 n = vertex.normal;
        vertex.position = n * radius + glm::vec3(0, n.y >= 0.0f ? half : -half, 0);
        vertex.position.x *= 0.5f / radius;
        vertex.position.z *= 0.5f / radius;
    }
    return mesh;
}

MeshData MeshData::Plane()
{
    MeshData mesh;
    const glm::vec3 n(0, 1, 0);
    mesh.vertices = {
        {{-0.5f, 0, -0.5f}, n}, {{0.5f, 0, -0.5f}, n}, {{0.5f, 0, 0.5f}, n}, {{-0.5f, 0, 0.5f}, n}};
    mesh.indices = {0, 2, 1, 0, 3, 2};
    return mesh;
}

MeshData MeshData::FromTriangles(const std::vector<glm::vec3>& positions,
                                 const std::vector<int>& indices)
{
    MeshData mesh;
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        const auto at = [&](size_t k)
        {
            const int index = indices[i + k];
            return index >= 0 && static_cast<size_t>(index) < positions.size()
                       ? positions[static_cast<size_t>(index)]
                       : glm::vec3(0.0f);
        };
        const glm::vec3 a = at(0), b = at(1), c = at(2);
        glm::vec3 n = glm::cross(b - a, c - a);
        n = glm::length(n) > 1e-9f ? glm::normalize(n) : glm::vec3(0, 1, 0);
        const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
        mesh.vertices.insert(mesh.vertices.end(), {{a, n}, {b, n}, {c, n}});
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2});
    }
    return mesh;
}

GlMesh::GlMesh(const MeshData& data)
{
    // Primitives share the textured layout; their texture coordinates come from the shader.
    std::vector<ModelVertex> vertices(data.vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        vertices[i].position = data.vertices[i].position;
        vertices[i].normal = data.vertices[i].normal;
    }
    Upload(vertices, data.indices);
}

GlMesh::GlMesh(const std::vector<ModelVertex>& vertices, const std::vector<uint32_t>& indices)
{
    Upload(vertices, indices);
}

void GlMesh::Upload(const std::vector<ModelVertex>& vertices, const std::vector<uint32_t>& indices)
{
    count_ = static_cast<int>(indices.size());
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(ModelVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    const struct
    {
        int size;
        size_t offset;
    } attributes[] = {{3, offsetof(ModelVertex, position)},
                      {3, offsetof(ModelVertex, normal)},
                      {4, offsetof(ModelVertex, tangent)},
                      {2, offsetof(ModelVertex, uv)},
                      {2, offsetof(ModelVertex, uv2)}};
    for (GLuint location = 0; location < std::size(attributes); ++location)
    {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, attributes[location].size, GL_FLOAT, GL_FALSE,
                              sizeof(ModelVertex),
                              reinterpret_cast<const void*>(attributes[location].offset));
    }
    glBindVertexArray(0);
}

GlMesh::GlMesh(GlMesh&& other) noexcept
    : vao_(std::exchange(other.vao_, 0)), vbo_(std::exchange(other.vbo_, 0)),
      ibo_(std::exchange(other.ibo_, 0)), count_(std::exchange(other.count_, 0))
{
}

GlMesh& GlMesh::operator=(GlMesh&& other) noexcept
{
    if (this != &other)
    {
        Release();
        vao_ = std::exchange(other.vao_, 0);
        vbo_ = std::exchange(other.vbo_, 0);
        ibo_ = std::exchange(other.ibo_, 0);
        count_ = std::exchange(other.count_, 0);
    }
    return *this;
}

GlMesh::~GlMesh()
{
    Release();
}

void GlMesh::Release()
{
    if (vao_)
    {
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
        vao_ = vbo_ = ibo_ = 0;
    }
}

void GlMesh::Draw() const
{
    glBindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
}

} // namespace eh::desktop
