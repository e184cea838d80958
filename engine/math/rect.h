#pragma once
// Rect: an axis-aligned 2D rectangle (x, y is the minimum corner), for UI
// layout, hit-testing and screen regions.

#include "engine/math/vector.h"

namespace engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    static constexpr Rect Zero() { return {}; }
    static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }
    static constexpr Rect FromPositionSize(const Vector2& position, const Vector2& size) {
        return {position.x, position.y, size.x, size.y};
    }

    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    // Moving an edge keeps the opposite edge in place.
    constexpr void SetXMin(float v) { width += x - v; x = v; }
    constexpr void SetYMin(float v) { height += y - v; y = v; }
    constexpr void SetXMax(float v) { width = v - x; }
    constexpr void SetYMax(float v) { height = v - y; }
    constexpr void SetMinMax(const Vector2& min, const Vector2& max) {
        x = min.x;
        y = min.y;
        width = max.x - min.x;
        height = max.y - min.y;
    }

    constexpr Vector2 Position() const { return {x, y}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Min() const { return {x, y}; }
    constexpr Vector2 Max() const { return {x + width, y + height}; }
    constexpr Vector2 Centre() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr void SetCentre(const Vector2& c) {
        x = c.x - width * 0.5f;
        y = c.y - height * 0.5f;
    }

    // Minimum edges inclusive, maximum edges exclusive, so that rectangles
    // tiling a region never both claim a point on their shared edge. A
    // rectangle with negative width or height is read as its mirror image.
    constexpr bool Contains(const Vector2& p) const {
        const float x0 = Mathf::Min(x, x + width), x1 = Mathf::Max(x, x + width);
        const float y0 = Mathf::Min(y, y + height), y1 = Mathf::Max(y, y + height);
        return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
    }
    // True when the interiors overlap (touching edges do not count).
    constexpr bool Overlaps(const Rect& o) const {
        const float ax0 = Mathf::Min(x, x + width), ax1 = Mathf::Max(x, x + width);
        const float ay0 = Mathf::Min(y, y + height), ay1 = Mathf::Max(y, y + height);
        const float bx0 = Mathf::Min(o.x, o.x + o.width), bx1 = Mathf::Max(o.x, o.x + o.width);
        const float by0 = Mathf::Min(o.y, o.y + o.height), by1 = Mathf::Max(o.y, o.y + o.height);
        return ax1 > bx0 && ax0 < bx1 && ay1 > by0 && ay0 < by1;
    }

    // (0,0) at the minimum corner, (1,1) at the maximum; not clamped.
    constexpr Vector2 NormalisedToPoint(const Vector2& n) const { return {x + width * n.x, y + height * n.y}; }
    // Inverse of NormalisedToPoint, clamped to [0,1]; 0 on a zero-size axis.
    constexpr Vector2 PointToNormalised(const Vector2& p) const {
        return {Mathf::InverseLerp(x, x + width, p.x), Mathf::InverseLerp(y, y + height, p.y)};
    }
};

constexpr bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
constexpr bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }

}  // namespace engine
