/*
 * Declares which key names belong to which saved-data bucket, so that a value can be found again
 * from its key name alone. At start-up SaveDataManager creates the buckets, registers the names
 * their KeyNames return in one registry shared by them all, loads them, and then lets them move
 * old entries to new homes. A key name must therefore be unique across the buckets in use, not
 * just within its class. The classes hold no values of their own here; BucketGameplaySubmodule
 * alone adds behaviour, handing two progress indices over to BucketGameCore.
 */
#pragma once
// The framework's saved-data buckets, each with its bucket key and one
// constant per key name it owns. SaveDataManager creates the first twelve
// in this order; BucketGameplaySubmodule and BucketGameplay are appended by
// the project's save interface; the last group exists for older projects and
// is never created.

#include <string_view>
#include <vector>

#include "core_framework/save_data/bucket_base.h"

namespace BRCore {

// Gives a bucket its key twice: as a constant usable without an object, and through the virtual
// GetBucketKey that AddBucket calls on a BucketBase. Both views point at a string literal, so they
// stay valid for the whole run. The macro is undefined at the end of the header, so a bucket
// declared elsewhere has to write out the two members itself.
#define BRCORE_BUCKET_KEY(key)                                              \
    static constexpr std::string_view BUCKET_KEY = key;                     \
    std::string_view GetBucketKey() const override { return BUCKET_KEY; }

class BucketDevice final : public BucketBase {
public:
    BRCORE_BUCKET_KEY("BUCKET_DEVICE")
    static constexpr std::string_view VENDOR_ID = "vendor_id";
    // A constant takes effect only once it is listed here. A name that no bucket registers has no
    // owner: reads return the caller's default without looking at the plain preferences, and
    // writes are dropped.
    std::vector<std::string_view> KeyNames() const override { return {VENDOR_ID}; }
};

// The names share one registry with the other buckets, so the exact text counts, not the class it
// sits in. Use the constants rather than rebuilding a name, since only some of these begin with
// "stats_".
class BucketUseStats final : public BucketBase {
public:
    BRCORE_BUCKET_KEY("BUCKET_USE_STATS")
    static constexpr std::string_view SESSION_COUNT = "stats_session_count";
    static constexpr std::string_view BOOT_COUNT = "stats_boot_count";
    static constexpr std::string_view INSTALL_TIME = "stats_install_time";
    // This text is SESSION_COUNT followed by "_this_version". An entry's name is key plus sub key,
    // so SESSION_COUNT must not be used with the sub key "_this_version": both would address the
    // same entry in this bucket. The boot counts below follow the same pattern.
    static constexpr std::string_view SESSION_COUNT_THIS_VERSION = "stats_session_count_this_version";
    static constexpr std::string_view BOOT_COUNT_THIS_VERSION = "stats_boot_count_this_version";
    static constexpr std::string_view SESSION_FINISHED_TIME_STAMP = "stats_session_finished_time_stamp";
    static constexpr std::string_view ACCUMULATIVE_SESSION_TIME = "accumulative_session_time";
    static constexpr std::string_view TOTAL_NUMBER_OF_PLAYS = "total_number_of_plays";
    static constexpr std::string_view INTERSTITIALS_WATCHED = "interstitials_watched";
    static constexpr std::string_view CURRENT_INSTALL_VERSION = "current_install_version";
    static constexpr std::string_view ORIGINAL_INSTALL_VERSION = "original_install_version";
    std::vector<std::string_view> KeyNames() const override {
        return {SESSION_COUNT,         BOOT_COUNT,        INSTALL_TIME,
                SESSION_COUNT_THIS_VERSION, BOOT_COUNT_THIS_VERSION, SESSION_FINISHED_TIME_STAMP,
                ACCUMULATIVE_SESSION_TIME,  TOTAL_NUMBER_OF_PLAYS,   INTERSTITIALS_WATCHED,
                CURRENT_INSTALL_VERSION,    ORIGINAL_INSTALL_VERSION};
    }
};

class BucketDebug final : public BucketBase {
public:
    BRCORE_BUCKET_KEY("BUCKET_DEBUG")
    static constexpr std::string_view DEBUGGER_SETTINGS = "debugger_settings";
    std::vector<std::string_view> KeyNames() const override { return {DEBUGGER_SETTINGS}; }
};

// Receives the progress indices that BucketGameplaySubmodule used to hold. The names end in
// "_index" and so differ from the old ones; with identical names in both buckets, registration
// would report a conflict and Initialise would return false.
class BucketGameCore final : public BucketBase {
public:
    BRCORE_BUCKET_KEY("BUCKET_GAME_CORE")
    static constexpr std::string_view PROGRESS_MANAGER_LEVEL_INDEX = "progress_manager_level_index";
    static constexpr std::string_view PROGRESS_MANAGER_STAGE_INDEX = "progress_manager_stage_index";
    // Both names must stay listed. MigrateIndex gives up when no bucket owns the new name, but the
    // old bucket entries are deleted afterwards all the same, so an unlisted name would cost the
    // player that index.
    std::vector<std::string_view> KeyNames() const override {
        return {PROGRESS_MANAGER_LEVEL_INDEX, PROGRESS_MANAGER_STAGE_INDEX};
    }
};

class BucketCore final : public BucketBase {
public:
    BRCORE_BUCKET_KEY("BUCKET_CORE")
    static constexpr std::string_view IDFA_HARD_ANSWERED = "IDFA_HARD_ANSWERED";
    static constexpr std::string_view IDFA_HARD_ACCEPTED = "IDFA_HARD_ACCEPTED";
    std::vector<std::string_view> KeyNames() const override { return {IDFA_HARD_ANSWERED, IDFA_HARD_ACCEPTED}; }
};

// Both key names end in an underscore, which leaves room for a sub key: "agreed_" with the sub key
// "v2" is stored as "agreed_v2". The owner is still looked up by "agreed_" alone, so sub keys need
// no registration.
class BucketGDPR final : public BucketBase {
public:
    BRCORE_BUCKET_KEY("GDPR")
    static constexpr std::string_view AGREED = "agreed_";
    static constexpr std::string_view TIME_AGREED = "time_agreed_";
    std::vector<std::string_view> KeyNames() const override { return {AGREED, TIME_AGREED}; }
};

class BucketAudio final : public BucketBase {
public:
    // This bucket key has no "BUCKET_" prefix, so it cannot be derived from the class name.
    // Lookups through GetBucketByBucketKey compare the exact text; pass BUCKET_KEY instead of a
    // typed-out string.
    BRCORE_BUCKET_KEY("Audio")
    static constexpr std::string_view MUSIC_ENABLED = "MUSIC_ENABLED";
    static constexpr std::string_view SFX_ENABLED = "SFX_ENABLED";
    std::vector<std::string_view> KeyNames() const override { return {MUSIC_ENABLED, SFX_ENABLED}; }
};

class BucketHaptic final : public BucketBase {
public:
    BRCORE_BUCKET_KEY("BUCKET_HAPTIC_MANAGER")
    static constexpr std::string_view HAPTIC_ENABLED = "haptic_enabled";
    std::vector<std::string_view> KeyNames() const override { return {HAPTIC_ENABLED}; }
};

class BucketClientAB final : public BucketBase {
public:
    BRCORE_BUCKET_KEY("BUCKET_CLIENT_AB")
    static constexpr std::string_view AB_TEST_GROUP = "AB_TEST_GROUP";
    std::vector<std::string_view> KeyNames() const override { return {AB_TEST_GROUP}; }
};

// The names are general ones, yet they are reserved across the whole store. A project bucket that
// also listed "item_count" would make Initialise log the clash and return false.
class BucketAnalyticsProviderLocalStorage final : public BucketBase {
public:
    BRCORE_BUCKET_KEY("BUCKET_ANALYTICS_PROVIDER_LOCAL_STORAGE")
    static constexpr std::string_view ITEM_COUNT = "item_count";
    static constexpr std::string_view ITEM_JSON = "item_json";
    std::vector<std::string_view> KeyNames() const override { return {ITEM_COUNT, ITEM_JSON}; }
};

class BucketAnalytics final : public BucketBase {
public:
    BRCORE_BUCKET_KEY("BUCKET_ANALYTICS")
    static constexpr std::string_view SENT_PLAYER_INSTALL_EVENT = "sent_player_install_event";
    std::vector<std::string_view> KeyNames() const override { return {SENT_PLAYER_INSTALL_EVENT}; }
};

// The last of the buckets that CreateBuckets adds before it asks the delegate for the project's
// own.
class BucketAttribution final : public BucketBase {
public:
    BRCORE_BUCKET_KEY("BUCKET_ATTRIBUTION")
    static constexpr std::string_view MIGRATED_TO_APPSFLYER = "migrated_to_appsflyer";
    static constexpr std::string_view ATTR_TOTAL_IMPRESSIONS = "attr_total_impressions";
    // Nothing in this header fixes the type of a value; the setter used decides it. Readers
    // convert only in part: GetFloat accepts a held integer, while GetInt on a held float returns
    // the caller's default.
    static constexpr std::string_view ATTR_TOTAL_REVENUE = "attr_total_revenue";
    static constexpr std::string_view CURRENT_CV = "current_cv";
    static constexpr std::string_view REVENUE_SINCE_LAST_CV_UPDATE = "revenue_since_last_cv_update";
    static constexpr std::string_view SESSION_TIME_SINCE_LAST_CV_UPDATE = "session_time_since_last_cv_update";
    std::vector<std::string_view> KeyNames() const override {
        return {MIGRATED_TO_APPSFLYER, ATTR_TOTAL_IMPRESSIONS,       ATTR_TOTAL_REVENUE,
                CURRENT_CV,            REVENUE_SINCE_LAST_CV_UPDATE, SESSION_TIME_SINCE_LAST_CV_UPDATE};
    }
};

// The toolkit modules' keys, and the old home of the progress indices.
class BucketGameplaySubmodule final : public BucketBase {
public:
    // AddBucket drops a second bucket with this key before its names are registered. That is why a
    // repeated bucket is not reported as a conflict, although its key names are all duplicates.
    BRCORE_BUCKET_KEY("BUCKET_GAMEPLAYSUBMODULE")
    static constexpr std::string_view SIMPLE_BANK_MONEY = "simple_bank_money";
    static constexpr std::string_view BEST_SCORE = "best_score";
    static constexpr std::string_view CURRENT_XP = "current_xp";
    static constexpr std::string_view CURRENT_LEVEL = "current_level";
    // Still registered although the value now lives in BucketGameCore. MigrateIndex reads it with
    // a default of -1, and a name without an owner would return that -1 at once, so nothing would
    // be carried over. With 7 stored here and no new entry, 7 is copied to
    // "progress_manager_level_index"; on the next boot the new entry exists and the copy is
    // skipped.
    static constexpr std::string_view PROGRESS_MANAGER_LEVEL = "progress_manager_level";
    static constexpr std::string_view PROGRESS_MANAGER_STAGE = "progress_manager_stage";
    static constexpr std::string_view UPGRADE_MANAGER_UPGRADE = "upgrade_manager_upgrade";
    static constexpr std::string_view WHILE_AWAY_TIME_STAMP = "while_away_time_stamp";
    static constexpr std::string_view UPGRADE_PURCHASED = "upgrade_purchased";
    static constexpr std::string_view UPGRADE_UNAFFORD_COST = "upgrade_unafford_cost";
    static constexpr std::string_view UNLOCKED_ITEMS = "unlocked_items";
    static constexpr std::string_view SKIPPED_ITEMS = "skipped_items";
    static constexpr std::string_view CURRENT_COSMETIC = "current_cosmetic";
    static constexpr std::string_view PRIZE_BOX_KEYS = "prize_box_keys";
    static constexpr std::string_view PRIZE_BOX_CURRENT_INDEX = "prize_box_current_index";
    static constexpr std::string_view PROGRESS_REWARD_CURRENT_PROGRESS = "progress_reward_current_progress";
    static constexpr std::string_view SEEN_COSMETICS = "seen_cosmetics";
    static constexpr std::string_view DOUBLE_BUTTON_IGNORE_COUNT = "double_button_ignore_count";
    static constexpr std::string_view VISITS_TO_PRIZE_BOX_SCREEN = "visits_to_prize_box_screen";
    static constexpr std::string_view COSMETIC_UNLOCK_INDEX = "cosmetic_unlock_index";
    static constexpr std::string_view VISITS_TO_PRIZE_BOX_SCREEN_NO_COSMETIC = "visits_to_prize_box_screen_no_cosmetic";
    static constexpr std::string_view UPGRADE_AFFORD_COST = "upgrade_afford_cost";
    static constexpr std::string_view UPGRADE_DECAY = "upgrade_decay";
    // The long prefix is needed: "unlocked_items" is already a separate key name in this same
    // bucket.
    static constexpr std::string_view BRGAMEPLAY_OBJECT_CUSTOMISATION_UNLOCKED_ITEMS =
        "brgameplay_object_customisation_unlocked_items";
    static constexpr std::string_view BRGAMEPLAY_OBJECT_CUSTOMISATION_EQUIPPED_ITEMS =
        "brgameplay_object_customisation_equipped_items";
    // A new constant above must also be added to the list in the .cpp, or it stays without an
    // owner.
    std::vector<std::string_view> KeyNames() const override;

