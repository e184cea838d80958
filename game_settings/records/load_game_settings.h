#pragma once
// LoadGameSettings: the loading screen's wait on every boot after the
// first, in ms ("timeoutOnSubsequentBoots", 1000 unless a document says
// otherwise). It is the load gate's own record type
// (BRGameCore::LoadGame::LoadGameSettings), made fillable from a document,
// so the gate reads it without knowing this layer.

#include "backend_client/requests/server_object_base.h"
#include "core_framework/loading/br_load_game_settings.h"

namespace BRGameSettings::GameSettings {

class LoadGameSettings : public BRServer::Requests::ServerObjectBase,
                         public BRGameCore::LoadGame::LoadGameSettings {
protected:
    void AddMappings() override { AddMapping("timeoutOnSubsequentBoots", timeoutOnSubsequentBoots); }
};

}  // namespace BRGameSettings::GameSettings
