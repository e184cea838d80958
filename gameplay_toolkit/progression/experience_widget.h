#pragma once
// ExperienceWidget: the level labels and the experience bar of the scene's
// ExperienceManager. The level label reads prefix, level + 1 and suffix, the
// next-level label the same with level + 2; the bar's fill follows the
// normalised experience. A level-up redraws both labels and sets the bar at
// once; other changes fill it towards the new value every m_valueDelay
// seconds by gap / m_valueInterpSpeed (a quarter by default), at least
// m_stepValue, and a gap below m_stepValue (or a bar ahead of its target)
// closes at once.

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {
class Image;
class TextLabel;
}  // namespace engine

namespace BRGameplay {

class ExperienceWidget : public engine::Component {
public:
    void OnCreated() override;
    void OnUpdate() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& fields) override;

    void Init();
    void SetValue(float newValue, bool animate = true);

    float Value() const { return m_value; }
    float ShownValue() const { return m_followValue; }
    void SetParts(engine::TextLabel* level, engine::TextLabel* nextLevel, engine::Image* progress);

private:
    void StepFill();
    void ShowFill();

    engine::Ref<engine::TextLabel> m_levelText;
    engine::Ref<engine::TextLabel> m_nextLevelText;
    engine::Ref<engine::Image> m_progressImage;
    std::string m_suffix;
    std::string m_prefix;
    int m_valueInterpSpeed = 4;
    float m_valueDelay = 0.03f;
    float m_stepValue = 0.02f;
    float m_value = 0;
    float m_followValue = 0;
    float m_timer = 0;
    engine::EventToken m_levelToken{};
    engine::EventToken m_xpToken{};
};

}  // namespace BRGameplay
