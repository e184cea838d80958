#pragma once
// AssertDialog: the assert manager's dialog, drawn with the engine's UI on
// a canvas of its own above everything else: a grey box of 90% x 85% of the
// screen titled "ASSERT", the error's text, and the buttons "IGNORE" and
// "CLOSE". A button hands the choice back through the callbacks given to
// Initialise (the manager restores play and moves on); the dialog itself
// keeps no state beyond the error it shows.

#include <functional>
#include <string>
#include <string_view>

#include "core_framework/debugging/assert_manager.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class TextLabel;
}  // namespace engine

namespace BRCore::Debugging {

class AssertDialog : public engine::Component {
public:
    using ClosedCallback = std::function<void()>;
    using IgnoreCallback = std::function<void(const std::string& hash)>;

    static constexpr std::string_view TITLE = "ASSERT";
    static constexpr std::string_view IGNORE_LABEL = "IGNORE";
    static constexpr std::string_view CLOSE_LABEL = "CLOSE";
    // Above every game and pop-up canvas.
    static constexpr int SORT_ORDER = 32000;

    // Shows `container`; builds the dialog's elements the first time.
    void Initialise(const AssertContainer& container, ClosedCallback closedCallback, IgnoreCallback ignoreCallback);

    // What the two buttons do.
    void Ignore();
    void Close();

    const AssertContainer& Container() const { return m_container; }
    engine::TextLabel* TextLabel() const { return m_text.Get(); }
    engine::Button* IgnoreButton() const { return m_ignoreButton.Get(); }
    engine::Button* CloseButton() const { return m_closeButton.Get(); }

private:
    void Build();

    AssertContainer m_container;
    ClosedCallback m_closedCallback;
    IgnoreCallback m_ignoreCallback;
    engine::Ref<engine::TextLabel> m_text;
    engine::Ref<engine::Button> m_ignoreButton;
    engine::Ref<engine::Button> m_closeButton;
};

}  // namespace BRCore::Debugging
