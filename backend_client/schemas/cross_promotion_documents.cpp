/*
 * Turns the text fields of cross-promotion documents into enum values, and whole documents into
 * JSON tables. The enum conversions compare text exactly, so case matters, and empty or unknown
 * text gets a default instead of an error. Both table conversions go through RoundTrip, which
 * encodes the members to text and decodes that text again.
 */
#include "backend_client/schemas/cross_promotion_documents.h"

#include "core_framework/json/json.h"

namespace BRServer::Requests {

namespace {

// Through the codec's text, as the members would travel.
std::optional<BRCore::JsonObject> RoundTrip(ServerObjectBase& object) {
    std::optional<std::string> text = JSON::JsonEncode(BRCore::JsonValue(object.GenerateHashTable(false)));
    if (!text) return std::nullopt;
    BRCore::JsonValue decoded = JSON::JsonDecode(std::string_view(*text));
    // The table is copied out because decoded ends with this call. Text that does not decode to an
    // object gives nullopt, the same result as a failed encode.
    if (const BRCore::JsonObject* table = decoded.GetObject()) return *table;
    return std::nullopt;
}

}  // namespace

// The text for ORDERED is "ml", and a campaign with an empty or unlisted type counts as DISABLED.
XPromoCampaign::CampaignType XPromoCampaignExtensions::GetCampaignType(const XPromoCampaign& campaign) {
    if (campaign.type == "ml") return XPromoCampaign::CampaignType::ORDERED;
    if (campaign.type == "testing") return XPromoCampaign::CampaignType::TESTING;
    if (campaign.type == "boost") return XPromoCampaign::CampaignType::BOOST;
    return XPromoCampaign::CampaignType::DISABLED;
}

std::optional<BRCore::JsonObject> XPromoCampaignExtensions::GetHashtable(XPromoCampaign& campaign) {
    return RoundTrip(campaign);
}

XPromoCreative::AdType XPromoCreativeExtensions::GetAdType(const XPromoCreative& creative) {
    if (creative.adType == "int") return XPromoCreative::AdType::INTERSTITIAL;
    if (creative.adType == "rv") return XPromoCreative::AdType::REWARD;
    if (creative.adType == "bigban") return XPromoCreative::AdType::BIG_BANNER;
    return XPromoCreative::AdType::BANNER;
}

XPromoCreative::Orientation XPromoCreativeExtensions::GetOrientation(const XPromoCreative& creative) {
    return creative.orientation == "landscape" ? XPromoCreative::Orientation::LANDSCAPE
                                               : XPromoCreative::Orientation::PORTRAIT;
}

XPromoCreative::AssetType XPromoCreativeExtensions::GetAssetType(const XPromoCreative::Stage& stage) {
    if (stage.assetType == "gif") return XPromoCreative::AssetType::GIF;
    if (stage.assetType == "jpg") return XPromoCreative::AssetType::JPG;
    if (stage.assetType == "mp4") return XPromoCreative::AssetType::MP4;
    if (stage.assetType == "png") return XPromoCreative::AssetType::PNG;
    return XPromoCreative::AssetType::HTML5;
}

int32_t XPromoCreativeExtensions::GetTimerValue(const XPromoCreative::Stage& stage, XPromoCreative::TimerType type) {
    // A type that is neither CLOSE nor SKIP looks for "duration".
    const char* name = type == XPromoCreative::TimerType::CLOSE  ? "close"
                       : type == XPromoCreative::TimerType::SKIP ? "skip"
                                                                 : "duration";
    if (!stage.timers) return -1;
    // Null entries are passed over and the first match wins: with skip=5, close=3, close=9, asking
    // for CLOSE gives 3.
    for (const auto& timer : *stage.timers)
        if (timer && timer->key == name) return timer->value;
    return -1;
}

std::optional<BRCore::JsonObject> XPromoCreativeExtensions::GetHashtable(XPromoCreative& creative) {
    return RoundTrip(creative);
}

}  // namespace BRServer::Requests
