// The primitive meshes content builds its models from: each fills the unit
// box the mesh renderer assumes, its triangles index real vertices, and its
// normals are unit length and point out of the shape.

#include <gtest/gtest.h>

#include "engine/render/primitive_mesh.h"

namespace engine::test {
namespace {

TEST(PrimitiveMesh, EveryShapeFillsItsBoxWithOutwardNormals) {
    struct Case {
        PrimitiveShape shape;
        Vector3 min, max;
    };
    const Case cases[] = {
        {PrimitiveShape::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveShape::Cylinder, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveShape::Capsule, {-0.25f, -0.5f, -0.25f}, {0.25f, 0.5f, 0.25f}},
        {PrimitiveShape::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveShape::Cone, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveShape::Plane, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(PrimitiveMesh::Name(c.shape));
        const MeshData mesh = PrimitiveMesh::Make(c.shape);
        ASSERT_FALSE(mesh.indices.empty());
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        for (uint32_t i : mesh.indices) ASSERT_LT(i, mesh.vertices.size());
        const Bounds b = mesh.ComputeBounds();
        const Vector3 lo = b.Min(), hi = b.Max();
        EXPECT_NEAR(lo.x, c.min.x, 1e-4f);
        EXPECT_NEAR(lo.y, c.min.y, 1e-4f);
        EXPECT_NEAR(lo.z, c.min.z, 1e-4f);
        EXPECT_NEAR(hi.x, c.max.x, 1e-4f);
        EXPECT_NEAR(hi.y, c.max.y, 1e-4f);
        EXPECT_NEAR(hi.z, c.max.z, 1e-4f);
        for (const MeshVertex& v : mesh.vertices) {
            EXPECT_NEAR(v.normal.Length(), 1.0f, 1e-4f);
            // Every shape is convex around its centre: a normal never points
            // back into it. The plane faces up.
            if (c.shape != PrimitiveShape::Plane) EXPECT_GE(Vector3::Dot(v.normal, v.position), -1e-4f);
            else EXPECT_EQ(v.normal, Vector3::Up());
        }
        // No triangle is degenerate.
        for (size_t t = 0; t < mesh.indices.size(); t += 3) {
            const Vector3 a = mesh.vertices[mesh.indices[t]].position, bb = mesh.vertices[mesh.indices[t + 1]].position,
                          cc = mesh.vertices[mesh.indices[t + 2]].position;
            if (c.shape == PrimitiveShape::Sphere || c.shape == PrimitiveShape::Capsule) continue;  // poles fold
            EXPECT_GT(Vector3::Cross(bb - a, cc - a).Length(), 1e-6f) << "triangle " << t / 3;
        }
    }
}

TEST(PrimitiveMesh, PathsNameShapes) {
    EXPECT_EQ(PrimitiveMesh::FromPath("Primitives/Box"), PrimitiveShape::Box);
    EXPECT_EQ(PrimitiveMesh::FromPath("Primitives/Capsule"), PrimitiveShape::Capsule);
    EXPECT_EQ(PrimitiveMesh::FromPath("cone"), PrimitiveShape::Cone);
    EXPECT_EQ(PrimitiveMesh::FromPath("CYLINDER"), PrimitiveShape::Cylinder);
    for (const char* wrong : {"", "Primitives/", "Primitives/Teapot", "Meshes/Box", "Primitives/Box/x"})
        EXPECT_FALSE(PrimitiveMesh::FromPath(wrong)) << wrong;
}

}  // namespace
}  // namespace engine::test
