/*
 * Checks the concrete document classes: which object type makes which class, which JSON keys fill
 * which members, and what is written back for upload. Documents are filled from short literals and
 * their members read directly, nested lists and objects included. The last test covers the helpers
 * that turn the text members of promotion documents into enum values, with a fallback for text
 * they do not know.
 */
#include <gtest/gtest.h>

#include "backend_client/requests/server_object_factory.h"
#include "backend_client/schemas/cross_promotion_documents.h"
#include "backend_client/schemas/gdpr_consent_record.h"
#include "backend_client/schemas/player.h"
#include "backend_client/schemas/register_built_in_documents.h"
#include "backend_client/schemas/store_documents.h"
#include "core_framework/json/json.h"

using namespace BRServer::Requests;
using BRCore::JsonObject;
using BRCore::JsonValue;

namespace {
// Text that is not an object gives an empty table, and the document then keeps its starting
// values, so a broken literal fails in the checks on members.
JsonObject Table(std::string_view text) {
    JsonValue v = JSON::JsonDecode(text);
    return v.IsObject() ? *v.GetObject() : JsonObject{};
}
}  // namespace

TEST(SchemasTest, BuiltInTypesAreMadeByTheirObjectType) {
    // Has to come before the calls to the factory, which knows a type only after it was
    // registered.
    RegisterBuiltInDocuments();
    auto player = ServerObjectFactory::CreateInstance("player");
    ASSERT_TRUE(dynamic_cast<Player*>(player.get()));
    // The temporary lives to the end of the full expression, so the pointer from the cast may be
    // tested here but not kept.
    EXPECT_TRUE(dynamic_cast<Inventory*>(ServerObjectFactory::CreateInstance("base_inventory").get()));
    EXPECT_TRUE(dynamic_cast<GDPRConsentRecord*>(ServerObjectFactory::CreateInstance("gdpr_consent_record").get()));
    // The reverse lookup, from class to type name, has to agree with the registration too.
    EXPECT_EQ(ServerObjectFactory::GetObjectType<InventoryCategory>(), "inventory_item_category");
    // Registering the built-ins again changes nothing.
    RegisterBuiltInDocuments();
    EXPECT_TRUE(dynamic_cast<Player*>(ServerObjectFactory::CreateInstance("player").get()));
}

TEST(SchemasTest, PlayerFromAFetchReply) {
    Player p;
    // "last_active" is a time too large for 32 bits, and "acquisition" is present but empty; both
    // are checked below.
    p.ParseResponse(Table(R"({"object_id": "p1", "object_type": "player", "updated_on": 17,
        "country": "GB", "last_active": 1700000000000, "acquisition": [], "record_analytics": true,
        "vendor_id": "v", "player_type": "regular_player"})"), true);
    EXPECT_EQ(p.objectID, "p1");
    EXPECT_EQ(p.country, "GB");
    EXPECT_EQ(p.lastActive, 1700000000000);
    EXPECT_FALSE(p.acquisition);  // an empty list leaves it null
    EXPECT_TRUE(p.recordAnalytics);
    EXPECT_EQ(p.playerType, Player::REGULAR_PLAYER);
    // No player member is uploadable.
    EXPECT_TRUE(p.GenerateHashTable(true).Empty());

    Player with;
    // With an element in it, the list is created and holds a filled object.
    with.ParseResponse(Table(R"({"acquisition": [{"source": "ads", "campaign_hash": "h"}]})"), true);
    ASSERT_TRUE(with.acquisition);
    EXPECT_EQ((*with.acquisition)[0]->source, "ads");
    EXPECT_EQ((*with.acquisition)[0]->campaignHash, "h");
}

TEST(SchemasTest, ConsentElementWritesExactlyItsThreeKeys) {
    GDPRConsentRecord record;
    record.ParseResponse(Table(R"({"object_id": "c", "consents": [{"consent_id": "v2", "status": "consented",
        "device_time": 12345678901234}]})"), true);
    ASSERT_TRUE(record.consents);
    // Written in upload form, so all three members of an element must be marked uploadable. The
    // time needs more than 32 bits and must come back unchanged.
    JsonObject element = (*record.consents)[0]->GenerateHashTable(true);
    EXPECT_EQ(element, Table(R"({"consent_id": "v2", "status": "consented", "device_time": 12345678901234})"));
    // The marks count level by level: the elements can be uploaded on their own, but the record
    // writes neither its id nor its list.
    EXPECT_EQ(record.GenerateHashTable(true), JsonObject{});
}

