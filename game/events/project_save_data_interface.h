#pragma once
// ProjectSaveDataInterface: the game's save-data hook on the start-up
// object. It hands the store the toolkit's two buckets and the game's own,
// in that order, after the framework's.

#include <memory>

#include "core_framework/save_data/core_buckets.h"
#include "core_framework/save_data/save_data_interface.h"
#include "game/events/bucket_hybrid.h"

namespace OilField {

class ProjectSaveDataInterface : public BRCore::SaveDataInterface {
public:
    void CreateProjectBuckets(BRCore::SaveDataManager::BucketList& buckets) override {
        buckets.push_back(std::make_unique<BRCore::BucketGameplaySubmodule>());
        buckets.push_back(std::make_unique<BRCore::BucketGameplay>());
        buckets.push_back(std::make_unique<BucketHybrid>());
    }
};

}  // namespace OilField
