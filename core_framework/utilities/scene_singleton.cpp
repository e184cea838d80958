/*
 * Ties the quitting flag to the engine's quit event for as long as the registry lives.
 */
#include "core_framework/utilities/scene_singleton.h"

namespace BRCore::detail {

SceneSingletonRegistry::SceneSingletonRegistry(engine::Engine& engine) : m_engine(engine) {
    // The handler shares ownership of the flag and does not capture the registry.
    m_quitToken = engine.applicationQuit.Add([quitting = m_quitting] { quitting->quitting = true; });
}

SceneSingletonRegistry::~SceneSingletonRegistry() { m_engine.applicationQuit.Remove(m_quitToken); }

}  // namespace BRCore::detail
