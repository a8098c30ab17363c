#pragma once

#include "platform/render/Model.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace eh::desktop
{

struct Vertex
{
    glm::vec3 position;
    glm::vec3 normal;
};

/// Triangle geometry on the CPU side; unit primitives are centred on the origin with size 1.
struct MeshData
{
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    static MeshData Box();
    static MeshData Sphere(int slices = 20, int stacks = 14);
    static MeshData Cylinder(int slices = 20);
    /// Radius 0.5, total height 1 along Y with round ends of the given fraction of the height.
    static MeshData Capsule(float radiusOverHeight = 0.25f, int slices = 16, int stacks = 8);
    static MeshData Plane();
    /// A triangle list with flat normals.
    static MeshData FromTriangles(const std::vector<glm::vec3>& positions,
                                  const std::vector<int>& indices);
};

/// A mesh uploaded to the GPU.
class GlMesh
{
public:
    GlMesh() = default;
    explicit GlMesh(const MeshData& data);
    /// Geometry with texture coordinates and tangents (a modelled prop's).
    GlMesh(const std::vector<ModelVertex>& vertices, const std::vector<uint32_t>& indices);
    GlMesh(GlMesh&& other) noexcept;
    GlMesh& operator=(GlMesh&& other) noexcept;
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;
    ~GlMesh();

    void Draw() const;
    int Triangles() const { return count_ / 3; }

private:
    void Upload(const std::vector<ModelVertex>& vertices, const std::vector<uint32_t>& indices);
    void Release();
    uint32_t vao_ = 0;
    uint32_t vbo_ = 0;
    uint32_t ibo_ = 0;
    int count_ = 0;
};

} // namespace eh::desktop
