#pragma once
// ObjectCustomisationController: sits on a customisable model. When it comes
// alive it finds every ObjectCustomisationItem below it (hidden ones too),
// groups them by item id and configures them, so the model wears what the
// saved lists say; when it is destroyed the parts stop listening.

#include <map>
#include <string>
#include <vector>

#include "core_framework/utilities/base_behaviour.h"
#include "engine/core/object.h"

namespace BRGameplay {

class ObjectCustomisationItem;

class ObjectCustomisationController : public BRCore::BaseBehaviour {
public:
    void OnCreated() override;
    void OnDestroyed() override;

    // The parts showing one item id.
    std::vector<ObjectCustomisationItem*> PartsOf(const std::string& clientID) const;

private:
    std::vector<engine::Ref<ObjectCustomisationItem>> m_cosmetics;
    std::map<std::string, std::vector<engine::Ref<ObjectCustomisationItem>>> m_sortedCosmetics;
};

}  // namespace BRGameplay
