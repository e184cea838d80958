#pragma once
// IPopupSchema: what the pop-up base needs of the analytics layer's open
// pop-up record ("player_popup"): its pop-up type and close type. The
// analytics layer, which owns the record, installs a factory for it with
// PopUpBase::SetSchemaFactory at start-up; without one pop-ups keep no
// record.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "core_framework/facades/service_modules.h"

namespace BRCore::UI {

class IPopupSchema : public BRCore::IAnalyticsEvent {
public:
    virtual void SetPopupType(const std::string& popupType) = 0;
    virtual bool HasCloseType() const = 0;
    virtual void SetCloseType(const std::string& closeType) = 0;
};

struct PopupSchemaFactory {
    std::type_index type = typeid(void);  // the record's type, as analytics keys it
    std::function<std::shared_ptr<IPopupSchema>()> make;
    explicit operator bool() const { return static_cast<bool>(make); }
};

}  // namespace BRCore::UI
