#pragma once
// Pointer notifications the event system delivers to UI components. A
// component receives one by implementing the matching interface:
//   down   on the topmost element under a finger that went down, or the
//          nearest parent that handles downs
//   up     on the element that took the down, wherever the finger lifts
//   click  on the nearest element handling clicks, when the finger lifts
//          over the same element it went down on
//   drag   on the element that took the down, each frame the finger moves
// Every handler of that kind on the receiving object is called.

#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace engine {

class SceneObject;

struct PointerEventData {
    int pointerId = 0;        // finger index
    Vector2 position;         // screen pixels
    Vector2 delta;            // movement since the previous frame
    Vector2 pressPosition;    // where the finger went down
    Ref<SceneObject> hit;     // topmost element under the pointer now (may be empty)
    Ref<SceneObject> pressed; // element that took the down
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};

}  // namespace engine
