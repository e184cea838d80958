#pragma once
// CPICanvas: the capture scene's canvas. It hides the completion screen
// when created and shows it on CPILevelComplete.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace OilField {

class CPICanvas : public engine::Component {
public:
    // For scenes made in code: set before the component is created.
    void SetLevelCompleteScreen(engine::SceneObject* screen) { m_levelCompleteScreen = engine::Ref<engine::SceneObject>(screen); }

    void Reflect(engine::Fields& fields) override;
    void OnCreated() override;
    void OnDestroyed() override;

private:
    engine::Ref<engine::SceneObject> m_levelCompleteScreen;
    engine::EventToken m_completeToken{};
};

}  // namespace OilField
