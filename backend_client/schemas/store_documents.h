/*
 * Describes products, currencies, balances and inventory items as plain data, with AddMappings
 * overrides that pair the backend's JSON names with members. Top-level documents call
 * ServerObjectDocument::AddMappings before adding their own pairs. The parts nested in Product and
 * ProductSpecialOffer derive from ServerObjectBase and list their fields without such a call.
 * Documents refer to one another by code or id text, while nested parts are held through shared
 * pointers. No values are checked or links resolved here, so that is left to whoever reads the
 * documents.
 */
#pragma once
// The store, bank and inventory documents. They are registered and filled
// when a reply carries them; nothing in the game reads them yet.

#include <string>

#include "backend_client/requests/server_object_base.h"

namespace BRServer::Requests {

// Serves both as a registered document of its own and as the element type of purchaseRules in
// Currency and InventoryItem.
class PurchaseRule : public ServerObjectDocument {
public:
    std::string productCode;
    int32_t multiplier = 0;
    int32_t quantity = 0;

protected:
    void AddMappings() override {
        ServerObjectDocument::AddMappings();
        AddMapping("product_code", productCode);
        AddMapping("multiplier", multiplier);
        AddMapping("quantity", quantity);
    }
};

class Bank : public ServerObjectDocument {
public:
    // A table with one int32_t per key, so an amount has no fraction and can be at most
    // 2147483647.
    ServerTable<int32_t> balances;

protected:
    void AddMappings() override {
        ServerObjectDocument::AddMappings();
        AddMapping("balances", balances);
    }
};

class Currency : public ServerObjectDocument {
public:
    // The elements are shared pointers, so a reader should test an entry for null before using it.
    ServerArray<std::shared_ptr<PurchaseRule>> purchaseRules;
    std::string name;
    std::string plural;
    std::string code;
    // Starts at 0, so the number alone does not tell a field that was never filled from a gift of
    // zero.
    int32_t giftedAtRegistration = 0;
    std::string imageUrl;

protected:
    void AddMappings() override {
        ServerObjectDocument::AddMappings();
        AddMapping("purchase_rules", purchaseRules);
        AddMapping("name", name);
        AddMapping("plural", plural);
        AddMapping("code", code);
        AddMapping("gifted_at_registration", giftedAtRegistration);
        AddMapping("image_url", imageUrl);
    }
};

// Has the same kind of balances table as Bank, but adds the id of the player it belongs to.
class Inventory : public ServerObjectDocument {
public:
    ServerTable<int32_t> balances;
    std::string playerID;

protected:
    void AddMappings() override {
        ServerObjectDocument::AddMappings();
        AddMapping("balances", balances);
        AddMapping("player_id", playerID);
    }
};

// Has the same two fields as ProductCategory but is a separate type with its own registered name,
// so the two can't stand in for each other.
class InventoryCategory : public ServerObjectDocument {
public:
    std::string name;
    std::string code;

protected:
    void AddMappings() override {
        ServerObjectDocument::AddMappings();
        AddMapping("name", name);
        AddMapping("code", code);
    }
};

class InventoryGroup : public ServerObjectDocument {
public:
    std::string name;
    std::string description;
    std::string code;
    std::string imageURL;

protected:
    void AddMappings() override {
        ServerObjectDocument::AddMappings();
        AddMapping("name", name);
        AddMapping("description", description);
        AddMapping("code", code);
        // The member ends in "URL" here and in "Url" in Currency and Product, yet all of them pair
        // with "image_url".
        AddMapping("image_url", imageURL);
    }
};

class InventoryItem : public ServerObjectDocument {
public:
    std::string name;
    std::string description;
    bool consumable = false;
    std::string clientID;
    // Category, group and rarity are given as id text and not as pointers, so reading their names
    // or weights means finding those documents first.
    std::string categoryID;
    std::string groupId;
    std::string imageURL;
    std::string code;
    ServerArray<std::shared_ptr<PurchaseRule>> purchaseRules;
    int32_t maxQuantity = 0;
    std::string itemRarityID;

protected:
    void AddMappings() override {
        ServerObjectDocument::AddMappings();
        AddMapping("name", name);
        AddMapping("description", description);
        AddMapping("consumable", consumable);
        AddMapping("client_id", clientID);
        // The wire names for the category and the group are longer than the member names, with the
        // prefixes "item_" and "inventory_".
        AddMapping("item_category_id", categoryID);
        AddMapping("inventory_group_id", groupId);
        AddMapping("image_url", imageURL);
        AddMapping("code", code);
        AddMapping("purchase_rules", purchaseRules);
        AddMapping("max_quantity", maxQuantity);
        AddMapping("item_rarity_id", itemRarityID);
    }
};

class ItemRarity : public ServerObjectDocument {
public:
    std::string name;
    std::string description;
    std::string code;
    // A binary float holds a fraction such as 0.1 only approximately, so sums of weights should
    // not be compared for exact equality. The payback below is a whole number.
    float weight = 0;
    int32_t payback = 0;

protected:
    void AddMappings() override {
        ServerObjectDocument::AddMappings();
        AddMapping("name", name);
        AddMapping("description", description);
        AddMapping("code", code);
        AddMapping("weight", weight);
        AddMapping("payback", payback);
    }
};

class MutationHistoryData : public ServerObjectDocument {
public:
    // Starts at 0, which is also a possible index, so 0 does not show whether the document was
    // filled.
    int32_t currentMutationIndex = 0;

protected:
    void AddMappings() override {
        ServerObjectDocument::AddMappings();
        AddMapping("current_mutation_index", currentMutationIndex);
    }
};

class ProductCategory : public ServerObjectDocument {
public:
    std::string name;
    std::string code;

protected:
    void AddMappings() override {
        ServerObjectDocument::AddMappings();
        AddMapping("name", name);
        AddMapping("code", code);
    }
};

class Product : public ServerObjectDocument {
public:
    // Names its target by a type and a code, both as text, so one list of costs can mix targets of
    // different types. Its own id is mapped here explicitly.
    class Cost : public ServerObjectBase {
    public:
        int32_t value = 0;
        std::string relatedObjectType;
        std::string relatedCode;
        std::string id;

