#include "core_framework/ui/brelvo_canvas.h"

#include <cmath>

#include "core_framework/facades/umbrella.h"
#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/display.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace BRCore::UI {

void BrelvoCanvas::SetCanvas(engine::Canvas* canvas) { m_canvas = engine::Ref<engine::Canvas>(canvas); }

void BrelvoCanvas::OnCreated() {
    if (!m_canvas) m_canvas = engine::Ref<engine::Canvas>(GetComponent<engine::Canvas>());
}

void BrelvoCanvas::OnFirstFrame() {
    engine::Canvas* canvas = m_canvas.Get();
    if (canvas) m_rect = engine::Ref<engine::RectTransform>(&canvas->GetRectTransform());
    if (m_overrideCanvas && canvas) {
        if (Umbrella::CoreAccess* core = Umbrella::Core()) core->SetCanvas(canvas);
    }
    if (engine::Image* background = m_backgroundImage.Get()) {
        if (!m_bgSprite.empty()) background->SetSprite(m_bgSprite);
        else background->GetObject().SetActive(false);
    }
    UpdateSafeArea();
}

void BrelvoCanvas::UpdateSafeArea() {
    engine::RectTransform* rect = m_rect.Get();
    if (!rect) return;
    rect->SetAnchors({0, 0}, {1, 1});
    const engine::Display& display = GetEngine().GetSubsystem<engine::Display>();
    const engine::Rect safe = display.SafeArea();
    const float bottom = std::isnan(safe.YMin()) ? 0.0f : safe.YMin();
    const float top = std::isnan(safe.YMax()) ? 0.0f : safe.YMax();
    const float screenHeight = static_cast<float>(display.Height());
    if (screenHeight == 0) return;
    // The height the stretched anchors span, not the fitted rectangle's own
    // (which a previous fit has already shrunk).
    const float rectHeight = rect->ParentSize().y;
    const float bottomOffset = bottom != 0 ? bottom / screenHeight * rectHeight : 0.0f;
    const float topOffset = top != 0 ? top / screenHeight * rectHeight - rectHeight : 0.0f;
    // A fitted edge that is now at the screen's edge goes back to 0: a refit
    // after a display change must not keep the old device's insets.
    if (m_useBottomSafeArea) rect->SetOffsetMin({0, bottomOffset});
    if (m_useTopSafeArea) rect->SetOffsetMax({0, topOffset});
}

void BrelvoCanvas::Reflect(engine::Fields& f) {
    f("m_canvas", m_canvas);
    f("m_backgroundImage", m_backgroundImage);
    f("m_bgSprite", m_bgSprite);
    f("m_useTopSafeArea", m_useTopSafeArea);
    f("m_useBottomSafeArea", m_useBottomSafeArea);
    f("m_simulateIphoneX", m_simulateIphoneX);
    f("m_overrideCanvas", m_overrideCanvas);
}

}  // namespace BRCore::UI
