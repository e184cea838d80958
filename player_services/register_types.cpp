/*
 * Connects the player services to the engine's type registry and to start-up. RegisterServiceTypes
 * ties component and asset classes to names, and RegisterServiceModules fills the start-up modules
 * with factories. The factories are only stored here; the services get built when start-up calls
 * them with its Bootstrap. Analytics, the player handler records and the image request canceller
 * are set up at once instead.
 */
#include "player_services/register_types.h"

#include <memory>

#include "core_framework/startup/bootstrap.h"
#include "core_framework/startup/startup_modules.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "backend_client/startup/backend_startup.h"
#include "player_services/analytics/analytics_module.h"
#include "player_services/analytics/player_handler_records.h"
#include "player_services/attribution/attribution_manager.h"
#include "player_services/audio/audio_interface.h"
#include "player_services/audio/audio_manager.h"
#include "player_services/audio/audio_sound_list.h"
#include "player_services/audio/play_one_shot_audio.h"
#include "core_framework/utilities/base_behaviour.h"
#include "player_services/ads/ads_manager.h"
#include "player_services/cross_promotion/cross_promotion.h"
#include "player_services/haptics/haptics_manager.h"
#include "player_services/publishing/publish_button.h"
#include "player_services/rating/rate_pop_up.h"
#include "player_services/web_cache/web_image.h"
#include "player_services/web_cache/web_resources_manager.h"
#include "player_services/idfa/br_idfa_manager.h"
#include "player_services/idfa/br_idfa_pop_up.h"
#include "player_services/consent/gdpr_data.h"
#include "player_services/consent/gdpr_interface.h"
#include "player_services/consent/gdpr_manager.h"
#include "player_services/consent/pop_up_gdpr.h"
#include "player_services/localisation/text_manager.h"
#include "player_services/notifications/local_push_notification.h"