    protected:
        void AddMappings() override {
            AddMapping("value", value);
            AddMapping("related_object_type", relatedObjectType);
            AddMapping("related_code", relatedCode);
            AddMapping("id", id);
        }
    };
    // Built like Cost, but the amount is called quantity and the last field is the id of the
    // related object instead of an id of its own.
    class SideEffect : public ServerObjectBase {
    public:
        int32_t quantity = 0;
        std::string relatedObjectType;
        std::string relatedCode;
        std::string relatedObjectId;

    protected:
        void AddMappings() override {
            AddMapping("quantity", quantity);
            AddMapping("related_object_type", relatedObjectType);
            AddMapping("related_code", relatedCode);
            AddMapping("related_object_id", relatedObjectId);
        }
    };
    // The numbering starts at 1 here, while Product itself has description, description2 and
    // description3. The key "description_2" therefore occurs at both levels and fills a different
    // member in each.
    class Descriptions : public ServerObjectBase {
    public:
        std::string description1, description2, description3, description4;
        std::string bannerText1, bannerText2, rosetteText1, rosetteText2;

    protected:
        void AddMappings() override {
            AddMapping("description_1", description1);
            AddMapping("description_2", description2);
            AddMapping("description_3", description3);
            AddMapping("description_4", description4);
            AddMapping("banner_text_1", bannerText1);
            AddMapping("banner_text_2", bannerText2);
            AddMapping("rosette_text_1", rosetteText1);
            AddMapping("rosette_text_2", rosetteText2);
        }
    };
    class ExtraData : public ServerObjectBase {
    public:
        std::string costUrl;
        // The flags start as false and the counts as 0, so an ExtraData that was created but not
        // filled has well-defined values. This differs from a Product without extra data, where
        // the pointer itself is null.
        bool costFacebookShare = false, costFacebookInvite = false, costFacebookLike = false,
             costTwitterFollow = false;
        int32_t costChallengeCount = 0, costPointCount = 0, costStarCount = 0, rewardVideoRequirement = 0,
                levelUnlockRequirement = 0;

    protected:
        void AddMappings() override {
            AddMapping("cost_url", costUrl);
            AddMapping("cost_facebook_share", costFacebookShare);
            AddMapping("cost_facebook_invite", costFacebookInvite);
            AddMapping("cost_facebook_like", costFacebookLike);
            AddMapping("cost_twitter_follow", costTwitterFollow);
            AddMapping("cost_challenge_count", costChallengeCount);
            AddMapping("cost_point_count", costPointCount);
            AddMapping("cost_star_count", costStarCount);
            // These two keys are in camel case, unlike the snake case keys above. They are wire
            // names, so restyling them to match would break the pairing with the JSON.
            AddMapping("rewardVideoRequirement", rewardVideoRequirement);
            AddMapping("levelUnlockRequirement", levelUnlockRequirement);
        }
    };

