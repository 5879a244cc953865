/*
 * Declares the gate that asks a player for consent, and for an age where the country's entry
 * requires one. AgeInfoManager takes its decision from the configuration that an IDataProvider
 * supplies, AgeInfoPlayerConsent lets the consent registry run it, and AgeInfoManagerProvider is
 * the provider built on the configuration manager. The provider's builder has to run first, since
 * the manager's builder takes its result.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/privacy/player_consents.h"
#include "base/routine.h"
#include "platform/analytics/analytics.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/device/system_info.h"
#include "views/manager/ui_view_manager.h"

// The terms, privacy and age gate of the countries that the configuration lists.
namespace tobrin::analytics::AgeInfo {

// One country's rule. Being listed is enough to require consent; RequireAge adds the question of
// age, and AgeThreshold has no effect without it.
struct CountryConsentRequirement {
  static void Describe(TypeBuilder<CountryConsentRequirement>& type);
  std::string CountryCode;
  bool RequireAge = false;
  int AgeThreshold = 0;
};

// A type of its own because the record nests the list one level down, under "countryFilter".
struct CountryCodeContainer {
  static void Describe(TypeBuilder<CountryCodeContainer>& type);
  std::vector<CountryConsentRequirement> CountryConsentRequirements;
};

// The record "AgeInfoConfig".
struct AgeInfoConfig {
  static void Describe(TypeBuilder<AgeInfoConfig>& type);
  // Off by default, so a default-made record shows no popup.
  bool IsActive = false;
  CountryCodeContainer CountryFilter;
  std::string TermsOfServiceURL;
  std::string PrivacyPolicyURL;
};

class AgeInfoManager final : public Object {
 public:
  // Under another key, players who have already consented would be asked again.
  static constexpr std::string_view AgeCollectedPrefKey = "age_info_collected";

  class IDataProvider {
   public:
    virtual ~IDataProvider() = default;
    // May be null, in which case the manager finds no requirement and shows no popup.
    virtual std::shared_ptr<const AgeInfoConfig> Config() const = 0;
    virtual void ShowInvalidAgeView(int ageThreshold) = 0;
  };

  // `provider` must not be null, as the queries use it unchecked. Without a `uiViewManager` no
  // popup is shown.
  AgeInfoManager(std::shared_ptr<views::UIViewManager> uiViewManager, IAnalytics& analytics,
                 std::shared_ptr<IDataProvider> provider, std::shared_ptr<ISystemInfo> systemInfo);

  // Kept on this device only, and shared by every manager.
  static bool UserHasConsented();
  static void SetUserHasConsented(bool consented);

  // Empty when there is no configuration or the country is not listed. The country queries below
  // rest on it, and each call looks the entry up again.
  std::optional<CountryConsentRequirement> GetCountryConsentRequirement() const;
  bool DoesCountryRequireConsent() const { return GetCountryConsentRequirement().has_value(); }
  bool DoesCountryRequireAgeInput() const;
  int GetAgeThreshold() const;
  bool ShouldShowPopup() const;
  // Shows the consent view, or the one with an age, and waits for an accepted answer.
  Routine TryShowPopup();

  IDataProvider& Provider() const { return *provider; }

 private:
  std::shared_ptr<views::UIViewManager> uiViewManager;
  // Held by reference, so the analytics must outlive the manager.
  IAnalytics& quorvelAnalytics;
  std::shared_ptr<IDataProvider> provider;
  std::shared_ptr<ISystemInfo> systemInfo;
};

class AgeInfoPlayerConsent final : public PlayerConsent::IPlayerConsent {
 public:
  explicit AgeInfoPlayerConsent(std::shared_ptr<AgeInfoManager> ageInfoManager)
      : ageInfoManager(std::move(ageInfoManager)) {}
  int GetPriority() const override { return 1; }
  // The manager decides inside its popup.
  bool ShouldShow() override { return true; }
  Routine Show() override;

 private:
  std::shared_ptr<AgeInfoManager> ageInfoManager;
};

// The configuration's record, and a message box for too low an age.
class AgeInfoManagerProvider final : public AgeInfoManager::IDataProvider {
 public:
  explicit AgeInfoManagerProvider(IConfigurationManager& configurationManager) : configGetter(configurationManager) {}
  std::shared_ptr<const AgeInfoConfig> Config() const override;
  void ShowInvalidAgeView(int countryAgeThreshold) override;

 private:
  ConfigGetter<AgeInfoConfig> configGetter;
};

// Hands the provider over as its interface, so the manager's builder does not depend on the class
// behind it.
struct AgeInfoManagerProviderSystem {
  std::shared_ptr<AgeInfoManager::IDataProvider> AgeInfoProvider;
};

struct AgeInfoManagerProviderSystemBuilder : ISystemBuilder {
  static AgeInfoManagerProviderSystem Build(IConfigurationManager& configurationManager);
};

struct AgeInfoManagerSystem {
  Owned owned;
};

struct AgeInfoManagerSystemBuilder : ISystemBuilder {
  static AgeInfoManagerSystem Build(std::shared_ptr<views::IUIViewManager> uiViewManager, IAnalytics& analytics,
                                    std::shared_ptr<AgeInfoManager::IDataProvider> dataProvider,
                                    std::shared_ptr<ISystemInfo> systemInfo,
                                    PlayerConsent::IPlayerConsentRegistry& playerConsentRegistry);
};

}  // namespace tobrin::analytics::AgeInfo
