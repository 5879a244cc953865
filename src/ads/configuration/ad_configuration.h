#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/account/account.h"
#include "analytics/attribution/mobile_measurement_partner.h"
#include "base/object.h"
#include "base/type.h"
#include "platform/configuration/configuration_manager.h"

// Which ad rules apply to this player, and the places in the game where ads are offered.
namespace tobrin::ads {

// Where an ad is offered. It keys the rewarded-video rules, their cool-downs and the ad analytics.
class AdGroupContext {
 public:
  static constexpr std::string_view POPUP = "Popup";
  static constexpr std::string_view MAIN_MAP_BUTTON = "MainMapButton";
  static constexpr std::string_view QUORVEL_HUB = "QuorvelHub";
  static constexpr std::string_view OUT_OF_LIVES = "OutOfLives";
  static constexpr std::string_view SHOP_VIEW = "Shop";
  static constexpr std::string_view LEVEL_OBJECTIVE = "LevelObjective";
  static constexpr std::string_view OUT_OF_MOVES = "OutOfMoves";
  static constexpr std::string_view DEBUG = "Debug";

  static std::vector<std::string> GetIdentifiers();

  AdGroupContext() = default;
  AdGroupContext(std::string_view text) : value(text) {}
  AdGroupContext(std::string text) : value(std::move(text)) {}
  AdGroupContext(const char* text) : value(text) {}

  operator const std::string&() const { return value; }
  const std::string& ToString() const { return value; }
  bool operator==(const AdGroupContext&) const = default;

  std::string value;
};

struct AcquisitionChannel {
  static void Describe(TypeBuilder<AcquisitionChannel>& type);
  std::optional<std::string> ID, Network, Campaign, AdGroup, Creative, Label;
};

struct CountryCodeContainer {
  static void Describe(TypeBuilder<CountryCodeContainer>& type);
  std::optional<std::vector<std::string>> CountryCodes;
};

struct InterstitialConfiguration {
  static void Describe(TypeBuilder<InterstitialConfiguration>& type);
  int LevelRequiredForInterstitials = 0;
  int MinimumSecondsBetweenInterstitials = 0;
  int MinimumSecondsBeforeFirstAd = 0;
};

struct RewardedVideoContextConfiguration {
  static void Describe(TypeBuilder<RewardedVideoContextConfiguration>& type);
  std::string RewardedVideoContext;
  bool IsActive = false;
  int CoolDownInSeconds = 0;
  int LevelRequired = 0;
};

struct RewardedVideoConfiguration {
  static void Describe(TypeBuilder<RewardedVideoConfiguration>& type);
  std::vector<RewardedVideoContextConfiguration> RewardedVideoContextConfiguration;
};

struct AdConfiguration {
  static void Describe(TypeBuilder<AdConfiguration>& type);
  std::string ID;
  ads::RewardedVideoConfiguration RewardedVideoConfiguration;
  ads::InterstitialConfiguration InterstitialConfiguration;
  std::optional<std::vector<AcquisitionChannel>> AcquisitionChannels;
  CountryCodeContainer Countries;
};

// The record "AdConfig".
struct AdConfigContainer {
  static void Describe(TypeBuilder<AdConfigContainer>& type);
  std::optional<AdConfiguration> Default;
  std::optional<std::vector<AdConfiguration>> Custom;
};

class IAdConfigurationProvider {
 public:
  virtual ~IAdConfigurationProvider() = default;
  // Null when the record has no "Default" and no custom entry applies: then there are no ads at all.
  virtual std::shared_ptr<const AdConfiguration> ActiveConfiguration() = 0;
  virtual std::optional<RewardedVideoContextConfiguration> GetRewardedVideoPlacementConfig(
      const AdGroupContext& adGroupContext) = 0;
};

// Picks the custom entry that matches the player's attribution or country, else the record's "Default". It chooses
// again when the attribution or the configuration changes; an update in which no custom entry matches makes the
// current "Default" active, so new rules take effect without a restart.
class AdConfigurationProvider final : public IAdConfigurationProvider, public Object {
 public:
  AdConfigurationProvider(
      IConfigurationManager& configurationManager, ConfigGetter<AdConfigContainer> configGetter,
      std::shared_ptr<analytics::MobileMeasurementPartner::IPersistableAttributionCache> persistableAttributionCache,
      std::shared_ptr<const accounts::IAccount> account);

  std::shared_ptr<const AdConfiguration> ActiveConfiguration() override;
  std::optional<RewardedVideoContextConfiguration> GetRewardedVideoPlacementConfig(
      const AdGroupContext& adGroupContext) override;

 private:
  void SelectConfiguration();
  bool Matches(const AdConfiguration& entry,
               const analytics::MobileMeasurementPartner::PersistableAttribution& attribution) const;

  ConfigGetter<AdConfigContainer> configGetter;
  std::shared_ptr<analytics::MobileMeasurementPartner::IPersistableAttributionCache> persistableAttributionCache;
  std::shared_ptr<const accounts::IAccount> account;
  // Keeps its record alive, so it is the record of the document it was chosen from.
  std::shared_ptr<const AdConfiguration> activeConfiguration;
};

}  // namespace tobrin::ads
