#pragma once
// ResourcesCounterUI: the on-screen counters of what the back-pack holds,
// one row per resource type. A change of the bag's count of a type plays
// the row's "CountChange", shows the count and colours it with the full
// colour when that type alone fills the whole bag. On the first level the
// jerry-can row is hidden.

#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/math/colour.h"
#include "game/events/game_types.h"

namespace engine {
class TextLabel;
}
namespace BRGameplay {
class AnimatorHelper;
}

namespace OilField {

class ResourcesCounterUI : public engine::Component {
public:
    static constexpr std::string_view ANIM_COUNTCHANGE = "CountChange";
    static constexpr std::string_view ANIM_APPEAR = "Appear";
    static constexpr std::string_view ANIM_DISAPPEAR = "Disappear";

    struct ResourceCounterData {
        ResourceType m_type = ResourceType::OIL_BARREL;
        engine::Ref<engine::TextLabel> m_text;
        engine::Ref<BRGameplay::AnimatorHelper> m_animator;
        engine::Ref<engine::SceneObject> m_holderUI;

        ResourceType GetResourceType() const { return m_type; }
        void SetText(int count);
        void SetTextColor(const engine::Colour& colour);
        BRGameplay::AnimatorHelper* GetAnimator() const { return m_animator.Get(); }
        void ShowUI(bool show);
        void Reflect(engine::Fields& fields);
    };

    void EnableResource(ResourceType type, bool enabled);
    void OnBagValueChanged(int currentBagTotal, int maxCapacity, ResourceType type);
    void SetRows(std::vector<ResourceCounterData> rows) { m_resourceountersData = std::move(rows); }

    void Reflect(engine::Fields& fields) override;
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

private:
    ResourceCounterData* Row(ResourceType type);

    std::vector<ResourceCounterData> m_resourceountersData;
    engine::Colour m_spaceAvailableTextColor{1, 1, 1, 1};
    engine::Colour m_bagFullTextColor{1, 0.3f, 0.3f, 1};
    engine::EventToken m_token;
};

}  // namespace OilField
