/*
 * Maps backend JSON names to typed members for ads, ad locations, campaigns and creatives. The
 * documents override AddMappings, call the base version first and then pair wire names with
 * members, so a member without a pair takes no part in the mapping. Values with a fixed set of
 * meanings, such as a campaign's type, stay as text in the document, and the two Extensions
 * structs turn them into enums on request. XPromoStruct holds campaigns, while XPromoCreative
 * holds stages that in turn hold timers.
 */
#pragma once
// The cross-promotion documents and their conversions. Registered and
// filled when a reply carries them; the inert cross-promotion service does
// not read them.

#include <string>

#include "backend_client/requests/server_object_base.h"

namespace BRServer::Requests {

class CrossPromotionAd : public ServerObjectDocument {
public:
    std::string locationId, name, videoUrl, status, actionUrl, backupImageUrl;
    int32_t adIndex = 0;
    int32_t loopCount = 0;
    int64_t timer = 0;

protected:
    void AddMappings() override {
        // The base mappings come first; without this call, whatever ServerObjectDocument maps for
        // its subclasses would be lost.
        ServerObjectDocument::AddMappings();
        AddMapping("location_id", locationId);
        AddMapping("name", name);
        AddMapping("video_url", videoUrl);
        AddMapping("status", status);
        // The wire name is "actioned_url", so it can't be derived from the member's name.
        AddMapping("actioned_url", actionUrl);
        AddMapping("backup_image_url", backupImageUrl);
        AddMapping("ad_index", adIndex);
        AddMapping("loop_count", loopCount);
        // The wire name gives the unit, milliseconds, which the member's name leaves out.
        AddMapping("timer_ms", timer);
    }
};

class CrossPromotionLocationInfo : public ServerObjectDocument {
public:
    std::string name;
    bool mute = false;
    bool showAds = false;
    bool dailyReset = false;
    // Values stay as raw JsonValue, so entries of different kinds can sit side by side and a
    // reader has to check the kind of the one it takes.
    ServerTable<BRCore::JsonValue> customSettings;

protected:
    void AddMappings() override {
        ServerObjectDocument::AddMappings();
        AddMapping("name", name);
        AddMapping("mute", mute);
        AddMapping("show_ads", showAds);
        AddMapping("daily_reset", dailyReset);
        AddMapping("custom_settings", customSettings);
    }
};

class XPromoCampaign : public ServerObjectDocument {
public:
    // DISABLED is the fallback for unknown text but is not the zero value: a zero-initialised
    // CampaignType would mean ORDERED.
    enum class CampaignType { ORDERED = 0, TESTING = 1, BOOST = 2, DISABLED = 3 };
    std::string creativeID, campaignID, type, clickUrl, tenjinCampaignName;
    int32_t impressionIndex = 0;
    float probability = 0, minLtv = 0, bid = 0;

protected:
    void AddMappings() override {
        ServerObjectDocument::AddMappings();
        AddMapping("xpromo_creative_id", creativeID);
        AddMapping("xpromo_campaign_id", campaignID);
        AddMapping("campaign_type", type);
        AddMapping("click_url", clickUrl);
        AddMapping("tenjin_campaign_name", tenjinCampaignName);
        AddMapping("xpromo_campaign_impression_index", impressionIndex);
        AddMapping("probability", probability);
        AddMapping("min_ltv", minLtv);
        // The member's name is shorter than the wire name here: bid pairs with "max_bid".
        AddMapping("max_bid", bid);
    }
};

class XPromoStruct : public ServerObjectDocument {
public:
    float currentLtv = 0;
    int32_t maxImpressionsPerSession = 0, cooldownCount = 0, cooldownMs = 0;
    // The array itself can be absent and its shared pointers can be null, so test both before use,
    // as GetTimerValue does for timers.
    ServerArray<std::shared_ptr<XPromoCampaign>> orderedCampaigns;
    ServerArray<std::shared_ptr<XPromoCampaign>> weightedCampaigns;

protected:
    void AddMappings() override {
        ServerObjectDocument::AddMappings();
        AddMapping("current_ltv", currentLtv);
        AddMapping("max_impressions_per_session", maxImpressionsPerSession);
        AddMapping("impression_cooldown_count", cooldownCount);
        AddMapping("impression_cooldown_ms", cooldownMs);
        AddMapping("ordered_campaigns", orderedCampaigns);
        AddMapping("weighted_campaigns", weightedCampaigns);
    }
};

class XPromoCreative : public ServerObjectDocument {
public:
    // GetAdType falls back to BANNER, which is 2, and not to the zero value INTERSTITIAL.
    enum class AdType { INTERSTITIAL = 0, REWARD = 1, BANNER = 2, BIG_BANNER = 3 };
    enum class Orientation { PORTRAIT = 0, LANDSCAPE = 1 };
    enum class AssetType { HTML5 = 0, GIF = 1, JPG = 2, MP4 = 3, PNG = 4 };
    enum class TimerType { CLOSE = 0, SKIP = 1, DURATION = 2 };

    class Timer : public ServerObjectDocument {
    public:
        std::string key;
        // GetTimerValue returns -1 for a missing timer, so a stored -1 could not be told apart
        // from none, while 0 is a normal result.
        int32_t value = 0;

    protected:
        void AddMappings() override {
            ServerObjectDocument::AddMappings();
            AddMapping("key", key);
            AddMapping("value", value);
        }
    };
    class Stage : public ServerObjectDocument {
    public:
        // The asset type belongs to the stage and not to the creative, so one creative can have an
        // "mp4" stage followed by a "png" stage.
        std::string url, assetType;
        ServerArray<std::shared_ptr<Timer>> timers;

    protected:
        void AddMappings() override {
            ServerObjectDocument::AddMappings();
            AddMapping("url", url);
            AddMapping("asset_type", assetType);
            AddMapping("timers", timers);
        }
    };

    std::string name, adType, targetGameID, orientation;
    ServerArray<std::shared_ptr<Stage>> stages;

protected:
    void AddMappings() override {
        ServerObjectDocument::AddMappings();
        AddMapping("name", name);
        AddMapping("ad_type", adType);
        AddMapping("target_game_id", targetGameID);
        AddMapping("orientation", orientation);
        AddMapping("stages", stages);
    }
};

struct XPromoCampaignExtensions {
    static XPromoCampaign::CampaignType GetCampaignType(const XPromoCampaign& campaign);
    // The campaign's members as a table (null when they do not make one).
    static std::optional<BRCore::JsonObject> GetHashtable(XPromoCampaign& campaign);
};

struct XPromoCreativeExtensions {
    static XPromoCreative::AdType GetAdType(const XPromoCreative& creative);
    static XPromoCreative::Orientation GetOrientation(const XPromoCreative& creative);
    static XPromoCreative::AssetType GetAssetType(const XPromoCreative::Stage& stage);
    // The first timer named like the type in lower case; -1 when none.
    static int32_t GetTimerValue(const XPromoCreative::Stage& stage, XPromoCreative::TimerType type);
    // The reference is non-const because the conversion passes the creative on as a mutable
    // ServerObjectBase.
    static std::optional<BRCore::JsonObject> GetHashtable(XPromoCreative& creative);
};

}  // namespace BRServer::Requests
