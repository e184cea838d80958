#pragma once
// BucketHybrid: the saved-data bucket that owns the game's value keys. Every
// value the game keeps per level lives here, under one of these key names
// followed by a sub key that ends in the level suffix (HybridSaveManager).

#include <string_view>
#include <vector>

#include "core_framework/save_data/bucket_base.h"

namespace OilField {

class BucketHybrid final : public BRCore::BucketBase {
public:
    static constexpr std::string_view BUCKET_KEY = "BUCKET_HYBRID";
    static constexpr std::string_view FLOAT_VALUE = "float_value";
    static constexpr std::string_view STRING_VALUE = "string_value";
    static constexpr std::string_view INT_VALUE = "int_value";
    static constexpr std::string_view BOOL_VALUE = "bool_value";
    static constexpr std::string_view BAG_VALUE = "bag_value";
    // The play time of a level, with the level index as decimal text as sub
    // key and no level suffix (written by the game manager).
    static constexpr std::string_view LEVEL_DURATION = "level_duration";

    std::string_view GetBucketKey() const override { return BUCKET_KEY; }
    std::vector<std::string_view> KeyNames() const override {
        return {FLOAT_VALUE, STRING_VALUE, INT_VALUE, BOOL_VALUE, BAG_VALUE, LEVEL_DURATION};
    }
};

}  // namespace OilField
