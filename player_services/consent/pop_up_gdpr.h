#pragma once
// PopUpGDPR: the consent pop-up. Configure fills it from the data asset:
// the title, one paragraph per body key (the first in m_body, the others in
// copies of it under m_textGroup) and one link label per link key (the
// first in m_link, the others in copies), each link opening its address.
// The no-thanks button and the footer show only when the settings allow
// playing without consent.
//
// The accept button works only while the tick is shown. Agreeing or
// declining stores the answer under the policy version at once and sends it
// to the backend; declining closes the pop-up, agreeing turns it into the
// thank-you form with the revoke text, which the player closes.

#include <memory>
#include <string>
#include <vector>

#include "core_framework/ui/pop_up_base.h"
#include "engine/core/object.h"
#include "engine/math/colour.h"
#include "player_services/consent/gdpr_data.h"

namespace engine {
class Button;
class TextLabel;
class Transform;
}  // namespace engine

namespace BRGDPR {

class PopUpGDPR : public BRCore::UI::PopUpBase {
public:
    void OnCreated() override;
    void Reflect(engine::Fields& fields) override;

    void Configure(std::shared_ptr<const GDPRData> data);
    void OnTickPressed();
    void OnAgreePressed(bool agreed);
    void OnLinkPressed(const std::string& link);

    // The labels made or filled for the body links, in order.
    std::vector<engine::TextLabel*> Texts() const;
    bool TickShown() const;

private:
    void BindLink(engine::TextLabel& label, const std::string& link);
    void RefreshAcceptButton();

    engine::Ref<engine::TextLabel> m_title;
    engine::Ref<engine::TextLabel> m_body;
    engine::Ref<engine::TextLabel> m_link;
    engine::Ref<engine::TextLabel> m_footer;
    engine::Ref<engine::TextLabel> m_selectAcceptCheck;
    engine::Ref<engine::Transform> m_textGroup;
    engine::Ref<engine::SceneObject> m_tick;
    engine::Ref<engine::Button> m_tickButton;
    engine::Ref<engine::Button> m_ok;
    engine::Ref<engine::TextLabel> m_textOk;
    engine::Ref<engine::SceneObject> m_acceptGroup;
    engine::Ref<engine::SceneObject> m_revokeGroup;
    engine::Ref<engine::SceneObject> m_noThanks;

    std::shared_ptr<const GDPRData> m_data;
    engine::Colour m_textOkStartColor;
    std::vector<engine::Ref<engine::TextLabel>> m_text;
};

}  // namespace BRGDPR