    // Moves the old progress indices into BucketGameCore, once: only while
    // the new entry does not exist yet (see the .cpp for why).
    void TransferAnyKeysToAnotherBucket(SaveDataManager& manager) override;
    // Runs in a second pass, after the transfers of all buckets. Run earlier, it would delete the
    // old entries before MigrateIndex could read them. It calls the bucket's own DeleteKey, not
    // the manager's DeleteKeyInternal, which would also delete the plain preference of that name.
    void RemoveAnyOldKeys(SaveDataManager& manager) override;
};

// SaveDataInterface as it stands does not append this bucket; a delegate has to do so in
// CreateProjectBuckets. Until then "sample_ley" has no owner, and writes to it are dropped with an
// error.
class BucketGameplay final : public BucketBase {
public:
    BRCORE_BUCKET_KEY("BUCKET_GAMEPLAY")
    static constexpr std::string_view SAMPLE_LEY = "sample_ley";
    std::vector<std::string_view> KeyNames() const override { return {SAMPLE_LEY}; }
};

// Kept for projects that still name them; no store creates them.
class BucketBank final : public BucketBase {
public:
    // The spelling of the key names below is part of the stored entry names. Altering a letter, as
    // in "bank_currency_ammount", would leave values already saved under the old text out of
    // reach.
    BRCORE_BUCKET_KEY("BUCKET_BANK")
    static constexpr std::string_view BANK_CURRENCY_AMMOUNT = "bank_currency_ammount";
    static constexpr std::string_view BANK_CURRENCY_GIFT_REGISTRATION = "bank_currency_gift_registration";
    std::vector<std::string_view> KeyNames() const override {
        return {BANK_CURRENCY_AMMOUNT, BANK_CURRENCY_GIFT_REGISTRATION};
    }
};

// A project that wants this bucket must append it through its delegate; naming the constant alone
// does not register it.
class BucketMission final : public BucketBase {
public:
    BRCORE_BUCKET_KEY("BUCKET_MISSION")
    static constexpr std::string_view CURRENT_QUEST_INDEX = "current_quest_index";
    std::vector<std::string_view> KeyNames() const override { return {CURRENT_QUEST_INDEX}; }
};

class BucketPalette final : public BucketBase {
public:
    BRCORE_BUCKET_KEY("BUCKET_PALETTE")
    static constexpr std::string_view COLOR_BLIND_ON = "COLOR_BLIND_ON";
    std::vector<std::string_view> KeyNames() const override { return {COLOR_BLIND_ON}; }
};

// One key name can cover many entries through sub keys: QUEST_COMPLETE with the sub key "_2"
// addresses "questComplete_2".
class BucketQuests final : public BucketBase {
public:
    BRCORE_BUCKET_KEY("BUCKET_QUESTS")
    static constexpr std::string_view QUEST_COMPLETE = "questComplete";
    static constexpr std::string_view QUEST_ACTIVE = "questActive";
    static constexpr std::string_view SUB_QUEST_COMPLETE = "subQuestComplete";
    static constexpr std::string_view SUB_QUEST_STEP = "subQuestStep";
    static constexpr std::string_view ELEMENT_IS_RUNNING = "elementIsRunning";
    static constexpr std::string_view OBJECTIVE_ACCUMULATION = "objectiveAccumulation";
    std::vector<std::string_view> KeyNames() const override {
        return {QUEST_COMPLETE, QUEST_ACTIVE, SUB_QUEST_COMPLETE, SUB_QUEST_STEP, ELEMENT_IS_RUNNING,
                OBJECTIVE_ACCUMULATION};
    }
};

class BucketSpecialOffer final : public BucketBase {
public:
    BRCORE_BUCKET_KEY("BUCKET_SPECIAL_OFFER")
    static constexpr std::string_view LAST_OFFER_TIME = "last_offer_time";
    static constexpr std::string_view REPEAT_COOLDOWN_BOOTS_AT_LAST_SHOWN = "repeat_cooldown_boots_at_last_shown";
    static constexpr std::string_view REPEAT_COOLDOWN_SESSIONS_AT_LAST_SHOWN = "repeat_cooldown_sessions_at_last_shown";
    static constexpr std::string_view REPEAT_COOLDOWN_LAST_SHOWN_TIME = "repeat_cooldown_last_shown_time";
    static constexpr std::string_view REPEAT_SHOWN_COUNT = "repeat_shown_count";
    // The order of the names plays no part in finding a value, because lookup goes by text.
    std::vector<std::string_view> KeyNames() const override {
        return {LAST_OFFER_TIME, REPEAT_COOLDOWN_BOOTS_AT_LAST_SHOWN, REPEAT_COOLDOWN_SESSIONS_AT_LAST_SHOWN,
                REPEAT_COOLDOWN_LAST_SHOWN_TIME, REPEAT_SHOWN_COUNT};
    }
};

#undef BRCORE_BUCKET_KEY

}  // namespace BRCore
