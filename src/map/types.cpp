#include "map/types.h"

#include "map/avatar/map_avatar.h"
#include "map/avatar/map_avatar_controller.h"
#include "map/doodads/map_power_up_doodad.h"
#include "map/ftue/first_time_user_experience.h"
#include "map/popups/map_popup_manager.h"
#include "map/sidebuttons/side_buttons_area.h"
#include "map/sidebuttons/side_map_buttons_system.h"

namespace tobrin::map {

void RegisterMapTypes(TypeRegistry& types) {
  types.Add<FirstTimeUserExperienceManager>();
  types.Add<PopupLocation, PopupType, PopupConfigData, PopupConfig, MapPopupManager>();
  types.Add<MapAvatar, ExtraAvatar, MapAvatarController, PlayerAvatarMapLocation>();
  types.Add<FeatureType, MapPowerUpDoodad::UnlockType, MapPowerUpDoodad>();
  types.Add<SideMapButton::AreaSide, SideMapButton, SideButtonsArea, SideCloudController,
            SideMapButtons::SideMapButtonControllerProviderRegistry, SideMapButtons::SideButtonsAreaLifecycleHandler>();
}

}  // namespace tobrin::map
