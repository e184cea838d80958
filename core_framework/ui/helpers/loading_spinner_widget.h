#pragma once
// LoadingSpinnerWidget: a spinner shown while requests are pending. Each
// AddRequest shows it; it hides again once as many RemoveRequest calls have
// come in (extra removals never drive the count below 0).

#include <vector>

#include "core_framework/utilities/base_behaviour.h"
#include "engine/core/object.h"

namespace BRCore::UI {

class LoadingSpinnerWidget : public BRCore::BaseBehaviour {
public:
    void AddRequest();
    void RemoveRequest();
    void Clear();
    // Sets the extra objects, in order, then the spinner's own object.
    void ActivateSpinner(bool on);

    int PendingRequests() const { return m_numPendingRequests; }
    void SetTurnOnObjects(std::vector<engine::Ref<engine::SceneObject>> objects) { m_turnOnObjects = std::move(objects); }

    void OnCreated() override { ActivateSpinner(false); }
    void Reflect(engine::Fields& fields) override;

private:
    std::vector<engine::Ref<engine::SceneObject>> m_turnOnObjects;
    int m_numPendingRequests = 0;
};

}  // namespace BRCore::UI
