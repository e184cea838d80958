#pragma once
// Material: how a renderer colours what it draws, a main colour plus named
// float values that effects drive ("_WobbleX"). Headless runs draw nothing,
// so a material is pure data.
//
// Materials are shared: one is held by std::shared_ptr by every renderer
// that uses it, and one loaded from content ({"type": "Material", "fields":
// {"m_colour": [1, 0, 0, 1]}}) is the same instance for every user of its
// path. Changing a material changes every renderer that shares it; a
// renderer's own copy (Renderer::GetMaterial) changes that renderer alone.
// Material is an Object, so code that must not keep a material alive (a
// tween) watches it through a Ref<Material>, which reads as empty once the
// last owner has let it go.
//
// In a component's fields a material is either a resource path (shared) or
// an inline object of its fields (a material of that component's own);
// see FieldCodec<std::shared_ptr<Material>> below.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/content/asset.h"
#include "engine/content/fields.h"
#include "engine/core/object.h"
#include "engine/math/colour.h"

namespace engine {

class Material final : public Asset, public Object {
public:
    Material() = default;
    explicit Material(std::string name, Colour colour = Colour::White())
        : m_name(std::move(name)), m_colour(colour) {}

    static std::shared_ptr<Material> Create(std::string name = {}, Colour colour = Colour::White()) {
        return std::make_shared<Material>(std::move(name), colour);
    }
    // A separate material with the same values, named "<name> (Instance)".
    // It has no resource path: it belongs to whoever asked for it.
    std::shared_ptr<Material> Clone() const;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const Colour& GetColour() const { return m_colour; }
    void SetColour(const Colour& colour) { m_colour = colour; }

    // A texture (a PNG resource path) multiplied with the colour; empty for none.
    const std::string& Texture() const { return m_texture; }
    void SetTexture(std::string path) { m_texture = std::move(path); }
    // Lit materials take the scene's light, ambient and shadows; unlit ones
    // show their colour as it is.
    bool Lit() const { return m_lit; }
    void SetLit(bool on) { m_lit = on; }

    // Named float values; an unset name reads as `fallback`.
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    void SetFloat(std::string name, float value) { m_floats[std::move(name)] = value; }
    bool HasFloat(std::string_view name) const { return m_floats.find(name) != m_floats.end(); }

    void Reflect(Fields& fields) override;
    // A material file without a name is named after its path's last part.
    void OnLoaded() override;

private:
    std::string m_name;
    Colour m_colour = Colour::White();
    std::string m_texture;
    bool m_lit = true;
    std::map<std::string, float, std::less<>> m_floats;
};

// A material field: null for none, a resource path for a shared material
// (loaded while the field is read; materials name nothing else), or an
// object of material fields for one of the component's own. Writing (which
// is how live objects are copied) gives the path of a material loaded from
// content and the fields of any other, so a copy of a renderer keeps its
// colours; a code-made material shared by several renderers is not shared
// by the copies.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static bool Read(const nlohmann::json& in, std::shared_ptr<Material>& out, Fields& f);
    static nlohmann::json Write(const std::shared_ptr<Material>& material, Fields& f);
};

}  // namespace engine
