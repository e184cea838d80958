#pragma once
// HybridSaveManager: keeps the game state of a level in the saved-data
// store, through the Brelvo facade, and the registry of the level's machines.
//
// Every value is tied to the current level: each operation appends the level
// suffix "_l<level index>" (the progress record's current level, decimal) to
// the sub key it is given, so "bool_value" + "_intro_completed" at level 3 is
// the entry "bool_value_intro_completed_l3". Values of a level stay stored
// once it is left; the next level simply addresses other entries.
//
// Sub keys are plain concatenations of the named parts below and object ids,
// and stored progress depends on that exact form. So that two different
// (part, id, index) runs can never spell one entry ("_built" + stage 1 + id
// "2a" against stage 12 + id "a"), an id that goes into a sub key must
// neither start nor end with a digit: list such ids with ReflectSaveId, and
// content that breaks the rule fails to load.
//
// Nothing here writes to disk; callers ask the facade to Save where they
// need it (the store also writes on pause and quit). Main thread only.
//
// The machine registry: every machine registers itself when created; a
// lookup by id answers the first registered machine that still exists.
// Machines destroyed with an unloaded stage are never answered (and are
// dropped from the list when the next machine registers). Both operations are templates over the machine type (MachineBase
// by default), which must be a component with
// `const std::string& GetMachineID() const`.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace OilField {

class MachineBase;

class HybridSaveManager {
public:
    // Named sub-key parts.
    static constexpr std::string_view RESOURCES_MADE = "_resources_made";
    static constexpr std::string_view RESOURCES_NEEDED = "_resources_needed";
    static constexpr std::string_view BUILT = "_built";
    static constexpr std::string_view CONNECTED = "_connected";
    static constexpr std::string_view RESOURCES_USED = "_resources_used";
    static constexpr std::string_view FTUE_COMPLETE = "_ftue_complete";
    static constexpr std::string_view PURCHASE_UPGRADE_TARGET = "_purchase_upgrade_index";
    static constexpr std::string_view UPGRADE_LEVEL = "_upgrade_index";
    static constexpr std::string_view RESOURCES_STORED = "_resources_input_stored";
    static constexpr std::string_view INTRO_COMPLETED = "_intro_completed";
    static constexpr std::string_view INTRO_LEVEL_COMPLETED = "_intro_level_completed";

    // Typed values; `subKey` is given without the level suffix.
    static void SaveBool(std::string_view subKey, bool value);
    static bool GetBool(std::string_view subKey, bool defaultValue = false);
    static void SaveInt(std::string_view subKey, int32_t value);
    static int32_t GetInt(std::string_view subKey, int32_t defaultValue = 0);
    // Read (default 0), add or take away, write back.
    static void IncrementInt(std::string_view subKey, int32_t toIncrement);
    static void DecrementInt(std::string_view subKey, int32_t toDecrement);
    static void SaveFloat(std::string_view subKey, float value);
    static float GetFloat(std::string_view subKey, float defaultValue = 0);
    static void SaveString(std::string_view subKey, std::string value);
    static std::string GetString(std::string_view subKey, std::string_view defaultValue = {});
    // A list of ints; an absent or unreadable entry reads as an empty list.
    static void SaveBag(std::string_view subKey, const std::vector<int32_t>& list);
    static std::vector<int32_t> GetBag(std::string_view subKey);

    // "_l" + the current level index.
    static std::string GetLevelAdjustment();
    // The progress record's level, or the held one (below).
    static int CurrentLevel();
    // Keeps the suffix at `level` whatever the progress record says, until
    // ReleaseLevel: the game holds the finished level while its stage is
    // still loaded after the record has moved on.
    static void HoldLevel(int level) { s_heldLevel = level; }
    static void ReleaseLevel() { s_heldLevel = -1; }
    static bool IsLevelHeld() { return s_heldLevel >= 0; }

    // The stage an interaction area has reached. The sub key is
    // "_purchase_upgrade_index" + subkey + level suffix, and the int
    // operations append the suffix once more: the stored entry carries it
    // twice. Saved progress relies on that form, so it stays.
    static void SavePurchaseUpgradeTargetLevel(std::string_view subkey, int32_t value);
    static int32_t GetPurchaseUpgradeTargetLevel(std::string_view subkey);
    // A fully paid stage of an area: bool under subkey + stage (decimal).
    static void SaveUpgradeComplete(std::string_view subkey, int upgradeLevel);
    static bool GetUpgradeComplete(std::string_view subkey, int upgradeLevel, bool defaultValue = false);

    // Machine registry -------------------------------------------------------
    template <class Machine = MachineBase>
    static void RegisterMachine(Machine& machine) {
        engine::Component& component = machine;
        ForgetDestroyedMachines();
        for (const engine::Ref<engine::Component>& entry : s_registeredMachines)
            if (entry.Get() == &component) return;
        s_registeredMachines.emplace_back(&component);
    }
    template <class Machine = MachineBase>
    static Machine* GetMachineFromID(std::string_view id) {
        for (const engine::Ref<engine::Component>& entry : s_registeredMachines) {
            auto* machine = dynamic_cast<Machine*>(entry.Get());
            if (machine && machine->GetMachineID() == id) return machine;
        }
        return nullptr;
    }
    // Machines listed, destroyed ones not yet dropped included.
    static size_t RegisteredMachineCount() { return s_registeredMachines.size(); }
    static void ClearRegistryForTesting() { s_registeredMachines.clear(); }

    // The id rule above, for content. Lists `id` under `name` like f(name, id)
    // and, when reading, records a load error for an id that starts or ends
    // with a digit.
    static void ReflectSaveId(engine::Fields& f, std::string_view name, std::string& id);
    static bool IsValidSaveId(std::string_view id);

private:
    // subKey + the level suffix, in a buffer the next Compose overwrites.
    static std::string_view Compose(std::string_view subKey);
    // Destroyed machines are dropped as new ones register, so the list
    // does not grow with every stage played.
    static void ForgetDestroyedMachines();
    static inline std::vector<engine::Ref<engine::Component>> s_registeredMachines;
    static inline int s_heldLevel = -1;
};

}  // namespace OilField
