/*
 * Lets animation clips write single channels of a sprite's tint by name, hands other names to the
 * material along with the decision whether they are known, and reflects its fields after the base
 * renderer's.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/content/fields.h"

namespace engine {

bool SpriteRenderer::SetAnimatedProperty(std::string_view property, float value) {
    if (property == "colour.r") m_colour.r = value;
    else if (property == "colour.g") m_colour.g = value;
    else if (property == "colour.b") m_colour.b = value;
    else if (property == "colour.a") m_colour.a = value;
    else return SetMaterialProperty(property, value);
    return true;
}

void SpriteRenderer::Reflect(Fields& f) {
    Renderer::Reflect(f);
    f("m_sprite", m_sprite);
    f("m_colour", m_colour);
    f("m_flipX", m_flipX);
    f("m_flipY", m_flipY);
    f("m_size", m_size);
}

}  // namespace engine
