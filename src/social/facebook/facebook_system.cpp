/*
 * Builds the Facebook module from the bottom up, later services taking earlier ones by reference,
 * and hands them out as one FacebookSystem.
 */
#include "social/facebook/facebook_system.h"

namespace tobrin::social {

FacebookSystem FacebookSystemBuilder::Build(
    cloud::IQuorvelRequest& quorvelRequest,
    analytics::AppTracking::AdvertisementIdAccess::ITrackingStatus& trackingStatus) {
  auto sdk = std::make_shared<FacebookSDK>();
  sdk->Initialize(nullptr);
  auto broadcaster = std::make_shared<FacebookEventBroadcaster>();
  auto errorHandlers = std::make_shared<FacebookErrorHandlerFactory>(*broadcaster);
  auto webRequests = std::make_shared<FacebookWebRequestFactory>(quorvelRequest, *sdk, *errorHandlers);
  auto resumeHandler = std::make_shared<ActivityResumeHandler>();
  auto requests = std::make_shared<FacebookRequestFactory>(*webRequests, *sdk, *resumeHandler);
  auto tracking = std::make_shared<AdvertiserTrackingEnabler>(*sdk, trackingStatus);
  // The web request factory refers to the error handlers without owning them, so they go into
  // parts to live as long as the system.
  return {broadcaster, sdk, requests, webRequests, {errorHandlers, resumeHandler, tracking}};
}

}  // namespace tobrin::social
