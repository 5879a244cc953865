/*
 * Plays the ad network on the desktop: a saved mode decides whether ads load, fail to load or fail
 * to show, and a shown ad is a sheet on the system overlay. DesktopAds creates the ads, and each
 * ad holds on to it to read the mode and to count what was shown. Load and Show never answer
 * within the call but on the next frame, and each ad goes from loaded to shown only once.
 */
#include "sdk/ads/desktop_ads.h"

#include <array>
#include <utility>

#include <fmt/format.h>

#include "base/error.h"
#include "base/text.h"
#include "engine/overlay/system_overlay.h"
#include "engine/system/system_language.h"

namespace tobrin::sdk {
namespace {

using engine::SystemText;

// These names are both what the state stores and what ModeOf accepts. If one is renamed, a mode
// saved under the old name reads as Fill.
constexpr std::array<std::pair<std::string_view, DesktopAds::Mode>, 4> kModes{{
    {"fill", DesktopAds::Mode::Fill},
    {"noFill", DesktopAds::Mode::NoFill},
    {"failLoad", DesktopAds::Mode::FailLoad},
    {"failShow", DesktopAds::Mode::FailShow},
}};

std::string_view NameOf(DesktopAds::Mode mode) {
  for (const auto& [name, value] : kModes) {
    if (value == mode) return name;
  }
  return "fill";
}

// An ad of the platform without ads: it never loads.
class NoAd final : public NetworkAd {
 public:
  void Load() override {
    // The notice is copied here, so it has to be set before Load is called.
    RunNextFrame([failed = notices.failedToLoad] {
      if (failed) failed("No ads on this platform.");
    });
  }
  bool IsLoaded() const override { return false; }
  void Show() override {}
  void Destroy() override {}
};

// Notices go through a weak handle, so an ad that the game has dropped tells nobody.
class StandInAd final : public NetworkAd, public std::enable_shared_from_this<StandInAd> {
 public:
  StandInAd(std::shared_ptr<DesktopAds> network, NetworkAdKind kind, std::string adUnit)
      : network(std::move(network)), kind(kind), adUnit(std::move(adUnit)) {}

  void Load() override {
    // Read at the time of the call, so a change of mode before the next frame does not affect this
    // load.
    const DesktopAds::Mode mode = network->GetMode();
    Later([mode](StandInAd& ad) {
      switch (mode) {
        case DesktopAds::Mode::NoFill:
          if (ad.notices.failedToLoad) ad.notices.failedToLoad("No fill: the network has no ad to give.");
          return;
        case DesktopAds::Mode::FailLoad:
          if (ad.notices.failedToLoad) ad.notices.failedToLoad("Network error: the ad request failed.");
          return;
        // FailShow comes here too: such an ad loads normally and fails only in Show.
        default:
          ad.loaded = true;
          if (ad.notices.loaded) ad.notices.loaded();
      }
    });
  }

  bool IsLoaded() const override { return loaded && !destroyed; }

  void Show() override {
    // Covers an ad that is not loaded yet, one that was destroyed and one that was shown before.
    if (!IsLoaded() || shown) {
      Later([](StandInAd& ad) {
        if (ad.notices.failedToShow) ad.notices.failedToShow("The ad is not ready.");
      });
      return;
    }
    // Set before the mode is checked, so a failed show uses up the ad as well.
    shown = true;
    if (network->GetMode() == DesktopAds::Mode::FailShow) {
      Later([](StandInAd& ad) {
        if (ad.notices.failedToShow) ad.notices.failedToShow("The ad could not be shown.");
      });
      return;
    }
    // Counted at the call, one frame before the sheet opens.
    network->CountShown();
    Later([](StandInAd& ad) {
      if (ad.notices.opening) ad.notices.opening();
      ad.OpenCard();
    });
  }

  // From here on IsLoaded is false, so a later Show ends in failedToShow.
  void Destroy() override { destroyed = true; }

 private:
  void Later(std::function<void(StandInAd&)> answer) {
    // The ad must be owned by a shared_ptr, as CreateAd makes it. Otherwise the weak handle is
    // empty and no answer ever arrives.
    RunNextFrame([weak = weak_from_this(), answer = std::move(answer)] {
      if (const auto ad = weak.lock()) answer(*ad);
    });
  }

