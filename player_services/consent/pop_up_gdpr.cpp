/*
 * Shows the consent text, takes the player's answer and turns into the revoke form after an
 * agreement. Reflect ties the scene parts to members, OnCreated connects the buttons, and
 * Configure then supplies the data, without which an answer is ignored. Each part is checked
 * before use, so a template may lack some of them. The answer reaches GDPRManager through the save
 * bucket, which the manager reads when the pop-up closes.
 */
#include "player_services/consent/pop_up_gdpr.h"

#include "backend_client/features/request_builders.h"
#include "backend_client/server/server.h"
#include "core_framework/facades/brelvo.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/save_data/core_buckets.h"
#include "core_framework/utilities/time_utils.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/url_opener.h"
#include "engine/ui/button.h"
#include "engine/ui/text_label.h"
#include "game_settings/document/game_settings.h"

namespace BRGDPR {

using BRCore::Umbrella;

namespace {

std::string Localised(const std::string& key) { return Brelvo::GetLocalisedText(key); }

void SetActive(const engine::Ref<engine::SceneObject>& object, bool on) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(on);
}

// Missing settings or a missing consent section count as not allowed, so the no-thanks button
// stays hidden.
bool AllowNoConsent() {
    auto document = Brelvo::GetGameSettings<BRGameSettings::GameSettings::GameSettings>();
    return document && document->gdpr && document->gdpr->allowNoConsent;
}

}  // namespace

void PopUpGDPR::Reflect(engine::Fields& f) {
    PopUpBase::Reflect(f);
    f("m_title", m_title);
    f("m_body", m_body);
    f("m_link", m_link);
    f("m_footer", m_footer);
    f("m_selectAcceptCheck", m_selectAcceptCheck);
    f("m_textGroup", m_textGroup);
    f("m_tick", m_tick);
    f("m_tickButton", m_tickButton);
    f("m_ok", m_ok);
    f("m_textOk", m_textOk);
    f("m_acceptGroup", m_acceptGroup);
    f("m_revokeGroup", m_revokeGroup);
    f("m_noThanks", m_noThanks);
}

void PopUpGDPR::OnCreated() {
    PopUpBase::OnCreated();
    CreateSchema();
    // The template's colour must be read before RefreshAcceptButton runs below, because that call
    // recolours the label and uses this value for the disabled look.
    if (engine::TextLabel* label = m_textOk.Get()) m_textOkStartColor = label->GetColour();
    if (engine::Button* tick = m_tickButton.Get()) tick->onClick.Add([this] { OnTickPressed(); }, *this);
    if (engine::Button* ok = m_ok.Get()) ok->onClick.Add([this] { OnAgreePressed(true); }, *this);
    if (engine::SceneObject* noThanks = m_noThanks.Get())
        if (auto* button = noThanks->GetComponent<engine::Button>())
            button->onClick.Add([this] { OnAgreePressed(false); }, *this);
    RefreshAcceptButton();
}

void PopUpGDPR::BindLink(engine::TextLabel& label, const std::string& link) {
    if (auto* button = label.GetComponent<engine::Button>()) {
        // Earlier handlers are dropped so that a label bound again opens just the new link. The
        // link is captured by value and does not depend on the data staying alive. A label without
        // a button still shows its text.
        button->onClick.RemoveAll();
        button->onClick.Add([this, link] { OnLinkPressed(link); }, *this);
    }
}

void PopUpGDPR::Configure(std::shared_ptr<const GDPRData> data) {
    m_data = std::move(data);
    if (!m_data) return;
    if (engine::TextLabel* title = m_title.Get()) title->SetText(Localised(m_data->titleKey));
    engine::Transform* group = m_textGroup.Get();
    // The index decides between original and copy, not the first key that is filled. Three entries
    // with both keys use m_body and m_link for entry 0 and make two copies of each. m_text then
    // holds five labels: m_link, and a body and a link copy for each of entries 1 and 2.
    for (size_t i = 0; i < m_data->bodyLinks.size(); ++i) {
        const GDPRData::BodyLink& entry = m_data->bodyLinks[i];
        if (!entry.bodyKey.empty()) {
            engine::TextLabel* label = m_body.Get();
            if (i > 0 && label) {
                engine::SceneObject* copy = engine::Instantiate(label->GetObject(), group);
                label = copy ? copy->GetComponent<engine::TextLabel>() : nullptr;
                // Only body copies are listed. m_body itself stays out because OnAgreePressed
                // destroys everything in m_text and reuses m_body for the revoke text.
                if (label) m_text.emplace_back(label);
            }
            if (label) label->SetText(Localised(entry.bodyKey));
        }
        if (!entry.linkKey.empty()) {
            engine::TextLabel* label = m_link.Get();
            if (i > 0 && label) {
                engine::SceneObject* copy = engine::Instantiate(label->GetObject(), group);
                label = copy ? copy->GetComponent<engine::TextLabel>() : nullptr;
            }
            if (label) {
                label->SetText(Localised(entry.linkKey));
                BindLink(*label, entry.link);
                m_text.emplace_back(label);
            }
        }
    }
    const bool allowNoConsent = AllowNoConsent();
    SetActive(m_noThanks, allowNoConsent);
    if (engine::TextLabel* footer = m_footer.Get()) footer->GetObject().SetActive(allowNoConsent);
}

