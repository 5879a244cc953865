/*
 * Declares what the synchronization of external accounts hands out, a shared registry and a shared
 * repository, and the builder whose static Build returns the two together, given the game's own
 * analytics and the external analytics by reference.
 */
#pragma once

#include <memory>
#include <vector>

#include "accounts/external/external_account.h"
#include "analytics/attribution/external_analytics.h"
#include "boot/composition/system_builder.h"
#include "platform/analytics/analytics.h"

namespace tobrin::accounts {

struct ExternalAccountsSynchronizationSystem {
  std::shared_ptr<IExternalAccountRegistry> externalAccountRegistry;
  std::shared_ptr<IExternalAccountRepository> externalAccountRepository;
};

struct ExternalAccountsSynchronizationSystemBuilder : ISystemBuilder {
  static ExternalAccountsSynchronizationSystem Build(IAnalytics& analytics,
                                                     analytics::IExternalAnalytics& externalAnalytics);
};

}  // namespace tobrin::accounts