  void OpenCard() {
    const bool rewarded = kind == NetworkAdKind::Rewarded;
    SystemOverlay::Show(Sheet{
        .title = rewarded ? SystemText("Video ad") : SystemText("Ad break"),
        .message = rewarded ? SystemText("Watch this ad to its end for your reward.")
                            : SystemText("A short ad between two levels."),
        .buttons = rewarded ? std::vector<std::string>{SystemText("Close"), SystemText("Watch to the end")}
                            : std::vector<std::string>{SystemText("Close")},
        .standInNote =
            Format(SystemText("Stand-in for the ad network (ad unit {0}). No ad is loaded or shown."), adUnit),
        .onAnswer =
            [weak = weak_from_this(), rewarded](std::optional<int> button) {
              const auto ad = weak.lock();
              if (!ad) return;
              // Button 1 of a rewarded ad is "Watch to the end". The reward is told at once and
              // the closing a frame later, so the game knows of the reward before the ad closes.
              // Any other answer skips the reward but still leads to closed.
              if (rewarded && button == 1 && ad->notices.earnedReward) ad->notices.earnedReward();
              ad->Later([](StandInAd& closing) {
                if (closing.notices.closed) closing.notices.closed();
              });
            },
    });
  }

  // Shared ownership keeps the network alive for as long as one of its ads exists.
  std::shared_ptr<DesktopAds> network;
  NetworkAdKind kind;
  std::string adUnit;
  bool loaded = false;
  bool shown = false;
  bool destroyed = false;
};

}  // namespace

std::shared_ptr<NetworkAd> AdsSdk::CreateAd(NetworkAdKind, std::string_view) { return std::make_shared<NoAd>(); }

std::shared_ptr<DesktopAds> DesktopAds::Install(const std::filesystem::path& dataFolder) {
  const auto plugin = std::make_shared<DesktopAds>(dataFolder);
  NativeBridge::Install<AdsSdk>(plugin);
  return plugin;
}

DesktopAds::DesktopAds(const std::filesystem::path& dataFolder) : state(dataFolder, "ads") {}

void DesktopAds::Initialize(std::function<void()> completed) {
  if (completed) RunNextFrame(std::move(completed));
}

std::shared_ptr<NetworkAd> DesktopAds::CreateAd(NetworkAdKind kind, std::string_view adUnit) {
  // shared_from_this throws unless a shared_ptr owns the plugin, as it does after Install.
  return std::make_shared<StandInAd>(std::static_pointer_cast<DesktopAds>(shared_from_this()), kind,
                                     std::string(adUnit));
}

DesktopAds::Mode DesktopAds::GetMode() const {
  const std::optional<std::string> name = state.values["mode"].TryString();
  for (const auto& [text, mode] : kModes) {
    if (name == text) return mode;
  }
  // A missing or unknown name in the saved state falls back to Fill, whereas ModeOf throws for a
  // name it does not know.
  return Mode::Fill;
}

void DesktopAds::SetMode(Mode mode) {
  state.values.Set("mode", std::string(NameOf(mode)));
  state.Save();
}

DesktopAds::Mode DesktopAds::ModeOf(std::string_view name) {
  for (const auto& [text, mode] : kModes) {
    if (name == text) return mode;
  }
  throw ArgumentError(fmt::format("No ad network mode \"{}\": fill, noFill, failLoad or failShow.", name));
}

void DesktopAds::SetInstalledMode(std::string name) {
  const Mode mode = ModeOf(name);
  const auto installed = NativeBridge::Find<DesktopAds>();
  if (!installed) throw InvalidOperationError("The stand-in ad network is not installed.");
  installed->SetMode(mode);
}

int DesktopAds::AdsShown() const { return state.values["shown"].TryInt().value_or(0); }

// Saved with each ad, so the count carries on from one run to the next.
void DesktopAds::CountShown() {
  state.values.Set("shown", AdsShown() + 1);
  state.Save();
}

}  // namespace tobrin::sdk
