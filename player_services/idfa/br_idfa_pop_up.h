#pragma once
// BRIDFAPopUp: the soft prompt that explains tracking before the system's
// own. It exists with its texts and buttons, but nothing in this build
// shows it (there is no tracking prompt on this platform).
//
// When it starts: its analytics record opens; the real decline button is
// shown unless the settings' idfaSettings.softForceAccept holds (no record:
// not forced), the fake one only then; the labels read "IDFA.Title",
// "IDFA.Description", "IDFA.DontAllowButton" (both declines) and
// "IDFA.Accept". Accept closes with close type "accept", decline with
// "reject", SoftPopupClosed without one.

#include "core_framework/ui/pop_up_base.h"
#include "engine/core/object.h"

namespace engine {
class TextLabel;
}

namespace BRCore {

class BRIDFAPopUp : public BRCore::UI::PopUpBase {
public:
    // The analytics record's value is the negation of `placement`; the
    // record kept here has no value field, so it is only remembered.
    void Init(bool placement) { m_placement = placement; }
    void OnAcceptPressed();
    void OnDeclinePressed();
    void SoftPopupClosed();

    void OnFirstFrame() override;
    void Reflect(engine::Fields& fields) override;

    engine::Ref<engine::SceneObject> m_declineButton;
    engine::Ref<engine::SceneObject> m_fakeDeclineButton;
    engine::Ref<engine::TextLabel> m_titleText;
    engine::Ref<engine::TextLabel> m_descriptionText;
    engine::Ref<engine::TextLabel> m_declineText;
    engine::Ref<engine::TextLabel> m_declineFakeText;
    engine::Ref<engine::TextLabel> m_acceptText;

private:
    bool m_placement = false;
    void CloseAs(const char* closeType);
};

}  // namespace BRCore
