/*
 * Keeps track of whether the material in use is shared or this renderer's own, and works out the
 * world box. SetSharedMaterial and SetMaterial differ in the flag they leave; GetMaterial reads
 * that flag to decide whether it must clone first, and SetMaterialProperty goes through it so that
 * a shared material is cloned before a clip writes to it.
 */
#include "engine/render/renderer.h"

#include "engine/content/fields.h"
#include "engine/core/transform.h"

namespace engine {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    m_material = std::move(material);
    m_ownMaterial = false;
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    m_material = std::move(material);
    m_ownMaterial = true;
}

const std::shared_ptr<Material>& Renderer::GetMaterial() {
    if (!m_material) m_material = Material::Create("Default");
    else if (!m_ownMaterial) m_material = m_material->Clone();
    m_ownMaterial = true;
    return m_material;
}

bool Renderer::SetMaterialProperty(std::string_view property, float value) {
    constexpr std::string_view prefix = "material.colour.";
    // The length check leaves exactly one character after the prefix, so back() is the channel.
    if (property.size() != prefix.size() + 1 || property.substr(0, prefix.size()) != prefix) return false;
    const char channel = property.back();
    if (channel != 'r' && channel != 'g' && channel != 'b' && channel != 'a') return false;
    Material& material = *GetMaterial();
    Colour colour = material.GetColour();
    (channel == 'r' ? colour.r : channel == 'g' ? colour.g : channel == 'b' ? colour.b : colour.a) = value;
    material.SetColour(colour);
    return true;
}

Bounds Renderer::WorldBounds() const {
    const Bounds local = LocalBounds();
    const Transform& t = GetTransform();
    const Vector3 lo = local.Min(), hi = local.Max();
    Bounds out{t.TransformPoint(lo), {}};
    // Bits 0, 1 and 2 of i choose hi or lo for x, y and z: i = 5 is (hi, lo, hi). Corner 0 already
    // started the box.
    for (int i = 1; i < 8; ++i)
        out.Encapsulate(t.TransformPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
    return out;
}

void Renderer::Reflect(Fields& f) {
    f("m_material", m_material);
    // A material read inline is this renderer's own; one read by path is shared.
    if (f.IsReading()) m_ownMaterial = m_material && m_material->ResourcePath().empty();
}

}  // namespace engine
