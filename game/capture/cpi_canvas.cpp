/*
 * Keeps the completion screen inactive from creation until the completion event arrives, listening
 * until it is destroyed.
 */
#include "game/capture/cpi_canvas.h"

#include "engine/content/fields.h"
#include "game/capture/cpi_completed_event.h"

namespace OilField {

void CPICanvas::Reflect(engine::Fields& f) { f("m_levelCompleteScreen", m_levelCompleteScreen); }

void CPICanvas::OnCreated() {
    if (engine::SceneObject* screen = m_levelCompleteScreen.Get()) screen->SetActive(false);
    m_completeToken = CPICompletedEvent::CPILevelComplete.Add(
        [this] {
            // The reference is looked up again here, since the screen may have gone since
            // creation.
            if (engine::SceneObject* screen = m_levelCompleteScreen.Get()) screen->SetActive(true);
        },
        *this);
}

void CPICanvas::OnDestroyed() { CPICompletedEvent::CPILevelComplete.Remove(m_completeToken); }

}  // namespace OilField
