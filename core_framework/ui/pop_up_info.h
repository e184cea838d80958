#pragma once
// PopUpInfo: the message box. Its body text comes from the template unless
// the caller overrides it.

#include <string>

#include "core_framework/ui/pop_up_base.h"
#include "engine/core/object.h"

namespace engine {
class TextLabel;
}

namespace BRCore::UI {

class PopUpInfo : public PopUpBase {
public:
    // A non-empty override replaces the body text.
    void Init(const std::string& bodyTextOverride);
    engine::TextLabel* BodyText() const { return m_bodyText.Get(); }
    void Reflect(engine::Fields& fields) override;

private:
    engine::Ref<engine::TextLabel> m_bodyText;
};

}  // namespace BRCore::UI
