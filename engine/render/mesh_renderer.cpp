/*
 * Adds the mesh path and local bounds to the fields the base class reflects.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/content/fields.h"

namespace engine {

void MeshRenderer::Reflect(Fields& f) {
    Renderer::Reflect(f);
    f("m_mesh", m_mesh);
    f("m_boundsCentre", m_boundsCentre);
    f("m_boundsSize", m_boundsSize);
}

}  // namespace engine
