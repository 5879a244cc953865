// Reads any text as the two things from outside that the live-ops layer acts on: the schedule's answer, each of whose
// records is read as the framework reads it (its data, whether it is local, the analytics that tell of it), and a link
// that opens the game, as a gift link is. Nothing may be thrown. Start from a copy of tests/fuzz/liveops/records/.

#include <cstdlib>

#include "analytics/deeplinks/deep_links.h"
#include "base/diagnostics.h"
#include "cloud/api/remote_content.h"
#include "cloud/request/cloud_response.h"
#include "liveops/analytics/feature_analytics.h"
#include "liveops/cloud/features_cloud.h"

namespace tobrin::liveops {
namespace {

void ReadSchedule(const std::string& text) {
  const cloud::CloudResponse<cloud::ScheduledFeaturesGetResult> response(
      cloud::UntypedCloudResponse::Parse(text, TypeOf<cloud::ScheduledFeaturesGetResult>()));
  if (!response.WasSuccessful()) return;
  const auto& result = *response.GetResult();
  for (const auto* list : {&result.Available, &result.Upcoming, &result.Unavailable, &result.Unsupported}) {
    for (const FeaturePtr& data : FeaturesCloud::ConvertFromDtosToFeatureData(*list)) {
      (void)data->IsLocal();
      const FeatureEventBase event(*data);
      (void)event.IsLocal;
    }
  }
}

void ReadLink(std::string text) {
  const analytics::DeepLinking::DeepLink link(std::move(text));
  if (!link.IsValid() && !link.GetDomain().empty()) std::abort();
  for (const std::string& segment : link.GetPath()) {
    if (segment.empty()) std::abort();
  }
  (void)link.GetParameters().size();
}

}  // namespace
}  // namespace tobrin::liveops

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tobrin::SetPrintedSeverity(std::nullopt);
  const std::string text(reinterpret_cast<const char*>(data), size);
  tobrin::liveops::ReadSchedule(text);
  tobrin::liveops::ReadLink(text);
  return 0;
}
