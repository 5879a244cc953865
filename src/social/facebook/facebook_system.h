/*
 * Bundles the services that the Facebook module offers to the rest of the game with the builder
 * that makes them.
 */
#pragma once

#include <memory>

#include "boot/composition/system_builder.h"
#include "social/facebook/facebook_requests.h"

namespace tobrin::social {

struct FacebookSystem {
  std::shared_ptr<IFacebookEvents> facebookEvents;
  std::shared_ptr<IFacebookSDK> facebookSdk;
  std::shared_ptr<IFacebookRequestFactory> requestFactory;
  std::shared_ptr<IFacebookWebRequestFactory> webRequestFactory;
  // Keeps alive the helpers that the services above use by reference only.
  Owned parts;
};

// The SDK starts initialising as the module is built.
struct FacebookSystemBuilder : ISystemBuilder {
  static FacebookSystem Build(cloud::IQuorvelRequest& quorvelRequest,
                              analytics::AppTracking::AdvertisementIdAccess::ITrackingStatus& trackingStatus);
};

}  // namespace tobrin::social
