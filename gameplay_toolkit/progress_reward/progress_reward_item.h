#pragma once
// ProgressRewardItem: the bar inside PopUpProgressReward. Config takes the
// cosmetic module's next item (an item left at 100 % unclaimed is skipped
// and reset first), shows its saved percentage and starts the fill: after
// LERP_WAIT seconds it blends, in unscaled time over fillLerpTime ms, to
// the percentage plus the level's increase (at most 100), ticking a haptic
// every HAPTICS_EVERY_X_SECONDS; the new percentage is saved and the pop-up
// told whether the item is now unlocked (after the "Unlocked" state, when
// the bar has an animator).
//
// A percentage p shows as the format with p rounded half to even ({0}),
// the bar image filled p/100 and the item's picture covered 1 - p/100.

#include <memory>
#include <string>

#include "core_framework/utilities/base_behaviour.h"
#include "engine/core/object.h"
#include "engine/routines/routine.h"
#include "gameplay_toolkit/cosmetics/cosmetic_data.h"

namespace engine {
class Image;
class TextLabel;
}  // namespace engine
namespace BRCore::UI {
class UIAnimator;
}

namespace BRGameplay {

class PopUpProgressReward;

class ProgressRewardItem : public BRCore::BaseBehaviour {
public:
    static constexpr const char* UNLOCKED_ANIM = "Unlocked";
    static constexpr const char* STILL_LOCKED_ANIM = "StillLocked";
    static constexpr float LERP_WAIT = 0.5f;
    static constexpr float HAPTICS_EVERY_X_SECONDS = 0.1f;

    // False (and nothing started) when the cosmetic module has no item to
    // offer.
    bool Config(int levelForOverride, PopUpProgressReward* progressRewardPopup);
    void ShowProgress(float percent);
    // "62" for 62.5, "64" for 63.5.
    static std::string FormatPercent(const std::string& format, float percent);

    const std::shared_ptr<CosmeticData>& Item() const { return m_cosmeticData; }
    float CurrentProgress() const { return m_currentProgress; }

    void Reflect(engine::Fields& fields) override;

private:
    engine::Routine Fill();
    void FillEnded(bool unlocked);

    engine::Ref<engine::Image> m_displayImage;
    engine::Ref<engine::Image> m_fillImageDisplay;
    engine::Ref<engine::Image> m_fillImageBar;
    engine::Ref<engine::TextLabel> m_progressDisplayText;
    engine::Ref<BRCore::UI::UIAnimator> m_uiAnimator;
    std::string m_percentageFormat = "{0}%";
    engine::Ref<PopUpProgressReward> m_progressRewardPopup;
    std::shared_ptr<CosmeticData> m_cosmeticData;
    float m_currentProgress = 0;
    int m_levelForOverride = 0;
};

}  // namespace BRGameplay
