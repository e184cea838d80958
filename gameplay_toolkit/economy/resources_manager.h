#pragma once
// ResourcesManager: further named 64-bit counters, each kept in the
// engine's preference store (not in a bucket) under "Resource_" + id as
// decimal text; the store writes them on its own schedule. An id is
// registered once, before any other use. Every change raises the static
// ResourceValueChanged (id, new value). Purchase refuses a cost above the
// counter and then changes nothing. No analytics.

#include <cstdint>
#include <map>
#include <string>

#include "core_framework/utilities/scene_singleton.h"
#include "engine/core/event.h"

namespace BRGameplay {

class ResourcesManager : public BRCore::SceneSingleton<ResourcesManager> {
public:
    using StringLongDelegate = engine::Event<const std::string&, int64_t>;
    static constexpr const char* PREFS_RESOURCE = "Resource_";

    static inline StringLongDelegate ResourceValueChanged;

    void Init() override {}

    void RegisterResource(const std::string& resourceId);
    int64_t GetResource(const std::string& resourceId) const;
    void Add(const std::string& resourceId, int64_t value);
    void OverrideValue(const std::string& resourceId, int64_t newValue);
    bool Purchase(const std::string& resourceId, int64_t cost);
    bool CanAfford(const std::string& resourceId, int64_t cost) const { return GetResource(resourceId) >= cost; }

private:
    void Store(const std::string& resourceId, int64_t value);

    std::map<std::string, int64_t> m_resourcesValues;
};

}  // namespace BRGameplay
