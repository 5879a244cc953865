/*
 * Chooses the ad configuration for a player and looks up the rewarded-video rule for a place in
 * the game. Custom entries are tried against the player's attribution and country when the
 * provider is built, and again when it is told that the attribution or the configuration changed.
 * Default is the fallback, taken when rules are asked for and none have been chosen yet. The
 * Describe methods tie the members to the JSON keys of the record.
 */
#include "ads/configuration/ad_configuration.h"

#include <algorithm>

#include "base/type_builder.h"

namespace tobrin::ads {
namespace {

using analytics::MobileMeasurementPartner::PersistableAttribution;

// An empty or absent pattern matches anything; the comparison is exact.
bool FieldMatches(const std::optional<std::string>& pattern, const std::optional<std::string>& value) {
  // An absent value fails against a pattern that has text, because an empty optional never equals
  // a filled one. "Summer" does not match "summer".
  return !pattern || pattern->empty() || pattern == value;
}

// All five fields must match, and ID is not compared. A channel that names only a Network accepts
// each campaign of that network.
bool ChannelMatches(const AcquisitionChannel& channel, const PersistableAttribution& attribution) {
  return FieldMatches(channel.Network, attribution.Network) && FieldMatches(channel.Campaign, attribution.Campaign) &&
         FieldMatches(channel.AdGroup, attribution.Adgroup) && FieldMatches(channel.Creative, attribution.Creative) &&
         FieldMatches(channel.Label, attribution.ClickLabel);
}

}  // namespace

// The list is written out by hand, so a new context constant has to be added here as well.
std::vector<std::string> AdGroupContext::GetIdentifiers() {
  return {std::string(POPUP),     std::string(MAIN_MAP_BUTTON), std::string(QUORVEL_HUB),  std::string(OUT_OF_LIVES),
          std::string(SHOP_VIEW), std::string(LEVEL_OBJECTIVE), std::string(OUT_OF_MOVES), std::string(DEBUG)};
}

void AcquisitionChannel::Describe(TypeBuilder<AcquisitionChannel>& type) {
  using T = AcquisitionChannel;
  type.Json("ID", &T::ID)
      .Json("Network", &T::Network)
      .Json("Campaign", &T::Campaign)
      .Json("AdGroup", &T::AdGroup)
      .Json("Creative", &T::Creative)
      .Json("Label", &T::Label);
}

void CountryCodeContainer::Describe(TypeBuilder<CountryCodeContainer>& type) {
  type.Json("CountryCodes", &CountryCodeContainer::CountryCodes);
}

void InterstitialConfiguration::Describe(TypeBuilder<InterstitialConfiguration>& type) {
  using T = InterstitialConfiguration;
  type.Json("LevelRequiredForInterstitials", &T::LevelRequiredForInterstitials)
      .Json("MinimumSecondsBetweenInterstitials", &T::MinimumSecondsBetweenInterstitials)
      .Json("MinimumSecondsBeforeFirstAd", &T::MinimumSecondsBeforeFirstAd);
}

void RewardedVideoContextConfiguration::Describe(TypeBuilder<RewardedVideoContextConfiguration>& type) {
  using T = RewardedVideoContextConfiguration;
  type.Json("RewardedVideoContext", &T::RewardedVideoContext)
      .Json("IsActive", &T::IsActive)
      .Json("CoolDownInSeconds", &T::CoolDownInSeconds)
      .Json("LevelRequired", &T::LevelRequired);
}

void RewardedVideoConfiguration::Describe(TypeBuilder<RewardedVideoConfiguration>& type) {
  type.Json("RewardedVideoContextConfiguration", &RewardedVideoConfiguration::RewardedVideoContextConfiguration);
}

// The key "AquisitionChannels" is spelled differently from its member. The two need not agree, but
// the key has to agree with the JSON that is read.
void AdConfiguration::Describe(TypeBuilder<AdConfiguration>& type) {
  using T = AdConfiguration;
  type.Json("ID", &T::ID)
      .Json("RewardedVideoConfiguration", &T::RewardedVideoConfiguration)
      .Json("InterstitialConfiguration", &T::InterstitialConfiguration)
      .Json("AquisitionChannels", &T::AcquisitionChannels)
      .Json("Countries", &T::Countries);
}

void AdConfigContainer::Describe(TypeBuilder<AdConfigContainer>& type) {
  type.FullName("QuorvelModules.Ads.Configuration.AdConfigContainer")
      .Mark(platform::ConfigProvider{"AdConfig"})
      .Json("Default", &AdConfigContainer::Default)
      .Json("Custom", &AdConfigContainer::Custom);
}

AdConfigurationProvider::AdConfigurationProvider(
    IConfigurationManager& configurationManager, ConfigGetter<AdConfigContainer> configGetter,
    std::shared_ptr<analytics::MobileMeasurementPartner::IPersistableAttributionCache> persistableAttributionCache,
    std::shared_ptr<const accounts::IAccount> account)
    : configGetter(configGetter),
      persistableAttributionCache(std::move(persistableAttributionCache)),
      account(std::move(account)) {
  SelectConfiguration();
  // The parameter of the same name has been moved from, so this-> is needed to reach the member.
  this->persistableAttributionCache->AttributionChanged.Add(this, [this] { SelectConfiguration(); });
  configurationManager.ConfigurationUpdated.Add(this, [this] { SelectConfiguration(); });
}

// Attribution or country is enough on its own: when no channel matches, the country is still
// tried.
bool AdConfigurationProvider::Matches(const AdConfiguration& entry, const PersistableAttribution& attribution) const {
  // A channel without patterns would match even an empty attribution, so players with no
  // attribution skip this test.
  if (!attribution.IsEmpty() && entry.AcquisitionChannels &&
      std::ranges::any_of(*entry.AcquisitionChannels,
                          [&](const AcquisitionChannel& channel) { return ChannelMatches(channel, attribution); })) {
    return true;
  }
  // The country is known only through the account's cloud device. Without a valid one, or without
  // a list in the entry, the country cannot match.
  if (!account || !account->HasValidCloudDevice() || !entry.Countries.CountryCodes) return false;
  const std::optional<std::string> country = account->CloudDeviceCountryCode();
  return country && std::ranges::find(*entry.Countries.CountryCodes, *country) != entry.Countries.CountryCodes->end();
}

// Only a matching custom entry replaces the active rules: an update that matches nothing, or brings a new
// default, leaves the rules this player already has.
void AdConfigurationProvider::SelectConfiguration() {
  const std::shared_ptr<const AdConfigContainer> record = configGetter.Get();
  if (!record || !record->Custom) return;
  const PersistableAttribution& attribution = persistableAttributionCache->GetAttribution();
  // The first match wins, so the order of the entries in the record is their priority. If entries
  // 2 and 3 both match, entry 2 is taken.
  for (const AdConfiguration& entry : *record->Custom) {
    if (Matches(entry, attribution)) {
      // This pointer leads to the entry but shares ownership of the whole record, so the entry
      // stays valid after the local record pointer is gone.
      activeConfiguration = std::shared_ptr<const AdConfiguration>(record, &entry);
      return;
    }
  }
}

// Gives null while there is neither a chosen entry nor a Default. That outcome is not stored, so a
// later call looks at the record again.
std::shared_ptr<const AdConfiguration> AdConfigurationProvider::ActiveConfiguration() {
  if (activeConfiguration) return activeConfiguration;
  const std::shared_ptr<const AdConfigContainer> record = configGetter.Get();
  if (record && record->Default)
    activeConfiguration = std::shared_ptr<const AdConfiguration>(record, &*record->Default);
  return activeConfiguration;
}

// Returns a copy of the first rule for the context, which the caller may keep when the active
// configuration changes. IsActive, LevelRequired and CoolDownInSeconds are not checked here, so an
// inactive rule is returned too.
std::optional<RewardedVideoContextConfiguration> AdConfigurationProvider::GetRewardedVideoPlacementConfig(
    const AdGroupContext& adGroupContext) {
  // The local pointer keeps the rules alive while the loop runs over them.
  const std::shared_ptr<const AdConfiguration> active = ActiveConfiguration();
  if (!active) return std::nullopt;
  for (const RewardedVideoContextConfiguration& rule :
       active->RewardedVideoConfiguration.RewardedVideoContextConfiguration) {
    if (rule.RewardedVideoContext == adGroupContext.value) return rule;
  }
  return std::nullopt;
}

}  // namespace tobrin::ads
