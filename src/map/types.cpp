/*
 * Enters the map's types into the registry it is given, first through the register functions of
 * the dots, streaming, views, gifts and features, then directly, grouped by area.
 */
#include "map/types.h"

#include "map/avatar/map_avatar.h"
#include "map/avatar/map_avatar_controller.h"
#include "map/buttons/map_view_buttons.h"
#include "map/crosspromotion/interstitial_side_button.h"
#include "map/doodads/map_power_up_doodad.h"
#include "map/dots/map_dot.h"
#include "map/effects/map_effects.h"
#include "map/effects/map_tutorial_message.h"
#include "map/features/types.h"
#include "map/ftue/first_time_user_experience.h"
#include "map/gift/types.h"
#include "map/popups/hard_levels_popups.h"
#include "map/popups/live_version_update_manager.h"
#include "map/popups/map_popup_manager.h"
#include "map/popups/player_consent_popup.h"
#include "map/sidebuttons/presents_button.h"
#include "map/sidebuttons/side_buttons_area.h"
#include "map/sidebuttons/side_map_buttons_system.h"
#include "map/streaming/types.h"
#include "map/views/map_view.h"

namespace tobrin::map {

// A new type belongs in the group of its area, or in that area's own function where it has one.
void RegisterMapTypes(TypeRegistry& types) {
  RegisterDotTypes(types);
  RegisterStreamingTypes(types);
  // Adds MapViewBase, MapView and FeatureMapView, so the views themselves are not listed below.
  RegisterViewTypes(types);
  RegisterGiftTypes(types);
  RegisterFeatureTypes(types);
  types.Add<FirstTimeUserExperienceManager, PresentsButton>();
  types.Add<SideButtonsAreaForCrossPromotion::InterstitialSideMapButton>();
  types.Add<PopupLocation, PopupType, PopupConfigData, PopupConfig, MapPopupManager, PlayerConsentPopup,
            LiveVersionUpdateManager>();
  types.Add<MainMapHardLevelsCompletedPopup, MainMapHardLevelsExpiredPopup, MainMapHardLevelsReachedPopup,
            MainMapHardLevelsReminderPopup>();
  types.Add<MapAvatar, ExtraAvatar, MapAvatarController, PlayerAvatarMapLocation>();
  types.Add<FlashAtCurrentLevel, MapGlow, ProgressView, MapViewButtons, MapButtonView, MapTutorialStep,
            MapTutorialMessage>();
  // A nested type stands ahead of the class that holds it, here UnlockType before
  // MapPowerUpDoodad, and likewise AreaSide before SideMapButton.
  types.Add<FeatureType, MapPowerUpDoodad::UnlockType, MapPowerUpDoodad>();
  types.Add<SideMapButton::AreaSide, SideMapButton, SideButtonsArea, SideCloudController,
            SideMapButtons::SideMapButtonControllerProviderRegistry, SideMapButtons::SideButtonsAreaLifecycleHandler>();
}

}  // namespace tobrin::map
