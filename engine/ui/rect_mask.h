#pragma once
// RectMask clips what the elements below it draw to its own rectangle
// (scroll views, bars that fill inside a frame). Masks nest: an element is
// drawn only inside every mask above it. Headless runs have nothing to
// clip; the mask still names the rectangle.

#include "engine/core/component.h"
#include "engine/math/rect.h"

namespace engine {

class RectMask : public Component {
public:
    // The clip rectangle in canvas space (the object's element rectangle).
    Rect CanvasClipRect() const;

    void Reflect(Fields& fields) override {}
};

}  // namespace engine
