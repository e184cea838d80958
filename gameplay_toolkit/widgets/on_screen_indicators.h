#pragma once
// OnScreenIndicators: arrows on a canvas that point at world targets. Each
// target gets an indicator (made from a template under this component's
// element); after every frame's updates each indicator is placed at its
// target's screen position, kept inside the canvas by an edge buffer, so a
// target off screen is marked at the edge nearest to it. Optionally an
// off-screen target is marked where its forward line first enters the
// view, the arrow turns towards the target, and its size shrinks towards
// the screen's centre. Enter and exit callbacks run once each: the exit one
// only after the target has been on screen.
//
// The static operations act on the current instance (the last one made).

#include <functional>
#include <memory>
#include <vector>

#include "core_framework/utilities/base_behaviour.h"
#include "engine/content/resource_ref.h"
#include "engine/content/template.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace BRGameplay {

class OnScreenIndicators : public BRCore::BaseBehaviour {
public:
    using Callback = std::function<void()>;
    static constexpr int MAX_ITERATIONS = 1000;
    static constexpr float SCALE_SPEED = 0.05f;
    static constexpr float MOVE_SPEED = 0.005f;
    static constexpr float DOUBLE_SCREEN_SIZE = 2.0f;

    struct TargetData {
        engine::Ref<engine::SceneObject> indicator;
        bool projectionCalculated = false;
        bool onceOnScreen = false;
        engine::Vector3 projectedPosition{};
        bool onScreenNotified = false;
        bool outOfScreenNotified = false;
        Callback enterScreenCallback;
        Callback exitScreenCallback;
    };

    static void AddTarget(engine::SceneObject* target, Callback enterScreenCallback = {},
                          Callback exitScreenCallback = {});
    static void RemoveTarget(engine::SceneObject* target);
    static void Show() { s_showing = true; }
    static void Hide() { s_showing = false; }
    static OnScreenIndicators* CurrentInstance() { return s_currentInstance.Get(); }

    void SetIndicatorModel(std::shared_ptr<const engine::Template> model) { m_indicatorModel = std::move(model); }
    void SetOptions(bool rotate, bool forceShowOnScreen, bool clearOnScreenExit, bool projectDirection,
                    bool scaleWithDistance);
    void SetEdgeBuffer(float canvasUnits) { m_edgeBuffer = canvasUnits; }
    void SetProjectionStep(float worldUnits) { m_projectionStep = worldUnits; }
    // The indicator of a target, or null.
    engine::SceneObject* IndicatorOf(const engine::SceneObject* target) const;

    void OnCreated() override;
    void OnLateUpdate() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& fields) override;

private:
    void Place(engine::SceneObject& target, TargetData& data);

    std::shared_ptr<const engine::Template> m_indicatorModel;
    engine::ResourceRef<engine::Template> m_indicatorModelRef;
    bool m_rotate = false;
    bool m_forceShowOnScreen = false;
    bool m_clearOnScreenExit = false;
    bool m_projectDirection = false;
    bool m_scaleWithDistance = false;
    float m_edgeBuffer = 50.0f;
    float m_projectionStep = 1.0f;
    float m_maxScale = 2.0f;
    float m_minScale = 1.0f;
    float m_moveSpeedScaled = 0.0f;
    bool m_wasOnScreen = false;
    std::vector<TargetData> m_targetData;
    std::vector<engine::Ref<engine::SceneObject>> m_targets;

    static inline bool s_showing = true;
    static inline engine::Ref<OnScreenIndicators> s_currentInstance;
};

}  // namespace BRGameplay
