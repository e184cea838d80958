#pragma once
// BaseProvider: where the analytics manager hands every logged record. A
// provider turns the record into its event table and keeps, forwards or
// delivers it; the manager catches whatever one provider throws so the
// next still gets the record.

#include "player_services/analytics/base_schema.h"

namespace BRAnalytics {

class BaseProvider {
public:
    virtual ~BaseProvider() = default;
    virtual void StartSession() {}
    virtual void FlushSession() {}
    virtual void LogEventInternal(BaseSchema& record) = 0;
    virtual void AppSuspendHasBegun(bool suspending) {}

    void LogEvent(BaseSchema& record) { LogEventInternal(record); }
};

}  // namespace BRAnalytics
