#pragma once
// ObjectCustomisationItem: one part of a customisable model (a hard hat, a
// paint layer). Once configured (by its ObjectCustomisationController) it
// follows the saved lists: with m_automaticallyUpdate (the default) the part
// is shown exactly while its item is in its category's equipped list, and it
// checks again after every equip. ManuallyUpdate shows or hides it directly.

#include <memory>

#include "core_framework/utilities/base_behaviour.h"
#include "engine/content/resource_ref.h"
#include "engine/core/event.h"
#include "gameplay_toolkit/customisation/object_customisation_item_data.h"

namespace BRGameplay {

class ObjectCustomisationItem : public BRCore::BaseBehaviour {
public:
    void Reflect(engine::Fields& fields) override;
    void OnDestroyed() override;

    void Config();
    void UpdateItem();
    void ManuallyUpdate(bool enable);
    void StopListening();

    std::shared_ptr<ObjectCustomisationItemData> data() const { return m_data.Get(); }
    void SetData(std::shared_ptr<ObjectCustomisationItemData> item) {
        m_data = engine::ResourceRef<ObjectCustomisationItemData>(std::move(item));
    }
    bool m_automaticallyUpdate = true;

private:
    engine::ResourceRef<ObjectCustomisationItemData> m_data;
    engine::EventToken m_equipToken{};
};

}  // namespace BRGameplay
