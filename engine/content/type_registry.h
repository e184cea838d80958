#pragma once
// TypeRegistry: the names under which content files know component and
// data-asset types, with a factory for each. Content loading, template
// instantiation and object copying create components only through it.
//
// There is one process-wide registry, TypeRegistry::Instance(), filled once
// at start-up by each layer's registration function
// (engine::RegisterEngineTypes, BRCore::RegisterCoreTypes, ...); the
// loaders use it unless they are handed another one (tests build small
// registries of their own). Registration is meant for the main thread
// before content is loaded.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/content/asset.h"
#include "engine/core/component.h"

namespace engine {

class TypeRegistry {
public:
    using ComponentFactory = std::function<std::unique_ptr<Component>()>;
    using AssetFactory = std::function<std::unique_ptr<Asset>()>;

    static TypeRegistry& Instance();

    // Registers T under `name`. Registering the same type under the same
    // name again is harmless; a name already taken by another type, or a
    // type already registered under another name, is refused (false, logged).
    template <class T>
    bool RegisterComponent(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "RegisterComponent needs a Component type");
        static_assert(std::is_default_constructible_v<T>, "registered components are made without arguments");
        return AddComponentType(std::move(name), typeid(T), [] { return std::unique_ptr<Component>(Component::Create<T>()); });
    }
    template <class T>
    bool RegisterAsset(std::string name) {
        static_assert(std::is_base_of_v<Asset, T>, "RegisterAsset needs an Asset type");
        return AddAssetType(std::move(name), typeid(T), [] { return std::unique_ptr<Asset>(new T()); });
    }

    bool HasComponent(std::string_view name) const { return m_components.find(name) != m_components.end(); }
    bool HasAsset(std::string_view name) const { return m_assets.find(name) != m_assets.end(); }
    // Null for an unknown name.
    std::unique_ptr<Component> CreateComponent(std::string_view name) const;
    std::unique_ptr<Asset> CreateAsset(std::string_view name) const;
    // The registered name of a type, or null.
    const std::string* ComponentName(std::type_index type) const;
    const std::string* AssetName(std::type_index type) const;
    std::vector<std::string> ComponentNames() const;
    std::vector<std::string> AssetNames() const;

    void Clear();

private:
    bool AddComponentType(std::string name, std::type_index type, ComponentFactory factory);
    bool AddAssetType(std::string name, std::type_index type, AssetFactory factory);

    template <class F>
    struct Entry {
        std::type_index type;
        F factory;
    };
    std::map<std::string, Entry<ComponentFactory>, std::less<>> m_components;
    std::map<std::string, Entry<AssetFactory>, std::less<>> m_assets;
    std::unordered_map<std::type_index, std::string> m_componentNames;
    std::unordered_map<std::type_index, std::string> m_assetNames;
};

}  // namespace engine
