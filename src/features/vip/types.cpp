/*
 * Adds the VIP club's configuration, manager, saved state, popups and views to the registry it is
 * given.
 */
#include "features/vip/types.h"

#include "base/type_builder.h"
#include "features/vip/vip_manager.h"
#include "features/vip/vip_views.h"

namespace tobrin::features {

void RegisterVipTypes(TypeRegistry& types) {
  types.Add<VipProgramConfig, VipManager, VipManager::PersistableState, VipReminderPopup, VipUnlockedPopup,
            VipProgramNotSubscriberView, VipChest, VipProgramSubscriberView>();
}

}  // namespace tobrin::features
