/*
 * Holds plain pointers to the joined cameras and finds the winner by a linear scan. A camera's
 * m_rig records whether it has joined, so a second Register or Unregister changes nothing.
 */
#include "engine/render/camera_rig.h"

#include <algorithm>

#include "engine/render/virtual_camera.h"

namespace engine {

void CameraRig::Register(VirtualCamera& camera) {
    if (camera.m_rig == this) return;
    camera.m_rig = this;
    // A new stamp on joining makes a newcomer win a tie with cameras of equal priority stamped
    // before it.
    camera.m_priorityStamp = NextStamp();
    m_cameras.push_back(&camera);
}

void CameraRig::Unregister(VirtualCamera& camera) {
    if (camera.m_rig != this) return;
    camera.m_rig = nullptr;
    m_cameras.erase(std::remove(m_cameras.begin(), m_cameras.end(), &camera), m_cameras.end());
}

VirtualCamera* CameraRig::Best() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : m_cameras) {
        if (!best || c->m_priority > best->m_priority ||
            (c->m_priority == best->m_priority && c->m_priorityStamp > best->m_priorityStamp))
            best = c;
    }
    return best;
}

}  // namespace engine
