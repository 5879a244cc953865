#include <filesystem>
#include <system_error>

#include "boot/managers/manager_repository.h"
#include "drive/extensions.h"
#include "engine/app/application.h"
#include "map/crosspromotion/cross_promotion_system.h"
#include "service/server.h"

namespace tobrin::drive {
namespace {

namespace fs = std::filesystem;
using map::CrossPromotion::CrossPromotionState;

// "rewardedVideo campaign C", then "rewardedVideo presentable" or "rewardedVideo not presentable", and "rewardedVideo
// shown N" for this session.
void AddAd(ArrayList& dump, const std::string& kind, ads::CrossPromotion::ICrossPromotionAdRetriever& retriever,
           const ads::CrossPromotion::IAdSession& session) {
  if (const auto ad = retriever.GetPromotion()) dump.Add(kind + " campaign " + ad->Data().CampaignId);
  dump.Add(kind + (retriever.GetPresentablePromotion() ? " presentable" : " not presentable"));
  dump.Add(fmt::format("{} shown {}", kind, session.NumberOfTimesShown()));
}

// Every file below the cache's cross-promotion folders, and their bytes.
void AddCache(ArrayList& dump) {
  int64_t files = 0;
  int64_t bytes = 0;
  std::error_code error;
  const fs::path folder = Application::DataFolder() / "cache" / "CrossPromotion";
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    ++files;
    bytes += static_cast<int64_t>(it->file_size(error));
  }
  dump.Add(fmt::format("cache files {}", files));
  dump.Add(fmt::format("cache bytes {}", bytes));
}

void AddServiceCount(ArrayList& dump, std::string_view name, const std::vector<Hashtable>& rows) {
  dump.Add("service " + std::string(name) + " " + rows.front()["n"].ToString());
}

void AddServiceCounts(ArrayList& dump, service::Server& server) {
  AddServiceCount(dump, "deliveries", server.service.Inspect("SELECT COUNT(*) AS n FROM crosspromo_deliveries"));
  AddServiceCount(dump, "clicks",
                  server.service.Inspect("SELECT COUNT(*) AS n FROM crosspromo_tracking WHERE kind = 'click'"));
  AddServiceCount(dump, "impressions",
                  server.service.Inspect("SELECT COUNT(*) AS n FROM crosspromo_tracking WHERE kind = 'impression'"));
}

}  // namespace

// The dump key `crossPromotion`, a list of texts: each kind's campaign, whether it may show and how often it was
// watched this session; the cache's files and bytes; and, with the service up, what it delivered and the clicks and
// impressions that it counted.
void AddCrossPromotionDumpKey(Driver& driver, std::shared_ptr<service::Server> server) {
  driver.AddDumpKey("crossPromotion", [server]() -> JsonValue {
    const auto* state = ManagerRepository::Find<CrossPromotionState>();
    if (!state) return {};
    ArrayList dump;
    AddAd(dump, "interstitial", *state->interstitials, *state->interstitialSession);
    AddAd(dump, "rewardedVideo", *state->rewardedVideos, *state->rewardedVideoSession);
    AddCache(dump);
    if (server) AddServiceCounts(dump, *server);
    return JsonValue(dump);
  });
}

}  // namespace tobrin::drive
