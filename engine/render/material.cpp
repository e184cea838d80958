/*
 * Copies, names and serialises materials. A material is stored either as the path of a shared
 * asset or as an object holding its own fields, and the codec at the end chooses between them.
 * Material::Reflect supplies the fields for the second form.
 */
#include "engine/render/material.h"

#include "engine/content/resources.h"

namespace engine {

std::shared_ptr<Material> Material::Clone() const {
    auto copy = Create(m_name + " (Instance)", m_colour);
    copy->m_floats = m_floats;
    copy->m_texture = m_texture;
    copy->m_lit = m_lit;
    return copy;
}

// The map's std::less<> comparator lets a string_view be looked up without building a string.
float Material::GetFloat(std::string_view name, float fallback) const {
    auto it = m_floats.find(name);
    return it == m_floats.end() ? fallback : it->second;
}

void Material::Reflect(Fields& f) {
    f("m_name", m_name);
    f("m_colour", m_colour);
    f("m_texture", m_texture);
    f("m_lit", m_lit);
    // std::map<std::string, float> is what the field codecs know.
    std::map<std::string, float> floats(m_floats.begin(), m_floats.end());
    f("m_floats", floats);
    // Only reading copies the temporary map back; when writing, the member is already right.
    if (f.IsReading()) m_floats = std::map<std::string, float, std::less<>>(floats.begin(), floats.end());
}

// An unnamed material takes the last part of its path: "materials/wood" becomes "wood".
void Material::OnLoaded() {
    if (!m_name.empty()) return;
    const std::string& path = ResourcePath();
    const size_t slash = path.rfind('/');
    m_name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// Null and an empty path both mean no material and succeed. On failure `out` keeps its previous
// value, since it is assigned only after loading has worked.
bool FieldCodec<std::shared_ptr<Material>>::Read(const nlohmann::json& in, std::shared_ptr<Material>& out,
                                                 Fields& f) {
    if (in.is_null()) {
        out = nullptr;
        return true;
    }
    if (in.is_string()) {
        const std::string& path = in.get_ref<const std::string&>();
        if (path.empty()) {
            out = nullptr;
            return true;
        }
        // Checked before LoadAsset gets the path, so a refused one is never loaded.
        if (!Resources::IsSafePath(path)) return f.Fail("refused resource path \"" + path + "\"");
        std::string error;
        auto loaded = Resources::LoadAsset<Material>(path, &error);
        if (!loaded) return f.Fail("no material \"" + path + "\"" + (error.empty() ? "" : ": " + error));
        out = std::move(loaded);
        return true;
    }
    if (in.is_object()) {
        auto material = Material::Create();
        if (!f.ReadStruct(in, *material)) return false;
        out = std::move(material);
        return true;
    }
    return f.Fail("expected a material path, an object of material fields or null");
}

nlohmann::json FieldCodec<std::shared_ptr<Material>>::Write(const std::shared_ptr<Material>& material, Fields& f) {
    if (!material) return nullptr;
    // A material with a path is written as that path alone; its current field values are not saved
    // here.
    if (!material->ResourcePath().empty()) return material->ResourcePath();
    return f.WriteStruct(*material);
}

}  // namespace engine
