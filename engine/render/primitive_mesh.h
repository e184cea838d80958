#pragma once
// PrimitiveMesh: the shapes content composes its models from (box, cylinder,
// capsule, sphere, plane, cone), made in code as triangle lists with
// normals and texture coordinates. Each fits the unit box around the origin
// the mesh renderer assumes by default: box, sphere and capsule span -0.5..0.5
// on every axis; cylinder and cone stand on y = -0.5 and reach y = 0.5 with
// radius 0.5 (the cone's tip at the top); the plane lies flat in x-z at
// y = 0, facing +y, 1 x 1.
//
// A mesh renderer names one by its path: "Primitives/Box", "Primitives/Cylinder",
// "Primitives/Capsule", "Primitives/Sphere", "Primitives/Plane",
// "Primitives/Cone" (the last part alone, any case, works too).

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/vector.h"

namespace engine {

enum class PrimitiveShape { Box, Cylinder, Capsule, Sphere, Plane, Cone };

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle

    Bounds ComputeBounds() const;
};

namespace PrimitiveMesh {

MeshData Make(PrimitiveShape shape);
// The shape a mesh path names; nullopt for anything else.
std::optional<PrimitiveShape> FromPath(std::string_view path);
const char* Name(PrimitiveShape shape);

}  // namespace PrimitiveMesh

}  // namespace engine
