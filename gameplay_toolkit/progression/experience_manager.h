#pragma once
// ExperienceManager: the scene's experience track, over the Experience on
// its own object. GiveXP raises LevelUp (new level, its reward) on a level-up
// and then XPChanged (the normalised experience) on every call. With
// m_saveBetweenBoots the level and experience are restored when it comes
// alive and saved with every change ("current_level" / "current_xp" in the
// toolkit bucket).

#include "core_framework/utilities/scene_singleton.h"
#include "engine/core/event.h"

namespace BRGameplay {

class Experience;

class ExperienceManager : public BRCore::SceneSingleton<ExperienceManager> {
public:
    using FloatDelegate = engine::Event<float>;
    using LevelUpDelegate = engine::Event<int, int>;  // level, reward

    static inline FloatDelegate XPChanged;
    static inline LevelUpDelegate LevelUp;

    void Init() override;
    void Reflect(engine::Fields& fields) override;

    void GiveXP(int xp);
    int Level() const;
    int CurrentXP() const;
    float CurrentXPNormalized() const;
    int MaxLevel() const;

    static void SendXPChangedEvent(float normalizedValue) { XPChanged.Send(normalizedValue); }
    static void SendLevelUpEvent(int newValue, int reward) { LevelUp.Send(newValue, reward); }

    void SetSaveBetweenBoots(bool on) { m_saveBetweenBoots = on; }

private:
    bool m_saveBetweenBoots = false;
    engine::Ref<Experience> m_xp;
};

}  // namespace BRGameplay