namespace BRServices {

// The quoted names leave out the namespace: BRAudio::AudioInterface and BRCore::PublishButton are
// registered as plain "AudioInterface" and "PublishButton". Classes from different namespaces
// therefore share one set of names, and a new one needs a name not yet taken. The string is
// independent of the C++ name, so renaming a class does not change what it is registered as.
void RegisterServiceTypes(engine::TypeRegistry& registry) {
    // Audio
    registry.RegisterComponent<BRAudio::AudioInterface>("AudioInterface");
    registry.RegisterComponent<BRAudio::PlayOneShotAudio>("PlayOneShotAudio");
    registry.RegisterComponent<BRAudio::AudioAutoButton>("AudioAutoButton");
    registry.RegisterComponent<BRAudio::PlayMusicOnStart>("PlayMusicOnStart");
    registry.RegisterAsset<BRAudio::AudioSoundList>("AudioSoundList");
    // Tracking prompt
    registry.RegisterComponent<BRCore::BRIDFAPopUp>("BRIDFAPopUp");
    // Consent
    registry.RegisterAsset<BRGDPR::GDPRData>("GDPRData");
    registry.RegisterComponent<BRGDPR::GDPRInterface>("GDPRInterface");
    registry.RegisterComponent<BRGDPR::PopUpGDPR>("PopUpGDPR");
    // Inert adverts, store, rating and cross-promotion; the publish button
    registry.RegisterComponent<BRAds::AdsInterface>("AdsInterface");
    registry.RegisterComponent<BRAds::RewardAdBlocker>("RewardAdBlocker");
    registry.RegisterComponent<BRAds::ClearInterstitialPopUp>("ClearInterstitialPopUp");
    registry.RegisterComponent<BRAds::RewardAdOfferedTrigger>("RewardAdOfferedTrigger");
    registry.RegisterComponent<BRRating::RatingInterface>("RatingInterface");
    registry.RegisterComponent<BRRating::RatePopUp>("RatePopUp");
    registry.RegisterComponent<BRCrossPromotion::CrossPromotionInterface>("CrossPromotionInterface");
    registry.RegisterComponent<BRCrossPromotion::CrossPromotion>("CrossPromotion");
    registry.RegisterComponent<BRCrossPromotion::CrossPromotionAmbient>("CrossPromotionAmbient");
    registry.RegisterComponent<BRCrossPromotion::CrossPromotionBanner>("CrossPromotionBanner");
    registry.RegisterComponent<BRCrossPromotion::CrossPromotionInterstitialPopup>("CrossPromotionInterstitialPopup");
    registry.RegisterComponent<BRXPromo::CloseCounterController>("CloseCounterController");
    registry.RegisterComponent<BRXPromo::SkipCounterController>("SkipCounterController");
    registry.RegisterComponent<BRXPromo::DurationTimer>("DurationTimer");
    registry.RegisterComponent<BRXPromo::InfoButtonController>("InfoButtonController");
    registry.RegisterComponent<BRXPromo::AdAudioController>("AdAudioController");
    registry.RegisterComponent<BRCore::PublishButton>("PublishButton");
}

// Has to run before start-up asks the modules for a service, since the slots below are filled
// here. The factories capture nothing and take the engine from the Bootstrap they are given, so
// none of them relies on a local of this function.
void RegisterServiceModules(BRCore::StartupModules& modules) {
    BRAnalytics::RegisterAnalyticsModule(modules);
    // The player handler's "player_created" and "hashed_ad_id" records.
    engine::Engine& engine = modules.GetEngine();
    // This runs immediately, not inside a factory, so the engine must be able to supply the
    // backend subsystem by the time this function is called.
    BRAnalytics::InstallPlayerHandlerRecords(engine.GetSubsystem<BRServer::BackendStartup>(), engine);
    modules.gdpr = [](BRCore::Bootstrap& boot) {
        auto gdpr = std::make_unique<BRGDPR::GDPRManager>(boot.GetEngine());
        engine::Component* component = boot.GDPRInterface().Get();
        // The scene's component is held as a general Component, and the cast finds the delegate
        // interface if its class also has it. An empty reference and a component without that
        // interface both reach Initialise as null.
        gdpr->Initialise(component ? dynamic_cast<BRGDPR::GDPRManager::IDelegate*>(component) : nullptr);
        return gdpr;
    };
    // Bootstrap asks it to create its provider, after consent.
    modules.attribution = [](BRCore::Bootstrap& boot) {
        return std::make_unique<BRAttribution::AttributionManager>(boot.GetEngine());
    };
    modules.text = [](BRCore::Bootstrap&) {
        auto text = std::make_unique<BRLocalisation::TextManager>();
        // The language is chosen during this call, from the device code the core access gives. If
        // no core access exists yet, the text starts in English and stays so until a language is
        // chosen again, for example through InitializeInGame.
        text->Initialise();
        return text;
    };
    modules.audio = [](BRCore::Bootstrap& boot) {
        auto manager = std::make_unique<BRAudio::AudioManager>(boot.GetEngine());
        // dynamic_cast answers null for a null pointer, so no separate check is needed when the
        // scene has no audio interface.
        manager->Initialise(dynamic_cast<BRAudio::AudioManager::IDelegate*>(boot.AudioInterface().Get()));
        return manager;
    };
    // Unlike the other factories, this one answers a plain pointer and gives no ownership away.
    // The manager is a component of the object passed in, so the pointer is valid only while that
    // component exists.
    modules.haptics = [](BRCore::Bootstrap&, engine::SceneObject& object) -> BRCore::IHapticsManager* {
        auto& haptics = object.AddComponent<BRHaptics::HapticsManager>();
        haptics.Initialise();
        return &haptics;
    };
    modules.localPushNotification = [](BRCore::Bootstrap& boot) {
        // Building it cancels nothing, because the constructor only looks up the service.
        // Initialise, which clears what an earlier run left pending, is not called here but is
        // part of the interface the receiver gets.
        return std::make_unique<BRCore::Utils::LocalPushNotification>(boot.GetEngine());
    };
    modules.webResources = [](BRCore::Bootstrap& boot) {
        auto manager = std::make_unique<BRCore::WebResources::WebResourcesManager>(boot.GetEngine());
        // Initialised before it is handed over, as text and audio are, so the receiver gets a
        // manager on which Initialise has already run.
        manager->Initialise();
        return manager;
    };
    // A framework component's pending picture requests end with it.
    BRCore::BaseBehaviour::SetImageRequestCanceller(&BRCore::Utils::WebImage::CancelRequest);
    // Start-up raises OnIDFACompleted itself right after making it.
    modules.idfaManager = [](BRCore::Bootstrap&) { return std::make_unique<BRCore::IDFA::BRIDFAManager>(); };
}

}  // namespace BRServices
