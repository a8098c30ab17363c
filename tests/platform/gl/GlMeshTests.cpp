#include "platform/gl/GlMesh.h"

#include <gtest/gtest.h>

using eh::desktop::MeshData;

namespace
{

/// Back faces are culled, so a triangle wound clockwise seen from outside hides its face and
/// shows whatever is inside the solid instead.
TEST(GlMeshTest, PrimitivesWindCounterClockwiseSeenFromOutside)
{
    const struct
    {
        const char* name;
        MeshData mesh;
    } cases[] = {
        {"box", MeshData::Box()},
        {"sphere", MeshData::Sphere()},
        {"cylinder", MeshData::Cylinder()},
        {"capsule", MeshData::Capsule()},
        {"plane", MeshData::Plane()},
        {"triangles", MeshData::FromTriangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2})}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.mesh.indices.size() % 3, 0u);
        int inward = 0;
        int degenerate = 0;
        for (size_t i = 0; i < c.mesh.indices.size(); i += 3)
        {
            const auto& a = c.mesh.vertices[c.mesh.indices[i]];
            const auto& b = c.mesh.vertices[c.mesh.indices[i + 1]];
            const auto& d = c.mesh.vertices[c.mesh.indices[i + 2]];
            const glm::vec3 facing = glm::cross(b.position - a.position, d.position - a.position);
            // Slivers at a sphere's poles have no direction worth checking.
            if (glm::length(facing) < 1e-7f)
            {
                ++degenerate;
                continue;
            }
            const glm::vec3 normal = a.normal + b.normal + d.normal;
            if (glm::dot(facing, normal) <= 0.0f)
                ++inward;
        }
        EXPECT_EQ(inward, 0) << "of " << c.mesh.indices.size() / 3 << " triangles";
        EXPECT_LT(degenerate, static_cast<int>(c.mesh.indices.size() / 3));
    }
}

} // namespace
