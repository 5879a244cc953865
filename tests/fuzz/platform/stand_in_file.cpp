// Reads any text as a stand-in's file of the data folder (stand-ins/NAME.json), as the player may have edited it, and
// plays the calls that the game makes of that stand-in at a start, so that what it read is used. The first byte picks
// the stand-in. Nothing may be thrown, and nothing may be reported as an exception.

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "base/diagnostics.h"
#include "base/files.h"
#include "engine/net/web_request.h"
#include "engine/net/web_transport.h"
#include "engine/scene/scene.h"
#include "fuzz/fails_on_exceptions.h"
#include "platform/security/secure_key_store.h"
#include "sdk/activity/desktop_activity.h"
#include "sdk/ads/desktop_ads.h"
#include "sdk/apple/desktop_apple_signin.h"
#include "sdk/attribution/desktop_attribution.h"
#include "sdk/billing/desktop_billing.h"
#include "sdk/crashes/desktop_crashes.h"
#include "sdk/deeplinks/desktop_deep_links.h"
#include "sdk/notifications/desktop_notifications.h"
#include "sdk/push/desktop_push.h"
#include "sdk/social/desktop_social_network.h"

namespace tobrin {
namespace {

namespace fs = std::filesystem;

// A data folder of this process's own, in memory where there is room for it: the stand-ins wait for the disk at each
// save, which would make each input last a tenth of a second.
const fs::path& Folder() {
  static const auto folder = [] {
    std::error_code error;
    const fs::path memory = "/dev/shm";
    const fs::path parent = fs::is_directory(memory, error) ? memory : fs::temp_directory_path();
    return parent / ("tobrin-fuzz-stand-in-file-" + std::to_string(::getpid()));
  }();
  return folder;
}
constexpr std::string_view kNoHost = "https://127.0.0.2";

// The stand-ins' requests find no network.
class Offline final : public engine::IWebTransport {
 public:
  class Transfer final : public engine::IWebTransfer {
   public:
    std::optional<engine::IncomingResponse> Poll() override {
      return engine::IncomingResponse{.networkError = "Couldn't connect to server"};
    }
  };
  std::unique_ptr<engine::IWebTransfer> Start(const engine::OutgoingRequest&) override {
    return std::make_unique<Transfer>();
  }
  engine::NetworkReachability Reachability() const override { return engine::NetworkReachability::NotReachable; }
};

void StepFrames(int count) {
  for (int frame = 0; frame < count; ++frame) {
    engine::Network::Pump();
    Scene::Current().Step();
  }
}

void Billing() {
  const auto billing = std::make_shared<sdk::DesktopBilling>(Folder());
  billing->ListProducts(
      {{.productId = "coins", .price = "0.99", .priceCurrencyCode = "EUR", .formattedPrice = "0,99 €"},
       {.productId = "vip", .price = "4.99", .formattedPrice = "4,99 €", .type = "subs"}});
  billing->Init("key");
  billing->Owned();
  billing->Charges();
  billing->Renews();
  billing->QueryInventory({"coins", "vip"});
  billing->ConsumeProduct("coins");
  StepFrames(2);
}

void Apple() {
  const auto apple = std::make_shared<sdk::DesktopAppleSignIn>(Folder(), [] { return std::string("xy"); });
  apple->IsPlatformSupported();
  apple->Answer();
  apple->Authorized();
  for (const std::string& user : apple->Authorized()) {
    apple->GetCredentialState(user, [](sdk::AppleCredentialState) {}, [](const sdk::AppleError&) {});
  }
  apple->GetCredentialState("000123.stand-in", [](sdk::AppleCredentialState) {}, [](const sdk::AppleError&) {});
  apple->Update();
  StepFrames(2);
}

void Social() {
  const auto social = std::make_shared<sdk::DesktopSocialNetwork>(Folder(), [] { return std::string(kNoHost); });
  social->Init([] {});
  social->Answer();
  social->CurrentAccessToken();
  StepFrames(2);
}

void Push() {
  const auto push = std::make_shared<sdk::DesktopPush>(Folder(), std::string(kNoHost));
  push->Initialize("app");
  push->GetPermission();
  push->GetSubscriptionState();
  push->GetTags([](const std::map<std::string, std::string>&) {});
  push->SendTags({{"level", "12"}});
  StepFrames(2);
}

void Notifications() {
  const auto notifications = std::make_shared<sdk::DesktopNotifications>(Folder());
  notifications->Scheduled();
  notifications->ShowDue();
  notifications->CancelNotification(1);
  notifications->SendNotification({.title = "Lives", .text = "Full", .fireTime = DateTime::UtcNow()}, "lives");
  notifications->CancelAllNotifications();
}

void Activity() {
  const auto activity = std::make_shared<sdk::DesktopActivity>(Folder(), "fuzz");
  activity->Storage();
  activity->Display();
  activity->Memory();
  activity->SystemSetting("auto_time");
  activity->IsPackageInstalled("com.quorvelgames.other");
  activity->CheckSelfPermission("android.permission.POST_NOTIFICATIONS");
  activity->ShouldShowRequestPermissionRationale("android.permission.POST_NOTIFICATIONS");
  StepFrames(1);
}

void Attribution() {
  const auto attribution = std::make_shared<sdk::DesktopAttribution>(Folder());
  attribution->Initialize("key", "secret");
  attribution->AdvertisingId();
  attribution->SetGlobalProperty("level", "12", false);
  attribution->Event("levelWon", {{"level", 12}});
  StepFrames(2);
}

void Ads() {
  const auto ads = std::make_shared<sdk::DesktopAds>(Folder());
  ads->Initialize([] {});
  ads->GetMode();
  ads->AdsShown();
  ads->CreateAd(sdk::NetworkAdKind::Rewarded, "unit");
  StepFrames(2);
}

void DeepLinks() {
  const auto links = std::make_shared<sdk::DesktopDeepLinks>(Folder());
  try {
    if (links->HasDeepLink()) links->GetDeepLinkUrl();
    links->Consume();
  } catch (const InvalidOperationError&) {
    // A plugin told to fail throws, as a broken one does on a phone; the game's deep links expect it.
  }
}

// The crash reporter takes the fatal signals and gives them up again, which libFuzzer needs to keep what it found.
class FuzzersSignalsKept {
 public:
  FuzzersSignalsKept() {
    for (size_t i = 0; i < kFatalSignals.size(); ++i) sigaction(kFatalSignals[i], nullptr, &fuzzers[i]);
  }
  ~FuzzersSignalsKept() {
    for (size_t i = 0; i < kFatalSignals.size(); ++i) sigaction(kFatalSignals[i], &fuzzers[i], nullptr);
  }
  FuzzersSignalsKept(const FuzzersSignalsKept&) = delete;
  FuzzersSignalsKept& operator=(const FuzzersSignalsKept&) = delete;

