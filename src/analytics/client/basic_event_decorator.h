#pragma once

#include "platform/analytics/analytics.h"
#include "platform/configuration/configuration_manager.h"

namespace tobrin::analytics {

// The player's level and the configuration's version, on every event that derives from BasicEvent.
class BasicEventDecorator final : public EventDecorator<BasicEvent> {
 public:
  explicit BasicEventDecorator(const IConfigurationManager& configurationManager)
      : configurationManager(configurationManager) {}
  void Decorate(BasicEvent& eventObject) override;

 private:
  const IConfigurationManager& configurationManager;
};

}  // namespace tobrin::analytics
