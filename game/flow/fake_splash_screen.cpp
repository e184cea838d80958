/*
 * Covers the screen from creation until the level-generated event, then destroys its own object.
 * The listening flag tells whether the token is still registered, and both ways out, the event and
 * an earlier destruction, consult it.
 */
#include "game/flow/fake_splash_screen.h"

#include "core_framework/facades/brelvo.h"
#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text_label.h"
#include "game/events/gameplay_events.h"

namespace BRGameplay {

void FakeSplashScreen::OnCreated() {
    engine::CanvasGroup* group = m_canvasGroup.Get();
    // A reference set in the scene takes precedence; the object's own component is only the
    // fallback.
    if (!group) group = GetComponent<engine::CanvasGroup>();
    if (group) group->SetAlpha(1);
    m_token = OilField::GameplayEvents::LevelGeneratedEvent.Add([this] { OnLevelGenerated(); }, *this);
    m_listening = true;
}

void FakeSplashScreen::OnFirstFrame() {
    engine::TextLabel* label = m_label.Get();
    if (!label) label = GetComponentInChildren<engine::TextLabel>();
    if (label) label->SetText(Brelvo::GetLocalisedText(LOADING_KEY));
}

void FakeSplashScreen::OnLevelGenerated() {
    // Unregistering and clearing the flag come before Destroy, so OnDestroyed finds nothing left
    // to remove.
    if (m_listening) OilField::GameplayEvents::LevelGeneratedEvent.Remove(m_token);
    m_listening = false;
    GetEngine().Destroy(GetObject());
}

// Covers the case where the object goes away before any level was generated.
void FakeSplashScreen::OnDestroyed() {
    if (m_listening) OilField::GameplayEvents::LevelGeneratedEvent.Remove(m_token);
    m_listening = false;
}

void FakeSplashScreen::Reflect(engine::Fields& f) {
    f("m_canvasGroup", m_canvasGroup);
    f("m_label", m_label);
}

}  // namespace BRGameplay
