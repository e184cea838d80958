/*
 * Turns a sub key into a per-level entry of the store and reads or writes it through the facade.
 * The typed operations pass through Compose, which asks CurrentLevel for the suffix at the moment
 * of the call, so the same sub key addresses another entry once the level changes or a hold ends.
 * The upgrade helpers build longer sub keys on top of the int and bool operations. The last part
 * checks, while content loads, that ids can't make two such keys collide.
 */
#include "game/events/hybrid_save_manager.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "core_framework/facades/brelvo.h"
#include "core_framework/facades/umbrella.h"
#include "game/events/bucket_hybrid.h"

namespace OilField {

// A held level wins over the progress record. Level 0 can be held too, since only negative values
// mean that nothing is held.
int HybridSaveManager::CurrentLevel() {
    if (s_heldLevel >= 0) return s_heldLevel;
    // The game-core access is made right after the store in start-up; before
    // it, nothing of a level runs, and the record would answer 0 anyway.
    auto* gameCore = BRCore::Umbrella::GameCore();
    return gameCore ? gameCore->ProgressManager().GetCurrentLevel() : 0;
}

std::string HybridSaveManager::GetLevelAdjustment() { return "_l" + std::to_string(CurrentLevel()); }

// The result is a view into the shared buffer, so use it at once and never keep it: composing "a"
// and then "b" at level 3 leaves the first view's storage holding "b_l3".
std::string_view HybridSaveManager::Compose(std::string_view subKey) {
    // Composed in a buffer kept per thread: components read their saved
    // values as they change state, and a fresh string would allocate for
    // most keys. Valid until the next Compose on the thread.
    thread_local std::string out;
    // An int needs at most 11 characters, sign included, so 16 always suffice.
    char level[16];
    const auto [end, ec] = std::to_chars(level, level + sizeof level, CurrentLevel());
    out.assign(subKey);
    out += "_l";
    // Were the conversion to fail, an empty range would be appended and the key would end in a
    // bare "_l".
    out.append(level, ec == std::errc{} ? end : level);
    return out;
}

void HybridSaveManager::SaveBool(std::string_view subKey, bool value) {
    Brelvo::SetBool(BucketHybrid::BOOL_VALUE, value, Compose(subKey));
}
bool HybridSaveManager::GetBool(std::string_view subKey, bool defaultValue) {
    return Brelvo::GetBool(BucketHybrid::BOOL_VALUE, defaultValue, Compose(subKey));
}
void HybridSaveManager::SaveInt(std::string_view subKey, int32_t value) {
    Brelvo::SetInt(BucketHybrid::INT_VALUE, value, Compose(subKey));
}
int32_t HybridSaveManager::GetInt(std::string_view subKey, int32_t defaultValue) {
    return Brelvo::GetInt(BucketHybrid::INT_VALUE, defaultValue, Compose(subKey));
}
// The read is finished before SaveInt composes the key again, so reusing the buffer does no harm.
// An entry that doesn't exist yet counts from 0.
void HybridSaveManager::IncrementInt(std::string_view subKey, int32_t toIncrement) {
    SaveInt(subKey, GetInt(subKey, 0) + toIncrement);
}
// The result isn't clamped: taking 5 from a stored 3 stores -2.
void HybridSaveManager::DecrementInt(std::string_view subKey, int32_t toDecrement) {
    SaveInt(subKey, GetInt(subKey, 0) - toDecrement);
}
void HybridSaveManager::SaveFloat(std::string_view subKey, float value) {
    Brelvo::SetFloat(BucketHybrid::FLOAT_VALUE, value, Compose(subKey));
}
float HybridSaveManager::GetFloat(std::string_view subKey, float defaultValue) {
    return Brelvo::GetFloat(BucketHybrid::FLOAT_VALUE, defaultValue, Compose(subKey));
}
void HybridSaveManager::SaveString(std::string_view subKey, std::string value) {
    Brelvo::SetString(BucketHybrid::STRING_VALUE, std::move(value), Compose(subKey));
}
std::string HybridSaveManager::GetString(std::string_view subKey, std::string_view defaultValue) {
    return Brelvo::GetString(BucketHybrid::STRING_VALUE, defaultValue, Compose(subKey));
}
void HybridSaveManager::SaveBag(std::string_view subKey, const std::vector<int32_t>& list) {
    Brelvo::SetList(BucketHybrid::BAG_VALUE, list, Compose(subKey));
}
std::vector<int32_t> HybridSaveManager::GetBag(std::string_view subKey) {
    return Brelvo::GetList<int32_t>(BucketHybrid::BAG_VALUE, Compose(subKey));
}

// For subkey "_area" at level 3 the string built here is "_purchase_upgrade_index_area_l3", and
// the stored sub key ends in "_l3_l3". The getter must build exactly the same string.
void HybridSaveManager::SavePurchaseUpgradeTargetLevel(std::string_view subkey, int32_t value) {
    SaveInt(std::string(PURCHASE_UPGRADE_TARGET) + std::string(subkey) + GetLevelAdjustment(), value);
}
int32_t HybridSaveManager::GetPurchaseUpgradeTargetLevel(std::string_view subkey) {
    return GetInt(std::string(PURCHASE_UPGRADE_TARGET) + std::string(subkey) + GetLevelAdjustment(), 0);
}
// Stage 2 of "_area" at level 3 becomes "_area2_l3". The stage number directly follows the subkey,
// which is why a subkey ending in a digit would be ambiguous.
void HybridSaveManager::SaveUpgradeComplete(std::string_view subkey, int upgradeLevel) {
    SaveBool(std::string(subkey) + std::to_string(upgradeLevel), true);
}
bool HybridSaveManager::GetUpgradeComplete(std::string_view subkey, int upgradeLevel, bool defaultValue) {
    return GetBool(std::string(subkey) + std::to_string(upgradeLevel), defaultValue);
}

// A reference whose component has been destroyed tests false, and the remaining machines keep
// their order, on which the first-match lookup depends.
void HybridSaveManager::ForgetDestroyedMachines() {
    std::erase_if(s_registeredMachines, [](const engine::Ref<engine::Component>& entry) { return !entry; });
}

// Only the two ends matter: "a2b" passes, while "2a" and "a2" fail. An empty id passes as well.
bool HybridSaveManager::IsValidSaveId(std::string_view id) {
    // The cast is needed because isdigit is undefined for negative char values.
    auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    return id.empty() || (!digit(id.front()) && !digit(id.back()));
}

namespace {
// Carries the id to the codec below, so an error names the field.
struct SaveIdField {
    // Points at the caller's string, which must outlive the field.
    std::string* id;
};
}  // namespace

}  // namespace OilField

// The specialisation has to stand in a namespace enclosing engine, hence the break in OilField,
// and before ReflectSaveId, which uses it.
template <>
struct engine::FieldCodec<OilField::SaveIdField> {
    static bool Read(const nlohmann::json& in, OilField::SaveIdField& out, engine::Fields& f) {
        if (!in.is_string()) return f.Fail("expected a string");
        std::string id = in.get<std::string>();
        // The id is checked before it is assigned, so a rejected one leaves the target string as
        // it was.
        if (!OilField::HybridSaveManager::IsValidSaveId(id))
            return f.Fail("the save id \"" + id +
                          "\" starts or ends with a digit; ids run together with stage numbers in saved keys");
        *out.id = std::move(id);
        return true;
    }
    static nlohmann::json Write(const OilField::SaveIdField& value, engine::Fields&) { return *value.id; }
};

namespace OilField {

// The wrapper lives only for this call, but reading through it changes the caller's id directly.
void HybridSaveManager::ReflectSaveId(engine::Fields& f, std::string_view name, std::string& id) {
    SaveIdField field{&id};
    f(name, field);
}

}  // namespace OilField
