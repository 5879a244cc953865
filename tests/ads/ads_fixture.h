#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/configuration/ad_configuration.h"
#include "ads/rewarded/rewarded_video_presenter.h"
#include "analytics/attribution/mobile_measurement_partner.h"
#include "fixtures/platform/fakes.h"
#include "platform/time/install_time.h"

namespace tobrin::ads {

// The human number is one above the index, so index 0 is level 1. Tests set `index` and both
// answers follow.
struct TestProgression : platform::IPlayerState {
  int FarthestUnlockedLevelIndex() const override { return index; }
  int FarthestUnlockedLevelHumanNumber() const override { return index + 1; }
  bool IsPayingUser() const override { return false; }
  bool IsVIP() const override { return false; }
  int Lives() const override { return 5; }
  int index = 0;
};

struct TestAttribution : analytics::MobileMeasurementPartner::IPersistableAttributionCache {
  const analytics::MobileMeasurementPartner::PersistableAttribution& GetAttribution() const override { return value; }
  // The value is stored before the event is raised, so a listener that reads the attribution back
  // sees the new one. Writing to `value` directly raises nothing.
  void SetAttribution(const analytics::MobileMeasurementPartner::PersistableAttribution& attribution) override {
    value = attribution;
    AttributionChanged.Raise();
  }
  analytics::MobileMeasurementPartner::PersistableAttribution value;
};

// One field drives both answers: without a country there is also no valid cloud device.
struct TestAccount : accounts::IAccount {
  bool HasValidCloudDevice() const override { return country.has_value(); }
  std::optional<std::string> CloudDeviceCountryCode() const override { return country; }
  std::optional<std::string> country;
};

struct TestInstallTime : platform::IInstallTime {
  int GetSecondsSinceFirstInstall() const override { return seconds; }
  // About eleven and a half days, so a player counts as installed for some time unless a test says
  // otherwise.
  int seconds = 1'000'000;
};

struct TestMusic : IMusicControlProvider {
  void PauseMusic() override { paused = true; }
  void ResumeMusic() override { paused = false; }
  bool paused = false;
};

// The defaults hold nothing back: active, no cool-down and level 0. A test names only the limit it
// is about.
inline RewardedVideoContextConfiguration Rule(std::string context, int coolDown = 0, int level = 0,
                                              bool active = true) {
  return {.RewardedVideoContext = std::move(context),
          .IsActive = active,
          .CoolDownInSeconds = coolDown,
          .LevelRequired = level};
}

// Countries and channels are left untouched, so such an entry serves as a default. As a custom
// entry it needs one of them to match anybody.
inline AdConfiguration Entry(std::string id, std::vector<RewardedVideoContextConfiguration> rules = {},
                             InterstitialConfiguration interstitials = {}) {
  AdConfiguration entry;
  entry.ID = std::move(id);
  entry.RewardedVideoConfiguration.RewardedVideoContextConfiguration = std::move(rules);
  entry.InterstitialConfiguration = interstitials;
  return entry;
}

// A configuration provider over records that the test sets.
struct AdsConfigurationFixture {
  std::shared_ptr<AdConfigurationProvider> MakeProvider() {
    // Each call makes a new provider, but all share this fixture's configuration, attribution and
    // account, so later changes to those reach every provider made here.
    return std::make_shared<AdConfigurationProvider>(configuration, ConfigGetter<AdConfigContainer>(configuration),
                                                     attribution, account);
  }

  // Declared first, so the preferences are fresh before any other member is built.
  FreshPreferences freshPreferences;  // each test starts on a new device
  FakeConfiguration configuration;
  std::shared_ptr<TestAttribution> attribution = std::make_shared<TestAttribution>();
  std::shared_ptr<TestAccount> account = std::make_shared<TestAccount>();
};

}  // namespace tobrin::ads
