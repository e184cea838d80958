/*
 * Connects the Experience component on the same object to the save data and to the events sent on
 * each gain. Init restores the saved level and experience when m_saveBetweenBoots is set, and
 * GiveXP writes them back.
 */
#include "gameplay_toolkit/progression/experience_manager.h"

#include "core_framework/facades/brelvo.h"
#include "core_framework/save_data/core_buckets.h"
#include "engine/content/fields.h"
#include "engine/core/scene_object.h"
#include "gameplay_toolkit/progression/experience.h"

namespace BRGameplay {

namespace {
using Keys = BRCore::BucketGameplaySubmodule;
}

void ExperienceManager::Reflect(engine::Fields& f) { f("m_saveBetweenBoots", m_saveBetweenBoots); }

// With saving off, Experience is left to its own start at level 0.
void ExperienceManager::Init() {
    m_xp = engine::Ref<Experience>(GetComponent<Experience>());
    Experience* xp = m_xp.Get();
    if (xp && m_saveBetweenBoots) xp->Init(Brelvo::GetInt(Keys::CURRENT_LEVEL, 0), Brelvo::GetInt(Keys::CURRENT_XP, 0));
}

// The reward is read after the level has risen, so it is the new level's. Each event goes out
// before the matching value is saved, so listeners should read this manager and not the save.
void ExperienceManager::GiveXP(int amount) {
    Experience* xp = m_xp.Get();
    if (!xp) return;
    if (xp->GiveXP(amount)) {
        SendLevelUpEvent(xp->Level(), xp->GetReward(xp->Level()));
        if (m_saveBetweenBoots) Brelvo::SetInt(Keys::CURRENT_LEVEL, xp->Level());
    }
    SendXPChangedEvent(xp->CurrentXPNormalized());
    if (m_saveBetweenBoots) Brelvo::SetInt(Keys::CURRENT_XP, xp->CurrentXP());
}

int ExperienceManager::Level() const { return m_xp ? m_xp.Get()->Level() : 0; }
int ExperienceManager::CurrentXP() const { return m_xp ? m_xp.Get()->CurrentXP() : 0; }
float ExperienceManager::CurrentXPNormalized() const { return m_xp ? m_xp.Get()->CurrentXPNormalized() : 0; }
int ExperienceManager::MaxLevel() const { return m_xp ? m_xp.Get()->MaxLevel() : 0; }

}  // namespace BRGameplay
