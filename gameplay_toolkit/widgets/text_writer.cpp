/*
 * Types a message into a label piece by piece through a routine. SetText empties the label, stores
 * the message and starts Type, which appends to whatever the label shows, waits, and at the end
 * runs the callback. A new SetText or a FinishMessage stops the running routine first, so two
 * messages never type into the label together. The stored message is what lets FinishMessage show
 * the full text at once.
 */
#include "gameplay_toolkit/widgets/text_writer.h"

#include "core_framework/facades/brelvo.h"
#include "engine/content/fields.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text_label.h"

namespace BRGameplay {

void TextWriter::SetLabel(engine::TextLabel* label) { m_textComp = engine::Ref<engine::TextLabel>(label); }

void TextWriter::OnCreated() {
    if (!m_textComp) m_textComp = engine::Ref<engine::TextLabel>(GetComponent<engine::TextLabel>());
}

void TextWriter::SetText(const std::string& text, float typeSpeed, Callback callback) {
    StopAllRoutines();
    if (engine::TextLabel* label = m_textComp.Get()) label->SetText("");
    m_message = text;
    m_typeSpeed = typeSpeed;
    // The callback lives only in the routine. A message cut short by another SetText or by
    // FinishMessage therefore never runs its callback.
    m_typing = StartRoutine(Type(m_message, m_typeSpeed, std::move(callback)));
}

// The parameters are taken by value because the routine outlives the call that starts it; its own
// copies stay valid across the waits even when m_message changes.
engine::Routine TextWriter::Type(std::string message, float speed, Callback callback) {
    // The alternation is the routine's own: flipping m_sound itself left the
    // writer silent for every later message after an odd-length one.
    bool soundThisOne = true;
    size_t i = 0;
    while (i < message.size()) {
        engine::TextLabel* label = m_textComp.Get();
        if (!label) co_return;
        size_t take = 1;
        // Only one-letter tags match, and only when the label reads rich text. For "<b>bold</b>"
        // at i = 0 the closing tag is found at 7, so take is 7 + 4 - 0 = 11 and the span appears
        // in one step. Without a closing tag, take stays 1 and the '<' is typed like any other
        // character.
        if (message[i] == '<' && label->RichText() && i + 2 < message.size() && message[i + 2] == '>') {
            const std::string closing = std::string("</") + message[i + 1] + ">";
            const size_t end = message.find(closing, i + 3);
            if (end != std::string::npos) take = end + closing.size() - i;
        }
        label->SetText(label->Text() + message.substr(i, take));
        i += take;
        if (m_sound) {
            if (soundThisOne) Brelvo::PlaySFX(SOUND_TALK);
            soundThisOne = !soundThisOne;
        }
        // The wait also follows the last piece, so the callback comes one step after the text is
        // complete. An empty message skips the loop and calls back without waiting.
        co_await engine::Seconds{speed};
    }
    if (callback) callback();
}

void TextWriter::FinishMessage() {
    StopAllRoutines();
    if (engine::TextLabel* label = m_textComp.Get()) label->SetText(m_message);
}

void TextWriter::ClearMessage() {
    if (engine::TextLabel* label = m_textComp.Get()) label->SetText("");
}

void TextWriter::Reflect(engine::Fields& f) {
    f("m_textComp", m_textComp);
    f("m_sound", m_sound);
    f("m_message", m_message);
    f("m_typeSpeed", m_typeSpeed);
}

}  // namespace BRGameplay
