#pragma once
// TextWriter types a message into a label one character per step (scaled
// seconds per character), a rich-text tag span such as "<b>bold</b>" at
// once, and calls back after the last one. With its sound on, the shared
// "Talk" sound plays on every second character.

#include <functional>
#include <string>

#include "core_framework/utilities/base_behaviour.h"
#include "engine/core/object.h"
#include "engine/routines/routine.h"

namespace engine {
class TextLabel;
}

namespace BRGameplay {

class TextWriter : public BRCore::BaseBehaviour {
public:
    static constexpr float DEFAULT_TYPE_SPEED = 0.015f;
    static constexpr const char* SOUND_TALK = "Talk";
    using Callback = std::function<void()>;

    void SetText(const std::string& text, float typeSpeed = DEFAULT_TYPE_SPEED, Callback callback = {});
    // Stops typing and shows the whole message.
    void FinishMessage();
    void ClearMessage();

    void SetLabel(engine::TextLabel* label);
    void SetSound(bool on) { m_sound = on; }
    bool Sound() const { return m_sound; }
    bool IsTyping() const { return m_typing.IsRunning(); }

    void OnCreated() override;
    void Reflect(engine::Fields& fields) override;

private:
    engine::Routine Type(std::string message, float speed, Callback callback);

    engine::Ref<engine::TextLabel> m_textComp;
    bool m_sound = false;
    std::string m_message;
    float m_typeSpeed = DEFAULT_TYPE_SPEED;
    engine::RoutineHandle m_typing;
};

}  // namespace BRGameplay
