#pragma once
// BrelvoCanvas: the component on a UI canvas that registers it as the core
// canvas (when asked to), sets its background, and fits its rectangle to
// the screen's safe area, again whenever the canvas tree or the display
// changes.
//
// The fit is measured against the whole canvas height (the rectangle the
// stretched anchors span), so fitting twice gives the same offsets, and an
// edge whose safe line is the screen's own edge goes back to offset 0, so a
// refit on another display keeps none of the old one's insets.

#include <string>

#include "core_framework/utilities/base_behaviour.h"
#include "engine/core/object.h"

namespace engine {
class Canvas;
class Image;
class RectTransform;
}  // namespace engine

namespace BRCore::UI {

class BrelvoCanvas : public BRCore::BaseBehaviour {
public:
    void UpdateSafeArea();

    void SetCanvas(engine::Canvas* canvas);
    void SetOverrideCanvas(bool on) { m_overrideCanvas = on; }
    void SetUseSafeAreas(bool top, bool bottom) {
        m_useTopSafeArea = top;
        m_useBottomSafeArea = bottom;
    }

    void OnCreated() override;
    void OnFirstFrame() override;
    void OnCanvasHierarchyChanged() override { UpdateSafeArea(); }
    void Reflect(engine::Fields& fields) override;

private:
    engine::Ref<engine::Canvas> m_canvas;
    engine::Ref<engine::Image> m_backgroundImage;
    std::string m_bgSprite;
    bool m_useTopSafeArea = true;
    bool m_useBottomSafeArea = true;
    bool m_simulateIphoneX = false;
    bool m_overrideCanvas = false;
    engine::Ref<engine::RectTransform> m_rect;
};

}  // namespace BRCore::UI
