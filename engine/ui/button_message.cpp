/*
 * Turns a click into a named OnAnimationEvent call on the components of one object: creation
 * checks the content and hooks Send to the button, and Send delivers.
 */
#include "engine/ui/button_message.h"

#include <vector>

#include "engine/content/fields.h"
#include "engine/platform/log.h"
#include "engine/ui/button.h"

namespace engine {

void ButtonMessage::Reflect(Fields& f) {
    f("m_target", m_target);
    f("m_function", m_function);
    f("m_argument", m_argument);
}

void ButtonMessage::OnCreated() {
    Button* button = GetComponent<Button>();
    if (!button || m_function.empty()) {
        Log::Error("ButtonMessage on \"" + GetObject().Name() + "\": " +
                   (button ? std::string("field \"m_function\": a message needs the name it sends")
                           : std::string("the object has no Button")));
        return;
    }
    button->onClick.Add([this] { Send(); }, *this);
}

void ButtonMessage::Send() {
    SceneObject* target = m_target ? m_target.Get() : &GetObject();
    // Checked again here because Send is public and can run although OnCreated refused the
    // message.
    if (!target || m_function.empty()) return;
    // Collected as references first: a receiver may add or destroy components of the target during
    // delivery.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : target->Components()) receivers.emplace_back(c.get());
    for (Ref<Component>& r : receivers)
        if (Component* c = r.Get()) c->OnAnimationEvent(m_function, m_argument);
}

}  // namespace engine
