// The small UI and scene helpers.

#include <algorithm>

#include "core_framework/facades/umbrella.h"
#include "core_framework/ui/helpers/canvas_positioning_extensions.h"
#include "core_framework/ui/helpers/layout_gameobject_in_grid.h"
#include "core_framework/ui/helpers/loading_spinner_widget.h"
#include "core_framework/ui/helpers/object_limit.h"
#include "core_framework/ui/helpers/pause_time_scale.h"
#include "core_framework/ui/helpers/ui_follow_world_space_object.h"
#include "core_framework/ui/helpers/ui_text_lookup.h"
#include "core_framework/ui/screens/screen_manager.h"
#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/platform/random.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/display.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"

namespace BRCore::UI {

// ---- LoadingSpinnerWidget ----

void LoadingSpinnerWidget::ActivateSpinner(bool on) {
    // A reference that no longer resolves to an object is skipped, so the list may hold empty
    // entries.
    for (auto& o : m_turnOnObjects)
        if (engine::SceneObject* object = o.Get()) object->SetActive(on);
    GetObject().SetActive(on);
}

void LoadingSpinnerWidget::AddRequest() {
    ++m_numPendingRequests;
    ActivateSpinner(true);
}

void LoadingSpinnerWidget::RemoveRequest() {
    // The count drops before the test: with two pending, the first removal leaves 1 and returns,
    // and the second reaches 0 and hides the spinner. A removal with none pending gives -1, which
    // is reset to 0 so that the next AddRequest counts as 1 again.
    --m_numPendingRequests;
    if (m_numPendingRequests > 0) return;
    m_numPendingRequests = 0;
    ActivateSpinner(false);
}

void LoadingSpinnerWidget::Clear() {
    // Forgets every pending request at once, whatever the count. A RemoveRequest that arrives
    // later, with nothing new pending, stays at 0.
    m_numPendingRequests = 0;
    ActivateSpinner(false);
}

void LoadingSpinnerWidget::Reflect(engine::Fields& f) { f("m_turnOnObjects", m_turnOnObjects); }

// ---- PauseTimeScale ----

void PauseTimeScale::OnCreated() {
    // The count is static, so all instances share it. Setting the scale to 0 again for a second
    // pause changes nothing.
    ++m_pauseCount;
    engine::Time::SetScale(0);
}

void PauseTimeScale::OnDestroyed() {
    --m_pauseCount;
    // With two pauses alive, destroying one leaves 1 and time stays stopped; destroying the other
    // reaches 0 and restarts it. The scale goes to 1, not to whatever it was before the pause.
    if (m_pauseCount <= 0) {
        m_pauseCount = 0;
        engine::Time::SetScale(1);
    }
    BaseBehaviour::OnDestroyed();
}

// ---- CanvasPositioningExtensions ----

engine::Vector3 CanvasPositioningExtensions::ViewportToCanvasPosition(const engine::Canvas& canvas,
                                                                      const engine::Vector3& viewport) {
    const engine::Vector2 size = canvas.GetRectTransform().Size();
    // Viewport coordinates run from 0 to 1 across the view, so subtracting 0.5 moves the origin to
    // the canvas centre. On an 800 by 600 canvas, (0.75, 0.5) becomes (200, 0). Points outside the
    // view are not clamped and land beyond the canvas edges.
    return {(viewport.x - 0.5f) * size.x, (viewport.y - 0.5f) * size.y, 0.0f};
}

engine::Vector3 CanvasPositioningExtensions::WorldToCanvasPosition(const engine::Canvas& canvas,
                                                                   const engine::Vector3& worldPosition,
                                                                   const engine::Camera* camera) {
    if (!camera) camera = engine::Camera::Main();
    if (!camera) return {};
    return ViewportToCanvasPosition(canvas, camera->WorldToViewportPoint(worldPosition));
}

engine::Vector3 CanvasPositioningExtensions::ScreenToCanvasPosition(const engine::Canvas& canvas,
                                                                    const engine::Vector3& screen) {
    const engine::Display& d = canvas.GetEngine().GetSubsystem<engine::Display>();
    // Guards the divisions below against a zero width or height.
    if (d.Width() <= 0 || d.Height() <= 0) return {};
    // Pixels become a 0 to 1 fraction of the screen first, so the canvas may have another size
    // than the display: x = 1500 on a display 2000 wide is 0.75, which is 200 on a canvas 800
    // wide.
    return ViewportToCanvasPosition(
        canvas, {screen.x / static_cast<float>(d.Width()), screen.y / static_cast<float>(d.Height()), 0.0f});
}

engine::Vector3 CanvasPositioningExtensions::GetRandomVisableWorldPoint(float zPos) {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return {};
    engine::Random& random = engine::Random::Shared();
    const float r1 = random.Range(0.0f, 1.0f);
    const float r2 = random.Range(0.0f, 1.0f);
    // Only x and y of the converted point are kept; its own z is replaced by zPos.
    const engine::Vector3 p = camera->ViewportToWorldPoint({r1, r2, 0.0f});
    return {p.x, p.y, zPos};
}

// ---- UIFollowWorldSpaceObject ----

void UIFollowWorldSpaceObject::SetTarget(engine::Transform* target) {
    // The reference is built from the transform together with its object, so a null target has to
    // be handled apart; it clears the reference and following stops.
    m_followTarget = target ? engine::Ref<engine::Transform>(target, target->GetObject()) : engine::Ref<engine::Transform>();
}

void UIFollowWorldSpaceObject::SetCanvas(engine::Canvas* canvas) { m_canvas = engine::Ref<engine::Canvas>(canvas); }

void UIFollowWorldSpaceObject::OnFirstFrame() {
    // A canvas set earlier, by SetCanvas or through the reflected field, takes precedence over the
    // screen manager's.
    if (!m_canvas && BRUserInterface::ScreenManager::Exist())
        m_canvas = engine::Ref<engine::Canvas>(BRUserInterface::ScreenManager::Instance()->GetCanvas());
    // Places the element once even when m_follow is off, since SetPosition does not look at that
    // flag.
    SetPosition();
}

void UIFollowWorldSpaceObject::OnUpdate() {
    if (m_followTarget && m_canvas && m_follow) SetPosition();
}

void UIFollowWorldSpaceObject::SetPosition() {
    engine::Transform* target = m_followTarget.Get();
    engine::Canvas* canvas = m_canvas.Get();
    if (!target || !canvas) return;
    const engine::Vector3 p = CanvasPositioningExtensions::WorldToCanvasPosition(*canvas, target->Position());
    // The offset is added after projection, in canvas units, so it stays the same however far away
    // the target is. The position counts from the canvas centre but is written as a local one, so
    // the element's parent should have its origin there.
    GetTransform().SetLocalPosition({p.x + m_offset.x, p.y + m_offset.y, 0.0f});
}

void UIFollowWorldSpaceObject::Reflect(engine::Fields& f) {
    f("m_followTarget", m_followTarget);
    f("m_canvas", m_canvas);
    f("m_follow", m_follow);
    f("m_offset", m_offset);
}

// ---- UITextLookup ----

void UITextLookup::SetText(const std::string& key) {
    m_stringKey = key;
    LookupText();
}

void UITextLookup::LookupText() {
    // Both keys start out empty, so an element without a key stops here and its label keeps the
    // text it has.
    if (m_stringKey == m_prevStringKey) return;
    Umbrella::LocalisationAccess* localisation = Umbrella::Localisation();
    // Without a localisation service the text counts as not found, which leaves the label alone
    // and the delegate uncalled.
    const std::string text = localisation ? localisation->GetLocalisedString(m_stringKey) : std::string{};
    if (!text.empty()) {
        if (auto* label = GetComponent<engine::TextLabel>()) label->SetText(text);
        // Called whenever text was found, even if the object has no label to show it.
        if (m_delegate) m_delegate->OnTextLocalised();
    }
    m_prevStringKey = m_stringKey;
}

void UITextLookup::SetLocalisedText(const std::string& text) {
    // Leaves both keys untouched, so a later SetText with the key last looked up does not
    // overwrite this text.
    if (auto* label = GetComponent<engine::TextLabel>()) label->SetText(text);
}

void UITextLookup::Reflect(engine::Fields& f) { f("m_stringKey", m_stringKey); }

// ---- LayoutGameobjectInGrid ----

void LayoutGameobjectInGrid::Layout() {
    const auto& children = GetTransform().Children();
    for (size_t i = 0; i < children.size(); ++i) {
        const int index = static_cast<int>(i);
        // Fewer than one column would divide by zero: lay everything in one row.
        const int column = columns >= 1 ? index % columns : index;
        const int row = columns >= 1 ? index / columns : 0;
        // With 3 columns and a scale of (2, 5), child 7 falls in column 1 of row 2 and goes to (2,
        // 0, -10). The first child sits at the parent's origin.
        children[i]->SetLocalPosition({scale.x * static_cast<float>(column), 0.0f, -scale.y * static_cast<float>(row)});
    }
}

void LayoutGameobjectInGrid::Reflect(engine::Fields& f) {
    f("scale", scale);
    f("columns", columns);
}

// ---- ObjectLimit ----

void ObjectLimit::OnUpdate() {
    engine::Vector3 p = GetTransform().LocalPosition();
    // The lower bound is tested first, so the result is defined even if a minimum exceeds its
    // maximum: with lo = 2 and hi = 1, 1.5 gives 2 and 3 gives 1.
    auto clamp = [](float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); };
    p.x = clamp(p.x, minX, maxX);
    p.y = clamp(p.y, minY, maxY);
    p.z = clamp(p.z, minZ, maxZ);
    GetTransform().SetLocalPosition(p);
}

void ObjectLimit::Reflect(engine::Fields& f) {
    f("minX", minX);
    f("maxX", maxX);
    f("minY", minY);
    f("maxY", maxY);
    f("minZ", minZ);
    f("maxZ", maxZ);
}

}  // namespace BRCore::UI
