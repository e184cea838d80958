#pragma once
// SpriteRenderer draws a sprite (a resource path) as a flat quad in the
// object's x-y plane, tinted by its own colour on top of its material's, and
// mirrored on either axis by its flip flags. The quad is `size` world units
// (before the object's scale), centred on the object.

#include <string>

#include "engine/animation/animated_property_target.h"
#include "engine/math/colour.h"
#include "engine/math/vector.h"
#include "engine/render/renderer.h"

namespace engine {

class SpriteRenderer : public Renderer, public AnimatedPropertyTarget {
public:
    const std::string& Sprite() const { return m_sprite; }
    void SetSprite(std::string path) { m_sprite = std::move(path); }
    bool HasSprite() const { return !m_sprite.empty(); }

    const Colour& GetColour() const { return m_colour; }
    void SetColour(const Colour& colour) { m_colour = colour; }
    bool FlipX() const { return m_flipX; }
    void SetFlipX(bool on) { m_flipX = on; }
    bool FlipY() const { return m_flipY; }
    void SetFlipY(bool on) { m_flipY = on; }

    const Vector2& Size() const { return m_size; }
    void SetSize(const Vector2& size) { m_size = size; }
    // A flat box (no depth); flipping mirrors the quad about its centre, so
    // it leaves the box as it is.
    Bounds LocalBounds() const override { return Bounds::FromCentreSize({}, {m_size.x, m_size.y, 0.0f}); }

    // Clips drive "colour.r", "colour.g", "colour.b" and "colour.a" (the
    // sprite's tint) and "material.colour.*" (its own material, see Renderer).
    bool SetAnimatedProperty(std::string_view property, float value) override;

    void Reflect(Fields& fields) override;

private:
    std::string m_sprite;
    Colour m_colour = Colour::White();
    bool m_flipX = false;
    bool m_flipY = false;
    Vector2 m_size{1, 1};
};

}  // namespace engine
