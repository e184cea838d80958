#pragma once
// SaveDataInterface: the scene component that hands the project's own
// buckets to the saved-data store at start-up. The framework's version adds
// none; a game derives its own and appends its buckets in its fixed order.

#include "core_framework/save_data/save_data_manager.h"
#include "engine/core/component.h"

namespace BRCore {

class SaveDataInterface : public engine::Component, public SaveDataManager::IDelegate {
public:
    void CreateProjectBuckets(SaveDataManager::BucketList& buckets) override {}
};

}  // namespace BRCore
