/*
 * Keeps the list of enabled canvases, finds the graphic under a screen point and turns finger
 * input into down, drag, up and click calls. OnInput refreshes the layouts once and then handles
 * each finger. HandleFinger hit-tests, climbs from the hit element to the nearest object with a
 * fitting handler, and delivers the event there. What was found at the press is kept per finger
 * until the release, so drags and clicks refer to where the press began. The hit list and the
 * layout list are members reused from call to call.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/display.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {

struct EventSystem::Hit {
    Graphic* graphic;
    int sortOrder;
    int canvasIndex;
    int drawIndex;
    bool world = false;    // on a world-space canvas
    float distance = 0;    // along the camera's ray, for world canvases
};

namespace {

using Hit = EventSystem::Hit;

// Screen canvases over world ones; world canvases nearest first; then the
// higher sort order, the later canvas, the element drawn later.
bool Above(const Hit& a, const Hit& b) {
    if (a.world != b.world) return !a.world;
    // Graphics on one world canvas share its distance and fall through to the sort order and draw
    // order below.
    if (a.world && a.distance != b.distance) return a.distance < b.distance;
    if (a.sortOrder != b.sortOrder) return a.sortOrder > b.sortOrder;
    if (a.canvasIndex != b.canvasIndex) return a.canvasIndex > b.canvasIndex;
    return a.drawIndex > b.drawIndex;
}

// Walks the live lists by index: a hit test changes nothing in the tree,
// and a walk that allocates nothing keeps a held finger free of cost.
void CollectHits(SceneObject& object, Vector2 screenPoint, float scale, int sortOrder, int canvasIndex, int& drawIndex,
                 std::vector<Hit>& out, bool world = false, float distance = 0) {
    // An inactive object hides its whole branch from pointers, and so does a disabled nested
    // canvas.
    if (!object.ActiveInHierarchy()) return;
    if (Canvas* nested = object.GetComponent<Canvas>(); nested && !nested->IsRootCanvas()) {
        if (!nested->Enabled()) return;
        // The order is passed by value, so it holds for this branch and leaves the siblings' order
        // alone.
        if (nested->OverrideSorting()) sortOrder = nested->SortOrder();
    }
    // World canvases pass a point already in canvas units with a scale of 1, which this division
    // leaves unchanged.
    const Vector2 canvasPoint = screenPoint / scale;
    const auto& components = object.Components();
    for (size_t i = 0; i < components.size(); ++i) {
        auto* g = dynamic_cast<Graphic*>(components[i].get());
        if (!g) continue;
        // Counted before the filters and shared through the whole walk, so the number follows the
        // drawing order: a parent gets 0, its first child 1, that child's own children come next,
        // and higher numbers lie on top.
        const int index = drawIndex++;
        if (!g->IsActiveAndEnabled() || !g->RaycastTarget()) continue;
        RectTransform* rt = g->GetRectTransform();
        if (!rt || !rt->ContainsCanvasPoint(canvasPoint)) continue;
        // Asked last, so the chain of groups is looked up only for graphics that contain the
        // point.
        if (!CanvasGroup::BlocksRaycastsAt(object)) continue;
        out.push_back({g, sortOrder, canvasIndex, index, world, distance});
    }
    const std::vector<Transform*>& children = object.GetTransform().Children();
    for (size_t i = 0; i < children.size(); ++i)
        CollectHits(children[i]->GetObject(), screenPoint, scale, sortOrder, canvasIndex, drawIndex, out, world, distance);
}

template <class Handler>
bool HasHandler(SceneObject& object) {
    // A disabled handler does not count, so the search in FindHandlerObject goes on to the parent.
    for (auto& c : object.Components())
        if (dynamic_cast<Handler*>(c.get()) && c->IsActiveAndEnabled()) return true;
    return false;
}

// The element itself or the nearest parent with a live handler of the kind.
template <class Handler>
SceneObject* FindHandlerObject(SceneObject* start) {
    for (SceneObject* o = start; o;) {
        if (HasHandler<Handler>(*o)) return o;
        Transform* p = o->GetTransform().Parent();
        o = p ? &p->GetObject() : nullptr;
    }
    return nullptr;
}

// The handlers are taken first, so one that adds a component to the object
// is not met by this delivery; the first few live in place (one drag per
// frame of a held finger allocates nothing).
template <class Handler, class Call>
void Deliver(SceneObject* object, Call&& call) {
    if (!object) return;
    constexpr size_t IN_PLACE = 4;
    std::pair<Ref<Component>, Handler*> inPlace[IN_PLACE];
    std::vector<std::pair<Ref<Component>, Handler*>> more;
    size_t count = 0;
    for (auto& c : object->Components())
        if (auto* h = dynamic_cast<Handler*>(c.get()); h && c->IsActiveAndEnabled()) {
            // With five handlers, the first four fill the array and the fifth becomes more[0];
            // count covers both, and the loop below subtracts IN_PLACE to find it.
            if (count < IN_PLACE) inPlace[count] = {Ref<Component>(c.get()), h};
            else more.emplace_back(c.get(), h);
            ++count;
        }
    for (size_t i = 0; i < count; ++i) {
        auto& [owner, handler] = i < IN_PLACE ? inPlace[i] : more[i - IN_PLACE];
        // An earlier handler may have destroyed or disabled this one, so it is checked again just
        // before its call.
        if (owner && owner->IsActiveAndEnabled()) call(*handler);
    }
}

}  // namespace

EventSystem::EventSystem(Engine& engine)
    : m_engine(engine), m_input(engine.GetSubsystem<PointerInput>()), m_display(engine.GetSubsystem<Display>()) {
    // The display and input were created first, so they sample before us and
    // outlive us.
    m_displayToken = m_display.changed.Add([this] {
        // A copy, because a hook that enables or disables a canvas changes m_canvases during the
        // loop.
        const std::vector<Canvas*> canvases = m_canvases;
        for (Canvas* c : canvases)
            if (c->IsRootCanvas()) c->NotifyHierarchyChanged();
    });
}

// The display outlives this object, and the listener holds a pointer to it, so the listener must
// go first.
EventSystem::~EventSystem() { m_display.changed.Remove(m_displayToken); }

void EventSystem::RegisterCanvas(Canvas& canvas) {
    // A repeated registration keeps the first place. Position matters: between screen canvases of
    // equal sort order the later one is on top, so a canvas disabled and enabled again moves above
    // its equals.
    if (std::find(m_canvases.begin(), m_canvases.end(), &canvas) == m_canvases.end()) m_canvases.push_back(&canvas);
}

void EventSystem::UnregisterCanvas(Canvas& canvas) {
    m_canvases.erase(std::remove(m_canvases.begin(), m_canvases.end(), &canvas), m_canvases.end());
}

void EventSystem::UpdateLayouts() {
    // A layout hook may enable or disable canvases: walk a copy, kept in a
    // member so a steady frame allocates nothing.
    m_layoutScratch.assign(m_canvases.begin(), m_canvases.end());
    // A canvas that an earlier layout switched off has left m_canvases. The search compares
    // pointers only and must stay ahead of IsRootCanvas, which would use the object.
    for (Canvas* c : m_layoutScratch)
        if (std::find(m_canvases.begin(), m_canvases.end(), c) != m_canvases.end() && c->IsRootCanvas())
            c->UpdateLayout();
}

void EventSystem::CollectAllHits(Vector2 screenPoint) const {
    // One list serves every hit test, so its contents last only until the next one.
    m_hits.clear();
    int canvasIndex = 0;
    for (Canvas* c : m_canvases) {
        ++canvasIndex;
        if (!c->IsRootCanvas() || !c->IsActiveAndEnabled()) continue;
        int drawIndex = 0;
        if (c->RenderMode() == CanvasRenderMode::WorldSpace) {
            Vector2 canvasPoint;
            float distance = 0;
            // A world canvas whose plane the ray does not meet, or that has no camera, contributes
            // no hits.
            if (!c->ScreenToCanvasPointOnPlane(screenPoint, canvasPoint, distance)) continue;
            CollectHits(c->GetObject(), canvasPoint, 1.0f, c->SortOrder(), canvasIndex, drawIndex, m_hits, true, distance);
            continue;
        }
        CollectHits(c->GetObject(), screenPoint, c->ScaleFactor(), c->SortOrder(), canvasIndex, drawIndex, m_hits);
    }
}

std::vector<Graphic*> EventSystem::RaycastAll(Vector2 screenPoint) const {
    CollectAllHits(screenPoint);
    std::stable_sort(m_hits.begin(), m_hits.end(), Above);
    std::vector<Graphic*> out;
    out.reserve(m_hits.size());
    for (const Hit& h : m_hits) out.push_back(h.graphic);
    return out;
}

Graphic* EventSystem::RaycastTopmost(Vector2 screenPoint) const {
    // RaycastAll's first: the earliest hit that no other is above.
    CollectAllHits(screenPoint);
    const Hit* top = nullptr;
    for (const Hit& h : m_hits)
        if (!top || Above(h, *top)) top = &h;
    return top ? top->graphic : nullptr;
}

bool EventSystem::IsPointerOverUI(int finger) const {
    // The press and release frames count as well as the frames between. The test uses the layout
    // as it stands and does not refresh it.
    if (!m_input.GetPointer(finger) && !m_input.GetPointerDown(finger) && !m_input.GetPointerUp(finger)) return false;
    return RaycastTopmost(m_input.Position(finger)) != nullptr;
}

void EventSystem::SetSelected(SceneObject* object) { m_selected = Ref<SceneObject>(object); }

bool EventSystem::IsCurrentSelectedSelectable() const {
    SceneObject* o = m_selected.Get();
    return o && o->GetComponent<Selectable>() != nullptr;
}

std::string EventSystem::CurrentSelectedTag() const {
    SceneObject* o = m_selected.Get();
    return o ? o->Tag() : std::string{};
}

void EventSystem::OnInput(Engine&) {
    // The render phase laid everything out last frame; hit tests need it
    // fresh only when a finger has something to deliver.
    bool pointerWork = false;
    // An open press counts as work even without a new press or release, since the finger may be
    // dragging.
    for (int f = 0; f < PointerInput::MAX_FINGERS && !pointerWork; ++f)
        pointerWork = m_input.GetPointerDown(f) || m_input.GetPointerUp(f) || m_presses[f].open;
    if (!pointerWork) return;
    UpdateLayouts();
    for (int f = 0; f < PointerInput::MAX_FINGERS; ++f) HandleFinger(f);
}

void EventSystem::HandleFinger(int finger) {
    const bool down = m_input.GetPointerDown(finger);
    const bool up = m_input.GetPointerUp(finger);
    Press& press = m_presses[finger];
    // A press and a release in the same frame run both blocks below, so a very quick tap still
    // gives down, up and click.
    if (!down && !up && !press.open) return;

    const Vector2 position = m_input.Position(finger);
    // Evaluated anew at each use, because a down handler may change what lies under the finger
    // before the release of the same frame is handled.
    auto hitObject = [&]() -> SceneObject* {
        Graphic* g = RaycastTopmost(position);
        return g ? &g->GetObject() : nullptr;
    };
    PointerEventData data;
    data.pointerId = finger;
    data.position = position;
    for (const Touch& t : m_input.Touches())
        if (t.fingerId == finger) data.delta = t.deltaPosition;

    if (down) {
        SceneObject* hit = hitObject();
        SceneObject* downTarget = FindHandlerObject<IPointerDownHandler>(hit);
        press = Press{};
        press.open = true;
        // Without a down handler the hit element itself stands as pressed; the release goes to
        // this object and does not search its parents.
        press.pressed = downTarget ? downTarget : hit;
        press.click = FindHandlerObject<IPointerClickHandler>(hit);
        press.drag = FindHandlerObject<IDragHandler>(hit);
        press.pressPosition = position;

        // The nearest interactable control at or above the hit becomes the selection. When there
        // is none, the selection is cleared. This happens before delivery, so a down handler can
        // still select something else.
        SceneObject* selected = nullptr;
        for (SceneObject* o = hit; o && !selected;) {
            if (auto* s = o->GetComponent<Selectable>(); s && s->IsInteractable()) selected = o;
            Transform* p = o->GetTransform().Parent();
            o = p ? &p->GetObject() : nullptr;
        }
        m_selected = selected;

        data.hit = hit;
        data.pressed = press.pressed;
        data.pressPosition = position;
        Deliver<IPointerDownHandler>(downTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    } else if (press.open && !up && (data.delta.x != 0 || data.delta.y != 0)) {
        // The drag goes to the object found at the press, even when the finger has since moved off
        // it; the current hit is only passed along as data. Frames with a press or a release send
        // no drag.
        data.hit = hitObject();
        data.pressed = press.pressed;
        data.pressPosition = press.pressPosition;
        Deliver<IDragHandler>(press.drag.Get(), [&](IDragHandler& h) { h.OnDrag(data); });
    }

    if (up && press.open) {
        SceneObject* hit = hitObject();
        data.hit = hit;
        data.pressed = press.pressed;
        data.pressPosition = press.pressPosition;
        // The press is closed before any handler runs, and the copy keeps its targets for the two
        // deliveries.
        const Press ended = press;
        press = Press{};
        Deliver<IPointerUpHandler>(ended.pressed.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        SceneObject* clickNow = FindHandlerObject<IPointerClickHandler>(hit);
        // The handler objects are compared, not the graphics: pressing a button's label and
        // releasing over its icon still clicks the button, while releasing over another button
        // clicks neither.
        if (clickNow && ended.click && clickNow == ended.click.Get())
            Deliver<IPointerClickHandler>(clickNow, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
}

}  // namespace engine
