/*
 * Defers the making of the backend client: RegisterModules stores three factories, and start-up
 * calls them later with its Bootstrap. They take what earlier steps left there, so the player
 * handler, which needs the Server and looks for the A/B system, has to come after both. Without a
 * preference store there is no Server, and without a Server no player handler; both factories then
 * return null. Once start-up has run, the static getters reach the finished objects through the
 * Umbrella facade.
 */
#include "backend_client/startup/backend_startup.h"

#include <cstdlib>
#include <memory>

#include "backend_client/client_ab/client_ab_test_system.h"
#include "backend_client/player/player_handler.h"
#include "backend_client/player/popup_force_upgrade.h"
#include "backend_client/server/server.h"
#include "backend_client/server/server_interface.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/save_data/save_data_manager.h"
#include "core_framework/startup/bootstrap.h"
#include "core_framework/startup/startup_modules.h"
#include "core_framework/utilities/vendor_id.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/platform/random.h"

namespace BRServer {

namespace {

// First argument of both the read and the write of a saved test group; changing it would orphan
// the groups already saved on a device.
constexpr std::string_view AB_TEST_GROUP = "AB_TEST_GROUP";

// Null when the boot scene supplied no component or one of another type; the callers below pass
// that null on or test it.
ServerInterface* InterfaceOf(BRCore::Bootstrap& boot) {
    engine::Component* component = boot.ServerInterface().Get();
    return component ? dynamic_cast<ServerInterface*>(component) : nullptr;
}

// Cuts the locale at its first separator and accepts only lower-case ASCII letters: "de_AT@euro"
// gives "de", while "C.UTF-8" is cut to "C" and gives an empty string, which tells the caller to
// try its next source.
std::string LanguageFromLocale(const char* locale) {
    if (!locale) return {};
    std::string text(locale);
    const size_t end = text.find_first_of("_.@-");
    text = text.substr(0, end);
    if (text.empty() || text == "C" || text == "POSIX") return {};
    for (char c : text)
        if (c < 'a' || c > 'z') return {};
    return text;
}

}  // namespace

// An empty result moves on to the next source: with LC_ALL=C and LANG=fr_FR.UTF-8 the answer is
// "fr". The device's own code is returned unchecked, without the letter test that the environment
// values go through.
std::string BackendStartup::DeviceLanguageCode() {
    if (BRCore::Umbrella::CoreAccess* core = BRCore::Umbrella::Core())
        if (std::optional<std::string> code = core->DeviceGetLanguageCode(); code && !code->empty()) return *code;
    for (const char* name : {"LC_ALL", "LANG"})
        if (std::string code = LanguageFromLocale(std::getenv(name)); !code.empty()) return code;
    return "en";
}

Server* BackendStartup::GetServer() {
    BRCore::Umbrella::ServerAccess* access = BRCore::Umbrella::Server();
    return access ? dynamic_cast<Server*>(access->Server()) : nullptr;
}

Player::PlayerHandler* BackendStartup::GetPlayerHandler() {
    BRCore::Umbrella::ServerAccess* access = BRCore::Umbrella::Server();
    return access ? dynamic_cast<Player::PlayerHandler*>(access->PlayerHandler()) : nullptr;
}

// The server and player handler factories capture this object and read its fields when they run,
// so it must outlive them, and a field changed before then still counts. When disabled, the slots
// are cleared, which also drops factories set earlier.
void BackendStartup::RegisterModules(BRCore::StartupModules& modules) {
    if (!enabled) {
        modules.clientABTestSystem = nullptr;
        modules.server = nullptr;
        modules.playerHandler = nullptr;
        return;
    }
    modules.clientABTestSystem = [](BRCore::Bootstrap& boot) -> std::unique_ptr<BRCore::IClientABTestSystem> {
        auto system = std::make_unique<ClientAB::ClientABTestSystem>();
        ServerInterface* serverInterface = InterfaceOf(boot);
        std::shared_ptr<ClientAB::ClientABTestAsset> asset = serverInterface ? serverInterface->GetClientAB() : nullptr;
        // Both callbacks stay unset when the run has no save data. Otherwise they hold a plain
        // pointer to the manager, which must live as long as the store is used.
        ClientAB::GroupStore store;
        if (BRCore::SaveDataManager* save = boot.SaveData()) {
            store.get = [save](const std::string& testId) { return save->GetString(AB_TEST_GROUP, {}, testId); };
            store.set = [save](const std::string& testId, const std::string& clientID) {
                save->SetString(AB_TEST_GROUP, clientID, testId);
            };
        }
        system->Initialise(asset.get(), std::move(store),
                           [](float lo, float hi) { return engine::Random::Shared().Range(lo, hi); });
        return system;
    };
    modules.server = [this](BRCore::Bootstrap& boot) -> std::unique_ptr<BRCore::IServer> {
        engine::Engine& engine = boot.GetEngine();
        engine::PreferenceStore* preferences = engine.Preferences();
        if (!preferences) {
            engine::Log::Error("backend: the run has no preference store; no backend client");
            return nullptr;
        }
        auto server = std::make_unique<Server>(engine, *preferences, settings);
        // Set before Initialise so that the check is in place for whatever Initialise starts; an
        // empty function is not handed over at all.
        if (reachability) server->SetReachability(reachability);
        server->Initialise(InterfaceOf(boot), engine::DataFolder(), registerSettingsDocument);
        return server;
    };
    modules.playerHandler = [this](BRCore::Bootstrap& boot) -> std::unique_ptr<BRCore::IPlayerHandler> {
        auto* server = dynamic_cast<Server*>(boot.Server());
        if (!server) return nullptr;
        auto handler = std::make_unique<Player::PlayerHandler>();
        Player::PlayerHandler::Platform platform;
        platform.locale = DeviceLanguageCode();
        platform.vendorId = BRCore::VendorID::Get();
        // This platform has no advertising identifier to ask for.
        platform.logHashedAdId = logHashedAdId;
        platform.logPlayerCreated = logPlayerCreated;
        // The Server is passed by reference, hence the test above; the A/B system goes as a
        // pointer and may be null.
        handler->Initialise(*server, dynamic_cast<ClientAB::ClientABTestSystem*>(boot.ClientABTestSystem()),
                            std::move(platform));
        return handler;
    };
}

// The strings are the names content knows these types by, so they must stay the same even if a C++
// class is renamed.
void RegisterBackendTypes(engine::TypeRegistry& registry) {
    registry.RegisterComponent<ServerInterface>("ServerInterface");
    registry.RegisterComponent<Player::PopupForceUpgrade>("PopupForceUpgrade");
    registry.RegisterAsset<ClientAB::ClientABTestAsset>("ClientABTestAsset");
}

}  // namespace BRServer
