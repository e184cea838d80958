#pragma once
// UITextLookup: shows the localised text of a key in the text label on the
// same object. A key is looked up once: asking again for the key last
// looked up (also one that found nothing) does nothing.

#include <string>
#include <vector>

#include "core_framework/utilities/base_behaviour.h"

namespace BRCore::UI {

class UITextLookup : public BRCore::BaseBehaviour {
public:
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        // After the label's text was replaced.
        virtual void OnTextLocalised() = 0;
    };

    static inline const std::vector<std::string> SUPPORTED_TEXT_COMPONENTS{"Text"};

    void SetText(const std::string& key);
    void SetDelegate(IDelegate* delegate) { m_delegate = delegate; }
    void LookupText();
    void SetLocalisedText(const std::string& text);
    const std::string& Key() const { return m_stringKey; }

    void OnCreated() override { LookupText(); }
    void Reflect(engine::Fields& fields) override;

private:
    std::string m_stringKey;
    std::string m_prevStringKey;
    IDelegate* m_delegate = nullptr;
};

}  // namespace BRCore::UI
