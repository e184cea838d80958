#pragma once
// GameSettingsAsset: the settings document that ships with the app, in
// force until the backend (or its cache) answers, and on every run without
// a backend. A content file reads
//     {"type": "GameSettingsAsset", "fields": {"gameSettings": {<a settings document>}}}
// with the document's keys as the backend sends them; keys left out keep
// the document's defaults. A key that the document does not bind, or a
// record given as a plain value, is a load error naming the key's path,
// so a typo in the shipped settings never passes silently.
//
// GameSettingsAssetBase is the abstract data asset the interface refers to.

#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "engine/content/asset.h"
#include "game_settings/document/game_settings.h"

namespace engine {
class Fields;
}

namespace BRGameSettings::GameSettings {

class GameSettingsAssetBase : public engine::Asset {
public:
    // The document this asset carries (null when it has none).
    virtual std::shared_ptr<GameSettings> GetGameSettings() const = 0;
};

class GameSettingsAsset : public GameSettingsAssetBase {
public:
    std::shared_ptr<GameSettings> gameSettings = std::make_shared<GameSettings>();

    void Reflect(engine::Fields& f) override;
    std::shared_ptr<GameSettings> GetGameSettings() const override { return gameSettings; }

    // Fills `document` from a content object; false (reported on `f`) for
    // keys the document does not bind. Used by the field codec.
    static bool ReadDocument(const nlohmann::json& in, GameSettings& document, engine::Fields& f);
    static nlohmann::json WriteDocument(GameSettings& document);
};

}  // namespace BRGameSettings::GameSettings
