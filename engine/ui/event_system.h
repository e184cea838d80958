#pragma once
// EventSystem turns pointers into UI notifications. Once per frame, in the
// input phase (after PointerInput has sampled), it lays out every enabled
// root canvas, then for each finger that went down, moved or lifted it finds
// the topmost element under it and delivers down/drag/up/click (see
// pointer_events.h). "Topmost": the canvas with the highest sort order
// (ties: the canvas enabled last), inside it the element drawn last (later
// siblings and children over earlier ones). Only enabled graphics marked as
// raycast targets on active objects catch pointers, and not below a canvas
// group that stops blocking raycasts.
//
// A press also selects: the nearest interactable control (Selectable) at or
// above the element pressed becomes the current selection; a press on
// anything else clears it. Sounds and haptics for taps read it.

#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/subsystem.h"
#include "engine/input/pointer_input.h"
#include "engine/math/vector.h"

namespace engine {

class Canvas;
class Display;
class Graphic;
class SceneObject;

class EventSystem : public Subsystem {
public:
    SubsystemSlot Slot() const override { return SubsystemSlot::UI; }
    explicit EventSystem(Engine& engine);
    ~EventSystem() override;

    // Hit tests at a point in screen pixels.
    Graphic* RaycastTopmost(Vector2 screenPoint) const;
    std::vector<Graphic*> RaycastAll(Vector2 screenPoint) const;  // topmost first
    bool IsPointerOverUI(int finger = 0) const;

    // Selection.
    SceneObject* CurrentSelected() const { return m_selected.Get(); }
    void SetSelected(SceneObject* object);
    // True when the selected object carries a selectable control.
    bool IsCurrentSelectedSelectable() const;
    // Tag of the selected object ("" without one).
    std::string CurrentSelectedTag() const;

    // Lays out every enabled root canvas now.
    void UpdateLayouts();
    // Enabled canvases, in the order they were enabled.
    const std::vector<Canvas*>& Canvases() const { return m_canvases; }
    void RegisterCanvas(Canvas& canvas);
    void UnregisterCanvas(Canvas& canvas);

    void OnInput(Engine& engine) override;
    void OnRender(Engine& engine) override { UpdateLayouts(); }

    struct Hit;  // one element under the point, with what orders it

private:
    struct Press {
        bool open = false;
        Ref<SceneObject> pressed;  // took the down (handler or the element hit)
        Ref<SceneObject> click;    // click handler found at the down
        Ref<SceneObject> drag;
        Vector2 pressPosition;
    };

    void HandleFinger(int finger);
    // Every element under the point into m_hits, in walk order.
    void CollectAllHits(Vector2 screenPoint) const;

    Engine& m_engine;
    PointerInput& m_input;
    Display& m_display;
    EventToken m_displayToken;
    std::vector<Canvas*> m_canvases;
    std::vector<Canvas*> m_layoutScratch;
    mutable std::vector<Hit> m_hits;  // kept, so hit tests reuse its room
    Press m_presses[PointerInput::MAX_FINGERS];
    Ref<SceneObject> m_selected;
};

}  // namespace engine
