#pragma once

#include "platform/analytics/analytics.h"
#include "platform/configuration/configuration_manager.h"
#include "playerdata/settings/user_settings.h"

namespace tobrin::playerdata {

// The player's level and the configuration's version, on every event that derives from BasicEvent.
class BasicEventDecorator final : public EventDecorator<BasicEvent> {
 public:
  BasicEventDecorator(const IUserSettings& userSettings, const IConfigurationManager& configurationManager)
      : userSettings(userSettings), configurationManager(configurationManager) {}
  void Decorate(BasicEvent& eventObject) override;

 private:
  const IUserSettings& userSettings;
  const IConfigurationManager& configurationManager;
};

}  // namespace tobrin::playerdata
