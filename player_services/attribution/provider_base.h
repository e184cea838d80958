#pragma once
// ProviderBase: an attribution provider the attribution manager owns.

namespace BRAttribution {

class ProviderBase {
public:
    virtual ~ProviderBase() = default;
    virtual void Initialise() = 0;
    virtual void DoOnApplicationPause(bool paused) {}
};

}  // namespace BRAttribution
