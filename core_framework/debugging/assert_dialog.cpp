/*
 * Builds an error dialog out of UI elements and passes button presses on to whoever opened it.
 * Initialise stores the error and the two callbacks, creates the elements on first use and then
 * sets the text, so one dialog can serve many errors. The button listeners call Ignore and Close,
 * which run the stored callbacks. Neither of them hides the dialog: that is left to the callback's
 * owner.
 */
#include "core_framework/debugging/assert_dialog.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/math/colour.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"

namespace BRCore::Debugging {

namespace {

// An element filling the part of `parent` between the anchor corners.
engine::SceneObject& Element(engine::Engine& engine, std::string name, engine::Transform& parent,
                             engine::Vector2 anchorMin, engine::Vector2 anchorMax) {
    // Anchors are fractions of the parent, and the zero offsets below pin the element's edges
    // exactly to them, so the layout scales with the parent and needs no pixel sizes.
    engine::SceneObject& object = engine.CreateObject(std::move(name), &parent);
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetOffsetMin({0, 0});
    rect.SetOffsetMax({0, 0});
    return object;
}

engine::TextLabel& Label(engine::SceneObject& object, std::string_view text, int fontSize) {
    auto& label = object.AddComponent<engine::TextLabel>();
    label.SetText(std::string(text));
    label.SetFontSize(fontSize);
    label.SetRichText(false);  // an error text is shown as it was reported
    // A button's label covers the whole button, so it is kept out of raycasts to let presses reach
    // the button beneath.
    label.SetRaycastTarget(false);
    label.SetColour(engine::Colour::White());
    return label;
}

// `left` and `right` are fractions of the parent's width; the height is fixed at the band from 3%
// to 13%, so buttons made here share one row.
engine::Button& MakeButton(engine::Engine& engine, std::string name, engine::Transform& parent, float left,
                           float right, std::string_view text) {
    engine::SceneObject& object = Element(engine, std::move(name), parent, {left, 0.03f}, {right, 0.13f});
    object.AddComponent<engine::Image>().SetColour(engine::Colour{0.3f, 0.3f, 0.3f, 1.0f});
    auto& button = object.AddComponent<engine::Button>();
    Label(Element(engine, "Label", object.GetTransform(), {0, 0}, {1, 1}), text, 48);
    return button;
}

}  // namespace

void AssertDialog::Initialise(const AssertContainer& container, ClosedCallback closedCallback,
                              IgnoreCallback ignoreCallback) {
    m_container = container;
    m_closedCallback = std::move(closedCallback);
    m_ignoreCallback = std::move(ignoreCallback);
    // m_text doubles as the mark that Build has run. Later calls skip the building and only
    // replace the error, the callbacks and the shown text.
    if (!m_text) Build();
    m_text->SetText(m_container.m_text);
}

void AssertDialog::Build() {
    engine::Engine& engine = GetEngine();
    engine::SceneObject& self = GetObject();
    // The owner may have put a canvas on the object already, as AssertManager does; that one is
    // reused, not doubled.
    engine::Canvas* canvas = self.GetComponent<engine::Canvas>();
    if (!canvas) canvas = &self.AddComponent<engine::Canvas>();
    canvas->SetSortOrder(SORT_ORDER);

    // 90% of the width, 85% of the height, centred.
    engine::SceneObject& box = Element(engine, "Box", self.GetTransform(), {0.05f, 0.075f}, {0.95f, 0.925f});
    box.AddComponent<engine::Image>().SetColour(engine::Colour{0.5f, 0.5f, 0.5f, 0.95f});
    engine::Transform& inside = box.GetTransform();

    Label(Element(engine, "Title", inside, {0.02f, 0.9f}, {0.98f, 0.98f}), TITLE, 64);
    // Title, text and buttons use separate vertical bands of the box: 0.90 to 0.98, 0.16 to 0.88
    // and 0.03 to 0.13. The text starts empty because Initialise fills it right after Build.
    engine::TextLabel& text = Label(Element(engine, "Text", inside, {0.04f, 0.16f}, {0.96f, 0.88f}), "", 36);
    text.SetAlignment(engine::TextAlignment::UpperLeft);
    m_text = &text;

    engine::Button& ignore = MakeButton(engine, "IgnoreButton", inside, 0.04f, 0.48f, IGNORE_LABEL);
    engine::Button& close = MakeButton(engine, "CloseButton", inside, 0.52f, 0.96f, CLOSE_LABEL);
    // The listeners go through the members at press time, so callbacks given by a later Initialise
    // take effect without adding listeners again.
    ignore.onClick.Add([this] { Ignore(); }, *this);
    close.onClick.Add([this] { Close(); }, *this);
    m_ignoreButton = &ignore;
    m_closeButton = &close;
}

void AssertDialog::Ignore() {
    // The callback may show the next error in this same dialog: keep what
    // it needs before handing over.
    IgnoreCallback callback = m_ignoreCallback;
    const std::string hash = m_container.m_hash;
    if (callback) callback(hash);
}

void AssertDialog::Close() {
    // Called through a copy, because the callback can lead back into Initialise, which assigns
    // m_closedCallback while it would still be running.
    ClosedCallback callback = m_closedCallback;
    if (callback) callback();
}

}  // namespace BRCore::Debugging
