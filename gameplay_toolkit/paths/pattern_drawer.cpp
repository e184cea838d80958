/*
 * Joins the two ends of each straight move once, so a line does not follow ends that are changed
 * later.
 */
#include "gameplay_toolkit/paths/pattern_drawer.h"

#include "engine/content/fields.h"
#include "engine/core/scene_object.h"
#include "engine/render/line_renderer.h"
#include "gameplay_toolkit/paths/line_drawing.h"
#include "gameplay_toolkit/paths/pattern_movement.h"

namespace BRGameplay {

void PatternDrawer::OnFirstFrame() {
    for (PatternMovement* movement : GetObject().GetComponents<PatternMovement>()) {
        // In the other types the two values are angles, scales or unused, not places to join.
        if (movement->PatternType() != PatternMovement::TYPE::POSITION) continue;
        if (engine::LineRenderer* line = MakeLine(*this, m_lineRenderTemplate, m_lineMat, m_lineCurve))
            line->SetPositions({movement->Initial(), movement->End()});
    }
}

void PatternDrawer::Reflect(engine::Fields& f) {
    f("m_lineRenderTemplate", m_lineRenderTemplate);
    f("m_lineMat", m_lineMat);
    f("m_lineCurve", m_lineCurve);
}

}  // namespace BRGameplay
