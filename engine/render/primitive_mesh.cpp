/*
 * Builds the six unit shapes as indexed triangle lists and maps shape names to them. Make picks a
 * builder; the builders append through Vertex, which returns the new vertex's index, and through
 * Quad or direct inserts that turn indices into triangles. Vertices are duplicated where
 * neighbours need a different normal or texture coordinate, as at box edges, cylinder rims and the
 * seam of round shapes. FromPath compares against the strings Name returns, so the two agree.
 */
#include "engine/render/primitive_mesh.h"

#include <cctype>
#include <cmath>
#include <string>

#include "engine/math/mathf.h"

namespace engine {

namespace {

constexpr int SEGMENTS = 20;  // around round shapes: smooth enough, still low-poly
constexpr int RINGS = 10;     // from pole to pole of a sphere

// Adds a quad a-b-c-d (in order around its edge) as two triangles.
void Quad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    // The diagonal runs a-c, so the four points must go around the edge; in crossing order the
    // triangles would overlap.
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

uint32_t Vertex(MeshData& m, Vector3 p, Vector3 n, Vector2 uv) {
    m.vertices.push_back({p, n, uv});
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

MeshData Box() {
    MeshData m;
    // Each face: its normal and two axes spanning it.
    const Vector3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& f : faces) {
        const Vector3 n = f[0], u = f[1], v = f[2];
        // The face's centre lies half a unit along its normal, and half of each axis is added or
        // taken away for the corners. For +x, x stays 0.5 while y and z take -0.5 or 0.5.
        const Vector3 c = n * 0.5f;
        const uint32_t a = Vertex(m, c - u * 0.5f - v * 0.5f, n, {0, 0});
        const uint32_t b = Vertex(m, c + u * 0.5f - v * 0.5f, n, {1, 0});
        const uint32_t d = Vertex(m, c + u * 0.5f + v * 0.5f, n, {1, 1});
        const uint32_t e = Vertex(m, c - u * 0.5f + v * 0.5f, n, {0, 1});
        Quad(m, a, b, d, e);
    }
    return m;
}

Vector3 Around(float angle, float radius, float y) { return {std::cos(angle) * radius, y, std::sin(angle) * radius}; }

// A flat disc at height y facing up (+1) or down (-1).
void Disc(MeshData& m, float y, float radius, float facing) {
    const Vector3 n{0, facing, 0};
    const uint32_t centre = Vertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    const uint32_t first = static_cast<uint32_t>(m.vertices.size());
    // One rim vertex more than there are segments: the last repeats the first position, so
    // triangle 19 can use first + 20 without wrapping.
    for (int i = 0; i <= SEGMENTS; ++i) {
        const float a = Mathf::PI * 2.0f * i / SEGMENTS;
        Vertex(m, Around(a, radius, y), n, {0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
    }
    for (uint32_t i = 0; i < SEGMENTS; ++i) m.indices.insert(m.indices.end(), {centre, first + i, first + i + 1});
}

MeshData Cylinder() {
    MeshData m;
    const uint32_t first = static_cast<uint32_t>(m.vertices.size());
    // The first and last columns share a position but have u = 0 and u = 1; sharing one column
    // would squeeze the whole texture backwards into the last segment.
    for (int i = 0; i <= SEGMENTS; ++i) {
        const float a = Mathf::PI * 2.0f * i / SEGMENTS;
        const Vector3 n = Around(a, 1.0f, 0.0f);
        Vertex(m, Around(a, 0.5f, -0.5f), n, {float(i) / SEGMENTS, 0});
        Vertex(m, Around(a, 0.5f, 0.5f), n, {float(i) / SEGMENTS, 1});
    }
    for (uint32_t i = 0; i < SEGMENTS; ++i) {
        // Each column added a bottom and a top vertex, so column i starts at first + 2 * i and the
        // next column at b + 2.
        const uint32_t b = first + i * 2;
        Quad(m, b, b + 1, b + 3, b + 2);
    }
    Disc(m, 0.5f, 0.5f, 1.0f);
    Disc(m, -0.5f, 0.5f, -1.0f);
    return m;
}

MeshData Cone() {
    MeshData m;
    // The side's normal leans up by the slope: rise 0.5 over run 1.
    const float slope = std::atan2(0.5f, 1.0f);
    for (int i = 0; i < SEGMENTS; ++i) {
        const float a0 = Mathf::PI * 2.0f * i / SEGMENTS, a1 = Mathf::PI * 2.0f * (i + 1) / SEGMENTS;
        const float am = (a0 + a1) * 0.5f;
        auto normal = [&](float a) {
            return Vector3{std::cos(a) * std::cos(slope), std::sin(slope), std::sin(a) * std::cos(slope)};
        };
        const uint32_t b0 = Vertex(m, Around(a0, 0.5f, -0.5f), normal(a0), {float(i) / SEGMENTS, 0});
        const uint32_t b1 = Vertex(m, Around(a1, 0.5f, -0.5f), normal(a1), {float(i + 1) / SEGMENTS, 0});
        // Each segment has its own tip vertex, with the normal of the segment's middle angle,
        // since a single shared tip could hold just one direction.
        const uint32_t tip = Vertex(m, {0, 0.5f, 0}, normal(am), {(i + 0.5f) / SEGMENTS, 1});
        m.indices.insert(m.indices.end(), {b0, tip, b1});
    }
    Disc(m, -0.5f, 0.5f, -1.0f);
    return m;
}

// A sphere of `radius` whose upper half is raised by `stretch` and lower
// half lowered by it (a capsule when stretch > 0).
MeshData Rounded(float radius, float stretch) {
    MeshData m;
    const int rings = RINGS + (RINGS % 2);  // an even count puts a ring on the equator
    for (int r = 0; r <= rings; ++r) {
        const float polar = Mathf::PI * r / rings;  // 0 at the top
        const float y = std::cos(polar), ring = std::sin(polar);
        // The equator ring appears twice for a capsule: once for each half.
        const int copies = (stretch > 0 && r == rings / 2) ? 2 : 1;
        for (int c = 0; c < copies; ++c) {
            // The first equator copy goes up with the upper half and the second down with the
            // lower; the quads between them form the capsule's straight wall. Radius 0.25 and
            // stretch 0.25 put the top pole at 0.25 + 0.25 = 0.5 and the wall between y = -0.25
            // and 0.25.
            const float lift = (r < rings / 2 || (r == rings / 2 && c == 0)) ? stretch : -stretch;
            for (int i = 0; i <= SEGMENTS; ++i) {
                const float a = Mathf::PI * 2.0f * i / SEGMENTS;
                const Vector3 n{std::cos(a) * ring, y, std::sin(a) * ring};
                Vertex(m, {n.x * radius, n.y * radius + lift, n.z * radius}, n,
                       {float(i) / SEGMENTS, 1.0f - float(r) / rings});
            }
        }
    }
    // Counted from the vertices because a capsule has an extra row: 11 rows for a sphere, 12 for a
    // capsule.
    const uint32_t rowCount = static_cast<uint32_t>(m.vertices.size() / (SEGMENTS + 1));
    for (uint32_t r = 0; r + 1 < rowCount; ++r)
        for (uint32_t i = 0; i < SEGMENTS; ++i) {
            const uint32_t a = r * (SEGMENTS + 1) + i, b = a + SEGMENTS + 1;
            Quad(m, a, a + 1, b + 1, b);
        }
    return m;
}

MeshData Plane() {
    MeshData m;
    const Vector3 n{0, 1, 0};
    const uint32_t a = Vertex(m, {-0.5f, 0, -0.5f}, n, {0, 0});
    const uint32_t b = Vertex(m, {-0.5f, 0, 0.5f}, n, {0, 1});
    const uint32_t c = Vertex(m, {0.5f, 0, 0.5f}, n, {1, 1});
    const uint32_t d = Vertex(m, {0.5f, 0, -0.5f}, n, {1, 0});
    Quad(m, a, b, c, d);
    return m;
}

}  // namespace

Bounds MeshData::ComputeBounds() const {
    if (vertices.empty()) return {};
    // Starting from a real vertex keeps the origin out of the box when the mesh does not reach it.
    Vector3 lo = vertices[0].position, hi = lo;
    for (const MeshVertex& v : vertices) {
        lo = Vector3::Min(lo, v.position);
        hi = Vector3::Max(hi, v.position);
    }
    return Bounds::FromMinMax(lo, hi);
}

namespace PrimitiveMesh {

MeshData Make(PrimitiveShape shape) {
    switch (shape) {
        case PrimitiveShape::Box: return Box();
        case PrimitiveShape::Cylinder: return Cylinder();
        case PrimitiveShape::Capsule: return Rounded(0.25f, 0.25f);
        case PrimitiveShape::Sphere: return Rounded(0.5f, 0.0f);
        case PrimitiveShape::Plane: return Plane();
        case PrimitiveShape::Cone: return Cone();
    }
    // Reached only by a value outside the enum, which gives an empty mesh.
    return {};
}

const char* Name(PrimitiveShape shape) {
    switch (shape) {
        case PrimitiveShape::Box: return "Box";
        case PrimitiveShape::Cylinder: return "Cylinder";
        case PrimitiveShape::Capsule: return "Capsule";
        case PrimitiveShape::Sphere: return "Sphere";
        case PrimitiveShape::Plane: return "Plane";
        case PrimitiveShape::Cone: return "Cone";
    }
    return "";
}

std::optional<PrimitiveShape> FromPath(std::string_view path) {
    constexpr std::string_view PREFIX = "Primitives/";
    // The prefix must match exactly, while the rest is compared in lower case: "Primitives/BOX"
    // and "box" name the box, "primitives/box" names nothing.
    if (path.starts_with(PREFIX)) path.remove_prefix(PREFIX.size());
    std::string lower;
    // tolower is undefined for negative values, which a plain char may hold, hence the cast.
    for (char c : path) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (PrimitiveShape s : {PrimitiveShape::Box, PrimitiveShape::Cylinder, PrimitiveShape::Capsule,
                             PrimitiveShape::Sphere, PrimitiveShape::Plane, PrimitiveShape::Cone}) {
        std::string name = Name(s);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == name) return s;
    }
    return std::nullopt;
}

}  // namespace PrimitiveMesh

}  // namespace engine
