/*
 * Copies the latest unlocked level and the configuration version onto an event, reading both anew
 * at each Decorate call.
 */
#include "playerdata/settings/basic_event_decorator.h"

#include "playerdata/settings/common_settings.h"

namespace tobrin::playerdata {

void BasicEventDecorator::Decorate(BasicEvent& eventObject) {
  eventObject.SetUserLevel(userSettings.GetSettings<PublicUserSettings>()->LatestUnlockedLevel);
  eventObject.SetConfigVersion(configurationManager.GetVersion());
}

}  // namespace tobrin::playerdata
