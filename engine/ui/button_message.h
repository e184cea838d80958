#pragma once
// ButtonMessage: binds a Button on the same object to a named event in
// content, so a screen's button can call an operation of a component
// without code that wires it:
//     {"type": "ButtonMessage", "fields": {"m_target": "#screen", "m_function": "PressedContinue"}}
// Each click sends m_function (with m_argument) to every component of
// m_target (its own object when unset), the same way an Animator's clip
// events and a timeline's event markers are sent
// (Component::OnAnimationEvent). An object without a Button, or a message
// without a function, is a content error, logged when it is created.

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class ButtonMessage : public Component {
public:
    const std::string& Function() const { return m_function; }
    // Sends the message as a click would.
    void Send();

    void Reflect(Fields& fields) override;
    void OnCreated() override;

private:
    Ref<SceneObject> m_target;
    std::string m_function;
    std::string m_argument;
};

}  // namespace engine
