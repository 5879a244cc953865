#include <filesystem>
#include <system_error>

#include "ads/crosspromotion/cross_promotion_views.h"
#include "ads/crosspromotion/games_hub.h"
#include "ads/crosspromotion/rewarded_video_views.h"
#include "boot/managers/manager_repository.h"
#include "core/files/texture_loader.h"
#include "drive/extensions.h"
#include "engine/assets/resources.h"
#include "engine/system/application.h"
#include "map/crosspromotion/cross_promotion_system.h"
#include "service/server.h"
#include "views/manager/ui_view_manager.h"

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
  // And by the ad group that each came from: "service click QuorvelHub 1".
  for (const Hashtable& row : server.service.Inspect("SELECT kind, adgroup, COUNT(*) AS n FROM crosspromo_tracking "
                                                     "GROUP BY kind, adgroup ORDER BY kind, adgroup")) {
    dump.Add(fmt::format("service {} {} {}", row["kind"].ToString(), row["adgroup"].ToString(), row["n"].ToString()));
  }
  // The game's own analytics events of cross-promotion that the collector holds: "event crossPromotionClosed 1".
  for (const Hashtable& row :
       server.service.Inspect("SELECT name, COUNT(*) AS n FROM analytics_events WHERE name LIKE 'crossPromotion%' "
                              "GROUP BY name ORDER BY name")) {
    dump.Add(fmt::format("event {} {}", row["name"].ToString(), row["n"].ToString()));
  }
}

// The gallery's ad: Crumbkin's, whose pictures are the baked ones that the ad server hands out.
class SampleAd final : public ads::CrossPromotion::ICrossPromotionAd {
 public:
  fs::path GetVideoPath() const override { return {}; }
  std::shared_ptr<engine::Texture> GetImage() override {
    return Picture(ads::CrossPromotion::IsLandscapeScreen() ? "Crumbkin_landscape.png" : "Crumbkin_portrait.png");
  }
  std::shared_ptr<engine::Texture> GetButtonImage() override { return Picture("Crumbkin_button.png"); }
  const ads::CrossPromotion::CrossPromotionVideoAdCreative* GetVideoCreative() const override { return nullptr; }
  void EnsureIsCached() override {}
  bool IsCached() const override { return true; }
  void ReportAsShown(const ads::AdGroupContext&) override {}
  void ReportAsClicked(const ads::AdGroupContext&) override {}
  void ReportAsCompletedWatching(const ads::AdGroupContext&) override {}
  void ReportAsClosed(const ads::AdGroupContext&) override {}
  bool CanShowInThisSession() const override { return true; }
  bool HasExpired() const override { return false; }
  void OpenEmbeddedStoreIfPossible(const ads::AdGroupContext&, std::function<void()> done) override { done(); }
  void SendToStoreOrLaunchGame(const ads::AdGroupContext&, std::function<void()> done) override { done(); }
  const ads::CrossPromotion::CrossPromotionAdMetaData& Data() const override { return data; }
  bool HasButtonImage() const override { return true; }

  static std::shared_ptr<engine::Texture> Picture(const std::string& file) {
    return core::TextureLoader().LoadTexture(Resources::Folder() / "CrossPromotion" / file);
  }

 private:
  ads::CrossPromotion::CrossPromotionAdMetaData data;
};

class SampleHubGame final : public ads::CrossPromotion::IHubGame {
 public:
  SampleHubGame(std::string title, std::string icon) : title(std::move(title)), icon(std::move(icon)) {}
  std::string GetGameTitle() const override { return title; }
  void SendToStoreOrLaunchGame() override {}
  fs::path GetIconPath() const override { return Resources::Folder() / "CrossPromotion" / icon; }

 private:
  std::string title;
  std::string icon;
};

}  // namespace

const std::vector<std::string>& CrossPromotionSampleNames() {
  static const std::vector<std::string> names{"CrossPromotionInterstitialView", "CrossPromotionVideoView",
                                              "CrossPromotionVideoOverlayView", "QuorvelHubView"};
  return names;
}

bool ShowCrossPromotionSample(const std::string& name) {
  using namespace ads::CrossPromotion;
  if (std::ranges::find(CrossPromotionSampleNames(), name) == CrossPromotionSampleNames().end()) return false;
  views::UIViewManager& manager = views::UIViewManager::Instance();
  static ViewFactory views;
  static views::SpinnerViewController spinner(manager);
  static views::BasicDialogViewController dialogs(manager);
  static RewardedVideoViewFactory videoViews(views, spinner, dialogs);
  static RewardedVideoControllerFactory controllers(videoViews, manager);
  // The controllers of the video views live while their views do; the last two shown are kept.
  static std::shared_ptr<IRewardedVideoViewController> shownVideos[2];
  const auto ad = std::make_shared<SampleAd>();
  if (name == "CrossPromotionInterstitialView") {
    const Ref<CrossPromotionInterstitialView> interstitial = views.CreateCrossPromotionInterstitialView();
    interstitial->Initialize(*ad);
    manager.ShowViewInstance(interstitial);
  } else if (name == "QuorvelHubView") {
    const Ref<QuorvelHubView> hub = views.CreateQuorvelHubView();
    hub->Initialize({std::make_shared<SampleHubGame>("Crumbkin", "Crumbkin_icon.png"),
                     std::make_shared<SampleHubGame>("Flapwell", "Flapwell_icon.png"),
                     std::make_shared<SampleHubGame>("Pebble Pier", "PebblePier_icon.png")},
                    nullptr, manager);
    manager.ShowViewInstance(hub);
  } else {
    // The end card once its clip has played; the overlay as it frames a clip with twelve seconds to go.
    const bool ended = name == "CrossPromotionVideoView";
    auto& controller = shownVideos[ended ? 0 : 1];
    controller = controllers.CreateViewController(ads::AdGroupContext(ads::AdGroupContext::OUT_OF_LIVES), ad);
    controller->ShowView();
    controller->SetVideoPlaying();
    if (ended) {
      controller->SetVideoEnded();
    } else {
      controller->SetTimeRemaining(12);
    }
  }
  return true;
}

// The dump key `crossPromotion`, a list of texts: each kind's campaign, whether it may show and how often it was
// watched this session; the cache's files and bytes; and, with the service up, what it delivered, the clicks and
// impressions that it counted, and the game's events of cross-promotion that it received.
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
