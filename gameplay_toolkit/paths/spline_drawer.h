#pragma once
// SplineDrawer shows a spline as a line: on its first frame it makes the
// line (see line_drawing.h) and fills it with accuracy + 1 points from
// t = 0 to t = 1; with `m_updateInRealtime` it refills it every physics
// step, so a moving or edited spline stays drawn where it is.

#include "engine/animation/animation_curve.h"
#include "engine/content/resource_ref.h"
#include "engine/core/component.h"
#include "engine/render/material.h"
#include "gameplay_toolkit/paths/spline.h"

namespace engine {
class LineRenderer;
}

namespace BRGameplay {

class SplineDrawer : public engine::Component {
public:
    engine::LineRenderer* LineRender() const;
    void SetSpline(Spline* spline) { m_spline = spline; }
    void SetAccuracy(float accuracy) { m_accuracy = accuracy; }
    void SetUpdateInRealtime(bool on) { m_updateInRealtime = on; }
    // Fills the line from the spline now.
    void Refresh();

    void OnFirstFrame() override;
    void OnPhysicsStep() override;
    void Reflect(engine::Fields& fields) override;

private:
    bool m_updateInRealtime = false;
    engine::Ref<Spline> m_spline;
    engine::ResourceRef<engine::Template> m_lineRenderTemplate;
    engine::ResourceRef<engine::Material> m_lineMat;
    engine::AnimationCurve m_lineCurve;
    float m_accuracy = 100;
    engine::Ref<engine::LineRenderer> m_lr;
};

}  // namespace BRGameplay
