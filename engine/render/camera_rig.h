#pragma once
// CameraRig is the engine subsystem that knows every live VirtualCamera and
// hands out the stamps that order priority changes. Virtual cameras join
// when enabled and leave when disabled; nothing else needs to create it.

#include <cstdint>
#include <vector>

#include "engine/core/subsystem.h"

namespace engine {

class Engine;
class VirtualCamera;

class CameraRig : public Subsystem {
public:
    explicit CameraRig(Engine& engine) {}

    // The live camera with the highest priority, the latest changed among
    // equals; null when there is none.
    VirtualCamera* Best() const;
    const std::vector<VirtualCamera*>& Cameras() const { return m_cameras; }

private:
    friend class VirtualCamera;
    void Register(VirtualCamera& camera);
    void Unregister(VirtualCamera& camera);
    uint64_t NextStamp() { return ++m_lastStamp; }

    std::vector<VirtualCamera*> m_cameras;
    uint64_t m_lastStamp = 0;
};

}  // namespace engine
