/*
 * Fills the tracking prompt's labels and picks which decline button is visible, once, on the first
 * frame. The button handlers then all end in CloseAs, which records an optional close type before
 * closing.
 */
#include "player_services/idfa/br_idfa_pop_up.h"

#include "core_framework/facades/brelvo.h"
#include "core_framework/facades/umbrella.h"
#include "engine/content/fields.h"
#include "engine/ui/text_label.h"
#include "game_settings/document/game_settings.h"

namespace BRCore {

namespace {
void SetLabel(const engine::Ref<engine::TextLabel>& label, const char* key) {
    // A reference that resolves to nothing is skipped, so a layout may leave a label out.
    if (engine::TextLabel* l = label.Get()) l->SetText(Brelvo::GetLocalisedText(key));
}
}  // namespace

void BRIDFAPopUp::OnFirstFrame() {
    CreateSchema();
    bool forced = false;
    if (auto* access = Umbrella::GameSettings()) {
        auto settings =
            std::dynamic_pointer_cast<const BRGameSettings::GameSettings::GameSettings>(access->GetGameSettings());
        // Stays false when the access, the cast or the idfaSettings record is missing, which
        // leaves the real decline button showing.
        if (settings && settings->idfaSettings) forced = settings->idfaSettings->softForceAccept;
    }
    if (engine::SceneObject* o = m_declineButton.Get()) o->SetActive(!forced);
    if (engine::SceneObject* o = m_fakeDeclineButton.Get()) o->SetActive(forced);
    SetLabel(m_titleText, "IDFA.Title");
    SetLabel(m_descriptionText, "IDFA.Description");
    SetLabel(m_declineText, "IDFA.DontAllowButton");
    SetLabel(m_declineFakeText, "IDFA.DontAllowButton");
    SetLabel(m_acceptText, "IDFA.Accept");
}

// The close type is set before Close() so that it is already on the schema when closing starts;
// null leaves the schema untouched.
void BRIDFAPopUp::CloseAs(const char* closeType) {
    if (UI::IPopupSchema* schema = GetSchema(); schema && closeType) schema->SetCloseType(closeType);
    Close();
}

void BRIDFAPopUp::OnAcceptPressed() { CloseAs("accept"); }
void BRIDFAPopUp::OnDeclinePressed() { CloseAs("reject"); }
void BRIDFAPopUp::SoftPopupClosed() { CloseAs(nullptr); }

void BRIDFAPopUp::Reflect(engine::Fields& f) {
    PopUpBase::Reflect(f);
    f("m_declineButton", m_declineButton);
    f("m_fakeDeclineButton", m_fakeDeclineButton);
    f("m_titleText", m_titleText);
    f("m_descriptionText", m_descriptionText);
    f("m_declineText", m_declineText);
    f("m_declineFakeText", m_declineFakeText);
    f("m_acceptText", m_acceptText);
}

}  // namespace BRCore