    std::string clientID;
    bool consumable = false;
    bool active = false;
    std::string code, name, imageUrl, currencyCode, priceCountry, description, description2, description3;
    std::string category, subcategory, productType;
    int32_t order = 0;
    // Each list can be absent as a whole and can hold null entries, so both need a test before
    // use.
    ServerArray<std::shared_ptr<Cost>> costs;
    ServerArray<std::shared_ptr<SideEffect>> sideEffects;
    // Both pointers start null, so a reader must test them before taking, for example, costUrl or
    // bannerText1.
    std::shared_ptr<ExtraData> extraData;
    std::shared_ptr<Descriptions> descriptions;
    bool showInShop = false;
    // Filled by the store, not by the backend.
    std::string localizedPrice;
    // Neither this nor localizedPrice is listed in AddMappings, so filling a product from a reply
    // does not set them. Until other code does, the price reads 0 and the text is empty, which
    // should not be taken for a free product.
    double price = 0;

protected:
    void AddMappings() override {
        ServerObjectDocument::AddMappings();
        AddMapping("client_id", clientID);
        AddMapping("consumable", consumable);
        AddMapping("active", active);
        AddMapping("code", code);
        AddMapping("name", name);
        AddMapping("image_url", imageUrl);
        // This key and the next one are camel case on the wire too, in the middle of snake case
        // names.
        AddMapping("currencyCode", currencyCode);
        AddMapping("priceCountry", priceCountry);
        AddMapping("description", description);
        AddMapping("description_2", description2);
        AddMapping("description_3", description3);
        // The member is called category but takes "category_id", so it holds an id and not a
        // display name. The subcategory key has no such suffix.
        AddMapping("category_id", category);
        AddMapping("sub_category", subcategory);
        AddMapping("product_type", productType);
        AddMapping("order", order);
        AddMapping("costs", costs);
        AddMapping("side_effects", sideEffects);
        AddMapping("extra_data", extraData);
        AddMapping("descriptions", descriptions);
        AddMapping("show_in_shop", showInShop);
    }
};

// Refers to its products by code, one current and one old, and carries its own texts and image
// instead of taking them from Product.
class ProductSpecialOffer : public ServerObjectDocument {
public:
    class Trigger : public ServerObjectBase {
    public:
        std::string conditionType;
        // 64 bits wide, so it can hold numbers beyond the int32_t range, such as epoch times in
        // milliseconds. How to read it depends on conditionType, which is free text here.
        int64_t value = 0;

    protected:
        void AddMappings() override {
            AddMapping("condition_type", conditionType);
            AddMapping("value", value);
        }
    };

    std::string productCode, oldProductCode, categoryID, imageURL, title, subtitle, body;
    std::string currentPricingDescriptor, previousPricingDescriptor;
    // Holds plain strings, so unlike triggers below its entries can't be null, though they can be
    // empty.
    ServerArray<std::string> locations;
    ServerArray<std::shared_ptr<Trigger>> triggers;
    int32_t repeatCount = 0;
    // Three separate cooldowns, one of them 64 bits wide. This class only carries them; how they
    // combine is up to the code that reads the offer.
    int64_t cooldownTimer = 0;
    int32_t cooldownSessions = 0;
    int32_t cooldownBoots = 0;

protected:
    void AddMappings() override {
        ServerObjectDocument::AddMappings();
        AddMapping("product_code", productCode);
        AddMapping("old_product_code", oldProductCode);
        AddMapping("category_id", categoryID);
        AddMapping("image_url", imageURL);
        AddMapping("title", title);
        AddMapping("subtitle", subtitle);
        AddMapping("body", body);
        AddMapping("current_pricing_descriptor", currentPricingDescriptor);
        AddMapping("previous_pricing_descriptor", previousPricingDescriptor);
        AddMapping("locations", locations);
        AddMapping("triggers", triggers);
        AddMapping("repeat_count", repeatCount);
        AddMapping("cooldown_timer", cooldownTimer);
        AddMapping("cooldown_sessions", cooldownSessions);
        AddMapping("cooldown_boots", cooldownBoots);
    }
};

}  // namespace BRServer::Requests
