/*
 * Declares the builder of the external account system and the two handles it returns.
 */
#pragma once

#include <memory>
#include <vector>

#include "analytics/attribution/external_analytics.h"
#include "boot/composition/system_builder.h"
#include "cloud/external/external_account.h"
#include "platform/analytics/analytics.h"

namespace tobrin::cloud {

// One object behind two interfaces: one to add providers, one to use them.
struct ExternalAccountsSynchronizationSystem {
  std::shared_ptr<IExternalAccountRegistry> externalAccountRegistry;
  std::shared_ptr<IExternalAccountRepository> externalAccountRepository;
};

// Both analytics services are kept by reference and must outlive the result.
struct ExternalAccountsSynchronizationSystemBuilder : ISystemBuilder {
  static ExternalAccountsSynchronizationSystem Build(IAnalytics& analytics,
                                                     analytics::IExternalAnalytics& externalAnalytics);
};

}  // namespace tobrin::cloud