// The tick object's own active flag is the state; no separate bool has to be kept in step with it.
bool PopUpGDPR::TickShown() const {
    engine::SceneObject* tick = m_tick.Get();
    return tick && tick->ActiveSelf();
}

void PopUpGDPR::RefreshAcceptButton() {
    const bool on = TickShown();
    if (engine::Button* ok = m_ok.Get()) ok->SetInteractable(on);
    if (engine::TextLabel* label = m_textOk.Get()) label->SetColour(on ? engine::Colour{1, 1, 1, 1} : m_textOkStartColor);
}

void PopUpGDPR::OnTickPressed() {
    if (engine::SceneObject* tick = m_tick.Get()) tick->SetActive(!tick->ActiveSelf());
    RefreshAcceptButton();
}

void PopUpGDPR::OnAgreePressed(bool agreed) {
    // The closing check keeps a second press during closing from storing and sending another
    // answer.
    if (!m_data || IsClosing()) return;
    // One time value serves both the saved and the sent answer, so the later comparison by time in
    // GDPRManager works from the same moment.
    const int64_t now = BRCore::TimeUtils::GetEpochTimeMills();
    if (Umbrella::CoreAccess* core = Umbrella::Core()) {
        core->SetBool(BRCore::BucketGDPR::AGREED, agreed, m_data->version);
        core->SetLong(BRCore::BucketGDPR::TIME_AGREED, now, m_data->version);
        // Saved before any closing, since the manager's close callback reads the answer from the
        // bucket.
        core->SaveBucketData();
    }
    Umbrella::ServerAccess* access = Umbrella::Server();
    if (auto* server = access ? dynamic_cast<BRServer::Server*>(access->Server()) : nullptr)
        BRServer::Requests::GDPRServer(*server).UpdateGDPRAgreed(m_data->version, agreed, now);

    if (!agreed) {
        // The close type is set before Close, so it is already in place when closing begins.
        if (BRCore::UI::IPopupSchema* schema = GetSchema()) schema->SetCloseType("No Thanks");
        Close();
        return;
    }
    // Removes the link labels, m_link included, and the extra paragraphs. The list is cleared
    // afterwards, so Texts returns nothing from then on.
    for (auto& label : m_text)
        if (engine::TextLabel* l = label.Get()) GetEngine().Destroy(l->GetObject());
    m_text.clear();
    // This build runs on the desktop, which takes the non-iOS revoke text.
    if (engine::TextLabel* body = m_body.Get()) body->SetText(Localised(m_data->revokeConsentAndroidKey));
    if (engine::TextLabel* footer = m_footer.Get()) footer->GetObject().SetActive(false);
    SetActive(m_acceptGroup, false);
    SetActive(m_noThanks, false);
    SetActive(m_revokeGroup, true);
    // There is no Close here: the type is recorded in advance for when the player dismisses the
    // revoke form.
    if (BRCore::UI::IPopupSchema* schema = GetSchema()) schema->SetCloseType("Agree");
}

void PopUpGDPR::OnLinkPressed(const std::string& link) { engine::OpenUrl(link); }

std::vector<engine::TextLabel*> PopUpGDPR::Texts() const {
    // Labels that no longer exist are skipped. The returned pointers are not owning and should not
    // be kept across frames.
    std::vector<engine::TextLabel*> out;
    for (const auto& label : m_text)
        if (engine::TextLabel* l = label.Get()) out.push_back(l);
    return out;
}

}  // namespace BRGDPR
