/*
 * Reports the tracking-permission step as completed at once, using neither of its arguments.
 */
#include "player_services/idfa/br_idfa_manager.h"

#include "core_framework/events/core_events.h"

namespace BRCore::IDFA {

void BRIDFAManager::Initialise(BRCore::ICoreUI*, BRCore::IDeviceSettings*) { BRCore::CoreEvents::SendOnIDFACompleted(); }

}  // namespace BRCore::IDFA
