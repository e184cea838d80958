/*
 * Connects the backend start-up's two hooks to the analytics facade. Each hook looks the facade up
 * when it fires, not when it is installed, so analytics may come into being after installation.
 * The player record then gathers its device fields and attribution id at that same moment.
 */
#include "player_services/analytics/player_handler_records.h"

#include <memory>

#include "backend_client/schemas/player.h"
#include "backend_client/startup/backend_startup.h"
#include "core_framework/facades/umbrella.h"
#include "engine/core/engine.h"
#include "engine/platform/attribution_library.h"
#include "engine/platform/device.h"
#include "engine/platform/haptics_device.h"
#include "engine/ui/display.h"

namespace BRAnalytics {

PlayerCreatedSchema::Device DeviceOf(engine::Engine& engine) {
    const engine::DeviceProfile& profile = engine::Device::Current();
    const engine::Display& display = engine.GetSubsystem<engine::Display>();
    PlayerCreatedSchema::Device device;
    device.model = profile.model;
    device.os = profile.operatingSystem;
    device.processorType = profile.processorType;
    device.dpi = display.Dpi();
    device.screenWidth = display.Width();
    device.screenHeight = display.Height();
    device.systemMemoryMb = static_cast<int32_t>(engine.GetSubsystem<engine::HapticsDevice>().SystemMemoryMB());
    return device;
}

void InstallPlayerHandlerRecords(BRServer::BackendStartup& backend, engine::Engine& engine) {
    // The hook holds the engine by reference, so the engine must outlive the backend's use of it.
    backend.logPlayerCreated = [&engine](const BRServer::Requests::Player& player,
                                         const std::optional<std::vector<std::string>>& segmentIds) {
        BRCore::Umbrella::AnalyticsAccess* analytics = BRCore::Umbrella::Analytics();
        // Leaving here also skips the attribution and device lookups, which only the record needs.
        if (!analytics) return;
        const std::string attributionId = engine.GetSubsystem<engine::AttributionLibrary>().GetAppsFlyerId();
        analytics->AddEvent(std::make_shared<PlayerCreatedSchema>(player.country, segmentIds, DeviceOf(engine),
                                                                  attributionId));
    };
    // Captures nothing, since the hash is the record's whole content and the facade is reached
    // statically.
    backend.logHashedAdId = [](const std::string& hash) {
        if (BRCore::Umbrella::AnalyticsAccess* analytics = BRCore::Umbrella::Analytics())
            analytics->AddEvent(std::make_shared<AdvertisingIDSchema>(hash));
    };
}

}  // namespace BRAnalytics
