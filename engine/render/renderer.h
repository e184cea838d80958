#pragma once
// Renderer is the base of the components that draw an object in the world
// (meshes, sprites). It is enabled or not like any component and draws with
// one material.
//
// The material is shared or the renderer's own:
//   GetSharedMaterial()  the material it draws with, as it is, possibly
//                        shared with other renderers (changing it changes
//                        them all); null when it has none
//   GetMaterial()        the renderer's own material: the first call copies
//                        a shared one (or makes a white one when there is
//                        none) and draws with the copy from then on, so
//                        changes reach this renderer only
// A colour tween "on a renderer" therefore changes that renderer alone; a
// tween on a material changes everyone who shares it.
//
// Bounds are the drawn shape's box in world space, from the renderer's
// local box and its object's transform.

#include <memory>
#include <string_view>

#include "engine/core/component.h"
#include "engine/math/bounds.h"
#include "engine/render/material.h"

namespace engine {

class Renderer : public Component {
public:
    const std::shared_ptr<Material>& GetSharedMaterial() const { return m_material; }
    // Draws with `material` as given (shared); a later GetMaterial copies it again.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // Never null.
    const std::shared_ptr<Material>& GetMaterial();
    // Draws with `material` as the renderer's own (no copy is made).
    void SetMaterial(std::shared_ptr<Material> material);
    // True once the material is the renderer's own.
    bool HasOwnMaterial() const { return m_ownMaterial && m_material; }

    // The drawn shape's box in the object's space.
    virtual Bounds LocalBounds() const = 0;
    // LocalBounds through the object's transform: the box around its eight
    // corners in world space.
    Bounds WorldBounds() const;

    void Reflect(Fields& fields) override;

protected:
    Renderer() = default;
    // Clip curves "material.colour.r|g|b|a": a channel of the renderer's own
    // material (copied from a shared one on the first write, so a clip on
    // one machine does not tint every machine that shares the material).
    // Answers whether the name was one of these.
    bool SetMaterialProperty(std::string_view property, float value);

private:
    std::shared_ptr<Material> m_material;
    bool m_ownMaterial = false;
};

}  // namespace engine
