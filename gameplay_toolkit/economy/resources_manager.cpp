/*
 * Keeps named counters in a map that mirrors the preference store: registering loads a value,
 * reads use the map, and changes go through Store.
 */
#include "gameplay_toolkit/economy/resources_manager.h"

#include "gameplay_toolkit/economy/preferences_extension.h"

namespace BRGameplay {

void ResourcesManager::RegisterResource(const std::string& resourceId) {
    const int64_t value = PreferencesExtension::GetLong(PREFS_RESOURCE + resourceId, 0);
    m_resourcesValues[resourceId] = value;
    ResourceValueChanged.Send(resourceId, value);
}

int64_t ResourcesManager::GetResource(const std::string& resourceId) const {
    // An id that was neither registered nor stored reads as 0.
    auto it = m_resourcesValues.find(resourceId);
    return it == m_resourcesValues.end() ? 0 : it->second;
}

void ResourcesManager::Store(const std::string& resourceId, int64_t value) {
    PreferencesExtension::SetLong(PREFS_RESOURCE + resourceId, value);
    m_resourcesValues[resourceId] = value;
    // Sent last, so a listener that calls GetResource sees the new value.
    ResourceValueChanged.Send(resourceId, value);
}

void ResourcesManager::Add(const std::string& resourceId, int64_t value) {
    Store(resourceId, GetResource(resourceId) + value);
}

void ResourcesManager::OverrideValue(const std::string& resourceId, int64_t newValue) { Store(resourceId, newValue); }

bool ResourcesManager::Purchase(const std::string& resourceId, int64_t cost) {
    const int64_t current = GetResource(resourceId);
    // A cost equal to the balance passes: 100 - 100 leaves 0, while 101 is refused without an
    // event.
    if (current < cost) return false;
    Store(resourceId, current - cost);
    return true;
}

}  // namespace BRGameplay
