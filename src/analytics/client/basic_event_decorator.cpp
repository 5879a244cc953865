/*
 * Reads both values afresh on each call, so an event carries the level and version of that moment.
 */
#include "analytics/client/basic_event_decorator.h"

#include "playerdata/settings/common_settings.h"

namespace tobrin::analytics {

void BasicEventDecorator::Decorate(BasicEvent& eventObject) {
  eventObject.SetUserLevel(userSettings.GetSettings<playerdata::PublicUserSettings>()->LatestUnlockedLevel);
  eventObject.SetConfigVersion(configurationManager.GetVersion());
}

}  // namespace tobrin::analytics
