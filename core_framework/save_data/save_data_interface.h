#pragma once
// SaveDataInterface: the scene component that hands the project's own
// buckets to the saved-data store at start-up. The framework's version adds
// the bucket of the toolkit's keys (BucketGameplaySubmodule), so the
// toolkit's values are kept even before a game adds anything; a game
// derives its own and appends its buckets in its fixed order (a bucket
// whose bucket key is already held is dropped, so adding the toolkit's
// again is harmless).

#include <memory>

#include "core_framework/save_data/core_buckets.h"
#include "core_framework/save_data/save_data_manager.h"
#include "engine/core/component.h"

namespace BRCore {

class SaveDataInterface : public engine::Component, public SaveDataManager::IDelegate {
public:
    void CreateProjectBuckets(SaveDataManager::BucketList& buckets) override {
        buckets.push_back(std::make_unique<BucketGameplaySubmodule>());
    }
};

}  // namespace BRCore
