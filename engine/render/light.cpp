/*
 * Hands each of the light's settings to Fields under its member name, so reading and writing share
 * one list.
 */
#include "engine/render/light.h"

#include "engine/content/fields.h"

namespace engine {

void Light::Reflect(Fields& f) {
    f("m_colour", m_colour);
    f("m_intensity", m_intensity);
    f("m_ambientColour", m_ambientColour);
    f("m_ambientIntensity", m_ambientIntensity);
    f("m_shadows", m_shadows);
    f("m_shadowStrength", m_shadowStrength);
}

}  // namespace engine
