#pragma once
// GameSettingsInterface: the boot scene's supplier of the embedded
// settings document to the settings manager: the document of its
// `m_gameSettingsAsset`, or none while no asset is set (the document's
// defaults then stand).

#include <memory>

#include "engine/content/resource_ref.h"
#include "engine/core/component.h"
#include "game_settings/embedded/game_settings_asset.h"
#include "game_settings/manager/game_settings_manager.h"

namespace BRGameSettings::GameSettings {

class GameSettingsInterface : public engine::Component, public GameSettingsManager::IDelegate {
public:
    void Reflect(engine::Fields& f) override { f("m_gameSettingsAsset", m_gameSettingsAsset); }

    std::shared_ptr<GameSettings> GetGameSettings() override {
        std::shared_ptr<GameSettingsAsset> asset = m_gameSettingsAsset.Get();
        return asset ? asset->GetGameSettings() : nullptr;
    }

    void SetGameSettingsAsset(engine::ResourceRef<GameSettingsAsset> asset) { m_gameSettingsAsset = std::move(asset); }

private:
    engine::ResourceRef<GameSettingsAsset> m_gameSettingsAsset;
};

}  // namespace BRGameSettings::GameSettings
