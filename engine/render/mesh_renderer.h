#pragma once
// MeshRenderer draws a mesh (a resource path; headless runs never load it)
// with its material. Its local bounds are set with the mesh, since nothing
// reads the mesh file here. Clips tint it through "material.colour.r|g|b|a"
// (its own material; see Renderer).

#include <string>

#include "engine/animation/animated_property_target.h"
#include "engine/render/renderer.h"

namespace engine {

class MeshRenderer : public Renderer, public AnimatedPropertyTarget {
public:
    const std::string& Mesh() const { return m_mesh; }
    void SetMesh(std::string path) { m_mesh = std::move(path); }
    // A unit cube around the origin unless set.
    Bounds LocalBounds() const override { return Bounds::FromCentreSize(m_boundsCentre, m_boundsSize); }
    void SetLocalBounds(const Bounds& bounds) {
        m_boundsCentre = bounds.centre;
        m_boundsSize = bounds.Size();
    }

    bool SetAnimatedProperty(std::string_view property, float value) override {
        return SetMaterialProperty(property, value);
    }

    void Reflect(Fields& fields) override;

private:
    std::string m_mesh;
    Vector3 m_boundsCentre{};
    Vector3 m_boundsSize{1, 1, 1};
};

}  // namespace engine
