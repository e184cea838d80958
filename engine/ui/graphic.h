#pragma once
// Graphic is the base of every visible UI element (images, text labels):
// a colour and whether the element catches pointers (raycast target). Its
// mesh is the coloured quad of its rectangle; headless runs build it only
// when asked (tests, a future renderer). The alpha it is drawn with is its
// colour's alpha times the alphas of the canvas groups above it.

#include <vector>

#include "engine/animation/animated_property_target.h"
#include "engine/core/component.h"
#include "engine/math/colour.h"
#include "engine/math/vector.h"

namespace engine {

class Canvas;
class RectTransform;

struct UIVertex {
    Vector2 position;  // element space, relative to the pivot
    Colour colour;
    Vector2 uv;
};

class Graphic : public Component, public AnimatedPropertyTarget {
public:
    const Colour& GetColour() const { return m_colour; }
    void SetColour(const Colour& c) {
        m_colour = c;
        SetVerticesDirty();
    }
    bool RaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool on) { m_raycastTarget = on; }

    // Colour alpha times the canvas-group alphas above.
    float EffectiveAlpha() const;

    RectTransform* GetRectTransform() const;
    Canvas* GetCanvas() const;

    // The quads to draw, in element space, four vertices each
    // (bottom-left, top-left, top-right, bottom-right).
    virtual void PopulateMesh(std::vector<UIVertex>& out) const;
    virtual void SetVerticesDirty() { m_verticesDirty = true; }
    virtual void SetMaterialDirty() { m_materialDirty = true; }
    bool VerticesDirty() const { return m_verticesDirty; }
    // A renderer calls this once it has taken the new mesh.
    void ClearDirty() { m_verticesDirty = m_materialDirty = false; }

    // Clips drive "colour.r", "colour.g", "colour.b" and "colour.a".
    bool SetAnimatedProperty(std::string_view property, float value) override;

    void OnCreated() override;
    void Reflect(Fields& fields) override;

protected:
    Colour m_colour = Colour::White();
    bool m_raycastTarget = true;
    bool m_verticesDirty = true;
    bool m_materialDirty = true;
};

}  // namespace engine
