/*
 * Ties object type names to the C++ classes that represent them, by one RegisterType call per
 * class on the shared ServerObjectFactory. The settings document comes from the caller through a
 * callback, which keeps this code free of any dependency on its class.
 */
#include "backend_client/schemas/register_built_in_documents.h"

#include "backend_client/requests/server_object_factory.h"
#include "backend_client/schemas/cross_promotion_documents.h"
#include "backend_client/schemas/gdpr_consent_record.h"
#include "backend_client/schemas/player.h"
#include "backend_client/schemas/store_documents.h"

namespace BRServer::Requests {

void RegisterBuiltInDocuments(const std::function<void()>& registerSettingsDocument) {
    using F = ServerObjectFactory;
    F::RegisterType<Player>("player");
    // Calling an empty std::function throws std::bad_function_call, so the default argument has to
    // be tested before the call.
    if (registerSettingsDocument) registerSettingsDocument();
    F::RegisterType<Product>("product");
    F::RegisterType<Bank>("bank");
    F::RegisterType<Currency>("currency");
    F::RegisterType<ProductCategory>("product_category");
    F::RegisterType<InventoryItem>("inventory_item");
    // Some type names differ from the class names, here "base_inventory" and below
    // "inventory_item_category", so a lookup must use the text given here.
    F::RegisterType<Inventory>("base_inventory");
    F::RegisterType<InventoryGroup>("inventory_group");
    F::RegisterType<InventoryCategory>("inventory_item_category");
    F::RegisterType<PurchaseRule>("purchase_rule");
    F::RegisterType<ItemRarity>("item_rarity");
    F::RegisterType<MutationHistoryData>("mutation_history_data");
    F::RegisterType<ProductSpecialOffer>("product_special_offer");
    F::RegisterType<CrossPromotionAd>("cross_promotion_ad");
    F::RegisterType<CrossPromotionLocationInfo>("cross_promotion_location");
    F::RegisterType<XPromoStruct>("xpromo_struct");
    F::RegisterType<XPromoCreative>("xpromo_creative");
    F::RegisterType<GDPRConsentRecord>("gdpr_consent_record");
}

}  // namespace BRServer::Requests
