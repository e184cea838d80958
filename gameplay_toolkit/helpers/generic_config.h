#pragma once
// GenericConfig: base of self-loading settings assets. A settings type
// derives from GenericConfig<Itself>, registers itself as an asset, and is
// then read anywhere with Itself::Instance().
//
// Instance() loads, on first use, the data asset named after the type's
// registered asset name, looking first at that path and then under
// "Configs/". The loaded asset stays loaded for the rest of the run. When
// neither exists the answer is null, and each later call looks again (an
// asset may be added while authoring).

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <typeinfo>

#include "engine/content/asset.h"
#include "engine/content/resources.h"
#include "engine/content/type_registry.h"

namespace BRGameplay {

template <class T>
class GenericConfig : public engine::Asset {
public:
    static constexpr const char* CONFIG_LOCATION_OLD = "Configs";

    static std::shared_ptr<T> Instance() {
        if (s_instance) return s_instance;
        const std::string name = ConfigName();
        if (name.empty()) return nullptr;
        for (const std::string& path : {name, std::string(CONFIG_LOCATION_OLD) + "/" + name}) {
            if (!engine::Resources::Exists(path)) continue;
            if (auto loaded = engine::Resources::LoadAsset<T>(path)) {
                s_instance = std::move(loaded);
                return s_instance;
            }
        }
        CreateConfig();
        return nullptr;
    }
    static void SetInstance(std::shared_ptr<T> instance) { s_instance = std::move(instance); }

    // The asset name the type is registered under ("" when it is not).
    static std::string ConfigName() {
        const std::string* name = engine::Resources::Registry().AssetName(typeid(T));
        return name ? *name : std::string();
    }

    // Creates the folder when missing; an authoring aid. False when it could
    // not be made.
    static bool ValidateDirectory(const std::filesystem::path& directory) {
        std::error_code error;
        if (std::filesystem::is_directory(directory, error)) return true;
        return std::filesystem::create_directories(directory, error) && !error;
    }

protected:
    // Runs when no asset was found. Settings assets are editor data, so a
    // running build has nothing to make one from: it creates nothing.
    static void CreateConfig() {}

private:
    static inline std::shared_ptr<T> s_instance;
};

}  // namespace BRGameplay