 private:
  static constexpr std::array kFatalSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
  std::array<struct sigaction, kFatalSignals.size()> fuzzers{};
};

void Crashes() {
  const FuzzersSignalsKept kept;
  const auto crashes = std::make_shared<sdk::DesktopCrashes>(Folder());
  crashes->DidCrashInLastSession();
  crashes->GetInstallId();
  crashes->GetPreferencesAsJson();
}

void KeyStore() { std::make_shared<platform::StandInKeyStore>(Folder())->GetOrCreateKey("account"); }

struct StandIn {
  const char* file;
  void (*play)();
};

}  // namespace
}  // namespace tobrin

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tobrin::SetPrintedSeverity(std::nullopt);
  tobrin::engine::Network::SetTransport(std::make_shared<tobrin::Offline>());
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(tobrin::Folder(), ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tobrin;
  FailOnExceptions();
  // New stand-ins go at the end, so that a seed keeps its stand-in.
  constexpr std::array kStandIns{StandIn{"billing", Billing},
                                 StandIn{"apple", Apple},
                                 StandIn{"social", Social},
                                 StandIn{"push", Push},
                                 StandIn{"notifications", Notifications},
                                 StandIn{"activity", Activity},
                                 StandIn{"attribution", Attribution},
                                 StandIn{"ads", Ads},
                                 StandIn{"deep-links", DeepLinks},
                                 StandIn{"crashes", Crashes},
                                 StandIn{"keystore", KeyStore}};
  if (size == 0) return 0;
  const StandIn& standIn = kStandIns[data[0] % kStandIns.size()];
  // Each input meets a data folder with that one file, as it was edited.
  fs::remove_all(Folder());
  fs::create_directories(Folder() / "stand-ins");
  WriteFile(Folder() / "stand-ins" / fmt::format("{}.json", standIn.file),
            std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  standIn.play();
  return 0;
}
