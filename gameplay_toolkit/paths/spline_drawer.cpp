/*
 * Samples a spline at even steps of t and hands the points to a line renderer. The first frame has
 * to make the line before anything can be drawn: until then Refresh finds no line and returns. The
 * setters just store values, so a new spline or accuracy shows at the next Refresh.
 */
#include "gameplay_toolkit/paths/spline_drawer.h"

#include <cmath>

#include "engine/content/fields.h"
#include "engine/platform/log.h"
#include "engine/render/line_renderer.h"
#include "gameplay_toolkit/paths/line_drawing.h"

namespace BRGameplay {

engine::LineRenderer* SplineDrawer::LineRender() const { return m_lr.Get(); }

void SplineDrawer::OnFirstFrame() {
    if (!m_spline) {
        engine::Log::Error("Spline is null");
        return;
    }
    m_lr = MakeLine(*this, m_lineRenderTemplate, m_lineMat, m_lineCurve);
    Refresh();
}

void SplineDrawer::OnPhysicsStep() {
    if (m_updateInRealtime) Refresh();
}

void SplineDrawer::Refresh() {
    engine::LineRenderer* line = m_lr.Get();
    Spline* spline = m_spline.Get();
    if (!line || !spline) return;
    // Fewer than one step per path would leave nothing between its ends.
    const float accuracy = m_accuracy >= 1.0f ? m_accuracy : 1.0f;
    const int steps = static_cast<int>(std::floor(accuracy));
    std::vector<engine::Vector3> points;
    points.reserve(static_cast<size_t>(steps) + 1);
    float t = 0;
    // The bound is inclusive, giving one point more than there are steps: accuracy 4 yields five,
    // at t = 0, 0.25, 0.5, 0.75 and 1.
    for (int k = 0; k <= steps; ++k) {
        points.push_back(spline->GetPoint(t));
        t += 1.0f / accuracy;
    }
    line->SetUseWorldSpace(true);
    line->SetPositions(std::move(points));
}

void SplineDrawer::Reflect(engine::Fields& f) {
    f("m_updateInRealtime", m_updateInRealtime);
    f("m_spline", m_spline);
    f("m_lineRenderTemplate", m_lineRenderTemplate);
    f("m_lineMat", m_lineMat);
    f("m_lineCurve", m_lineCurve);
    f("m_accuracy", m_accuracy);
}

}  // namespace BRGameplay
