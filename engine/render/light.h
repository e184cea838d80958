#pragma once
// Light: the scene's one directional light, shining along its Transform's
// forward, with the ambient light that fills the shade. The first enabled
// Light found lights the scene; without one the renderer uses the same
// defaults (a warm light from the upper left, a cool blue ambient) from a
// fixed direction. With shadows on, lit meshes cast and receive shadows
// from it (a shadow map with a soft, filtered edge).

#include "engine/core/component.h"
#include "engine/math/colour.h"

namespace engine {

class Light : public Component {
public:
    const Colour& GetColour() const { return m_colour; }
    void SetColour(const Colour& c) { m_colour = c; }
    float Intensity() const { return m_intensity; }
    void SetIntensity(float i) { m_intensity = i; }
    const Colour& AmbientColour() const { return m_ambientColour; }
    void SetAmbientColour(const Colour& c) { m_ambientColour = c; }
    float AmbientIntensity() const { return m_ambientIntensity; }
    void SetAmbientIntensity(float i) { m_ambientIntensity = i; }
    bool Shadows() const { return m_shadows; }
    void SetShadows(bool on) { m_shadows = on; }
    // How dark a full shadow is: 0 none, 1 only ambient left.
    float ShadowStrength() const { return m_shadowStrength; }
    void SetShadowStrength(float s) { m_shadowStrength = s; }

    void Reflect(Fields& fields) override;

private:
    Colour m_colour{1.0f, 0.957f, 0.878f, 1.0f};         // #FFF4E0
    float m_intensity = 1.0f;
    Colour m_ambientColour{0.616f, 0.706f, 0.8f, 1.0f};  // #9DB4CC
    float m_ambientIntensity = 0.45f;
    bool m_shadows = true;
    float m_shadowStrength = 0.75f;
};

}  // namespace engine