TEST(SchemasTest, StoreDocumentsFill) {
    Product product;
    // Fills a list of objects and two nested objects in one pass. "levelUnlockRequirement" is
    // spelled in camel case, unlike its neighbours, and the key has to match exactly.
    product.ParseResponse(Table(R"({"code": "gems", "order": 2, "costs": [{"value": 5, "related_code": "c"}],
        "extra_data": {"cost_star_count": 3, "levelUnlockRequirement": 4}, "descriptions": {"banner_text_2": "b"}})"),
                          true);
    EXPECT_EQ(product.order, 2);
    EXPECT_EQ((*product.costs)[0]->value, 5);
    EXPECT_EQ(product.extraData->costStarCount, 3);
    EXPECT_EQ(product.extraData->levelUnlockRequirement, 4);
    EXPECT_EQ(product.descriptions->bannerText2, "b");
    Bank bank;
    // The balances are a table with free keys, so a currency needs no member of its own.
    bank.ParseResponse(Table(R"({"balances": {"coins": 10, "gems": 2}})"), true);
    EXPECT_EQ(bank.balances->at("coins"), 10);
}

TEST(SchemasTest, CrossPromotionConversions) {
    struct AdCase {
        const char* text;
        XPromoCreative::AdType type;
    };
    // The text must match exactly, case included. "Int" and the empty text both fall back to
    // BANNER, so that result may mean either "ban" or unknown text.
    for (AdCase c : {AdCase{"int", XPromoCreative::AdType::INTERSTITIAL}, AdCase{"rv", XPromoCreative::AdType::REWARD},
                     AdCase{"ban", XPromoCreative::AdType::BANNER},
                     AdCase{"bigban", XPromoCreative::AdType::BIG_BANNER},
                     AdCase{"Int", XPromoCreative::AdType::BANNER}, AdCase{"", XPromoCreative::AdType::BANNER}}) {
        XPromoCreative creative;
        creative.adType = c.text;
        EXPECT_EQ(XPromoCreativeExtensions::GetAdType(creative), c.type) << c.text;
    }
    XPromoCampaign campaign;
    // Unknown text falls back to DISABLED here. "ML" shows that case matters: only "ml" gives
    // ORDERED.
    for (auto [text, type] : {std::pair{"ml", XPromoCampaign::CampaignType::ORDERED},
                              std::pair{"testing", XPromoCampaign::CampaignType::TESTING},
                              std::pair{"boost", XPromoCampaign::CampaignType::BOOST},
                              std::pair{"ML", XPromoCampaign::CampaignType::DISABLED}}) {
        // The same object is used for each text, so the conversion has to read the member afresh
        // on each call.
        campaign.type = text;
        EXPECT_EQ(XPromoCampaignExtensions::GetCampaignType(campaign), type) << text;
    }
    XPromoCreative creative;
    // The "skip" key occurs twice on purpose, with 3 and then 9, to show which one is used.
    creative.ParseResponse(Table(R"({"orientation": "landscape", "stages": [{"asset_type": "mp4",
        "timers": [{"key": "skip", "value": 3}, {"key": "close", "value": 7}, {"key": "skip", "value": 9}]}]})"),
                           true);
    EXPECT_EQ(XPromoCreativeExtensions::GetOrientation(creative), XPromoCreative::Orientation::LANDSCAPE);
    const XPromoCreative::Stage& stage = *(*creative.stages)[0];
    EXPECT_EQ(XPromoCreativeExtensions::GetAssetType(stage), XPromoCreative::AssetType::MP4);
    // The first timer with a matching key wins, so this is 3 and not 9.
    EXPECT_EQ(XPromoCreativeExtensions::GetTimerValue(stage, XPromoCreative::TimerType::SKIP), 3);
    EXPECT_EQ(XPromoCreativeExtensions::GetTimerValue(stage, XPromoCreative::TimerType::CLOSE), 7);
    // A timer that is not in the list gives -1, which callers must tell apart from a real
    // duration.
    EXPECT_EQ(XPromoCreativeExtensions::GetTimerValue(stage, XPromoCreative::TimerType::DURATION), -1);
    std::optional<JsonObject> table = XPromoCreativeExtensions::GetHashtable(creative);
    ASSERT_TRUE(table);
    // The table carries the orientation as its original text, not as the enum value.
    EXPECT_EQ(*table->Find("orientation"), JsonValue("landscape"));
}
