#pragma once
// Screen: base of every full-screen view kept on the screen stack. Its back
// control and its dark backdrop (buttons set in the template) are bound to
// OnBackPressed and OnBlackClicked; both pop the stack unless a screen says
// otherwise.

#include "core_framework/utilities/base_behaviour.h"
#include "engine/core/object.h"

namespace engine {
class Button;
}

namespace BRUserInterface {

class Screen : public BRCore::BaseBehaviour {
public:
    virtual void OnBackPressed();
    virtual void OnBlackClicked();

    // A derived screen that overrides these calls them first.
    void OnCreated() override;
    void Reflect(engine::Fields& fields) override;

protected:
    engine::Ref<engine::Button> m_backButton;
    engine::Ref<engine::Button> m_blackButton;
};

}  // namespace BRUserInterface
