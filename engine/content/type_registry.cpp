/*
 * Maps content type names to factories, and C++ types back to those names, with components and
 * assets kept apart. Both Add methods go through AddType, which keeps names and types one to one
 * across each pair of maps. The Create and name lookups then search one map and answer null when
 * nothing matches.
 */
#include "engine/content/type_registry.h"

#include "engine/platform/log.h"

namespace engine {

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry s_instance;
    return s_instance;
}

namespace {
// Makes its checks before touching either map, so a refused registration changes nothing.
template <class Map, class Names, class F>
bool AddType(Map& byName, Names& names, std::string name, std::type_index type, F factory, const char* kind) {
    if (name.empty() || !factory) {
        Log::Error(std::string("TypeRegistry: a ") + kind + " type needs a name and a factory");
        return false;
    }
    auto existing = byName.find(name);
    if (existing != byName.end()) {
        // Registering the same type again under the same name succeeds, and the first factory
        // stays in use.
        if (existing->second.type == type) return true;
        Log::Error(std::string("TypeRegistry: the ") + kind + " name \"" + name + "\" is already taken by another type");
        return false;
    }
    auto named = names.find(type);
    // The name is free here, but the type may already have another. A second one is refused
    // because ComponentName and AssetName answer a single name per type.
    if (named != names.end()) {
        Log::Error(std::string("TypeRegistry: this ") + kind + " type is already registered as \"" + named->second +
                   "\", not also as \"" + name + "\"");
        return false;
    }
    // Copies the name before the next line moves it away.
    names.emplace(type, name);
    byName.emplace(std::move(name), typename Map::mapped_type{type, std::move(factory)});
    return true;
}

template <class Names>
const std::string* FindName(const Names& names, std::type_index type) {
    auto it = names.find(type);
    return it == names.end() ? nullptr : &it->second;
}

template <class Map>
std::vector<std::string> Keys(const Map& map) {
    std::vector<std::string> out;
    out.reserve(map.size());
    for (const auto& entry : map) out.push_back(entry.first);
    return out;
}
}  // namespace

bool TypeRegistry::AddComponentType(std::string name, std::type_index type, ComponentFactory factory) {
    return AddType(m_components, m_componentNames, std::move(name), type, std::move(factory), "component");
}

bool TypeRegistry::AddAssetType(std::string name, std::type_index type, AssetFactory factory) {
    return AddType(m_assets, m_assetNames, std::move(name), type, std::move(factory), "asset");
}

std::unique_ptr<Component> TypeRegistry::CreateComponent(std::string_view name) const {
    auto it = m_components.find(name);
    return it == m_components.end() ? nullptr : it->second.factory();
}

std::unique_ptr<Asset> TypeRegistry::CreateAsset(std::string_view name) const {
    auto it = m_assets.find(name);
    return it == m_assets.end() ? nullptr : it->second.factory();
}

const std::string* TypeRegistry::ComponentName(std::type_index type) const { return FindName(m_componentNames, type); }
const std::string* TypeRegistry::AssetName(std::type_index type) const { return FindName(m_assetNames, type); }
std::vector<std::string> TypeRegistry::ComponentNames() const { return Keys(m_components); }
std::vector<std::string> TypeRegistry::AssetNames() const { return Keys(m_assets); }

// The name maps must be emptied along with the factories: a leftover entry would make AddType
// refuse that type under a new name.
void TypeRegistry::Clear() {
    m_components.clear();
    m_assets.clear();
    m_componentNames.clear();
    m_assetNames.clear();
}

}  // namespace engine
