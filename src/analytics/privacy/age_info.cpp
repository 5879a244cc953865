/*
 * Decides whether a player must accept the terms, or also give an age, and records the accepted
 * answer. The decision joins the configuration record, the country of the device's locale and a
 * flag in the player prefs. TryShowPopup carries it out: it picks a view, waits for it to close,
 * holds the result against the threshold, and then sets the flag and logs an event. The builders
 * make the provider and the manager and enter the manager in the consent registry, through which
 * its popup is run.
 */
#include "analytics/privacy/age_info.h"

#include <algorithm>

#include "analytics/privacy/age_info_views.h"
#include "base/text.h"
#include "base/type_builder.h"
#include "platform/facade/puzzle_game.h"
#include "platform/storage/player_prefs.h"
#include "views/localization/l.h"

namespace tobrin::analytics::AgeInfo {
namespace {

// Logged for accepted answers alone. Age carries the closing result of whichever view was shown,
// so with UserConsentView it has not been held against a threshold.
struct UserConsentEvent : BasicEvent {
  static void Describe(TypeBuilder<UserConsentEvent>& type) {
    type.FullName("QuorvelModules.AgeInfo.AgeInfoAnalytics.UserConsentEvent")
        .Base<BasicEvent>()
        .Mark(EventAttribute{"userConsent"})
        .Field("ViewName", &UserConsentEvent::ViewName)
        .Field("Age", &UserConsentEvent::Age);
  }
  RequiredParam<std::string> ViewName;
  RequiredParam<int> Age;
};

}  // namespace

void CountryConsentRequirement::Describe(TypeBuilder<CountryConsentRequirement>& type) {
  using T = CountryConsentRequirement;
  type.Json("CountryCode", &T::CountryCode).Json("RequireAge", &T::RequireAge).Json("AgeThreshold", &T::AgeThreshold);
}

void CountryCodeContainer::Describe(TypeBuilder<CountryCodeContainer>& type) {
  type.Json("CountryConsentRequirements", &CountryCodeContainer::CountryConsentRequirements);
}

void AgeInfoConfig::Describe(TypeBuilder<AgeInfoConfig>& type) {
  using T = AgeInfoConfig;
  // The keys here begin in lower case, while those of the nested types begin in upper case.
  // Renaming a member must leave its key as it is, or the record's value no longer reaches it.
  type.FullName("QuorvelModules.AgeInfo.AgeInfoConfig")
      .Mark(ConfigProvider{"AgeInfoConfig"})
      .Json("isActive", &T::IsActive)
      .Json("countryFilter", &T::CountryFilter)
      .Json("termsOfServiceURL", &T::TermsOfServiceURL)
      .Json("privacyPolicyURL", &T::PrivacyPolicyURL);
}

AgeInfoManager::AgeInfoManager(std::shared_ptr<views::UIViewManager> uiViewManager, IAnalytics& analytics,
                               std::shared_ptr<IDataProvider> provider, std::shared_ptr<ISystemInfo> systemInfo)
    : uiViewManager(std::move(uiViewManager)),
      quorvelAnalytics(analytics),
      provider(std::move(provider)),
      systemInfo(std::move(systemInfo)) {}

// A device without the stored flag counts as not having consented.
bool AgeInfoManager::UserHasConsented() { return QuorvelPlayerPrefs::GetBool(AgeCollectedPrefKey, false); }

void AgeInfoManager::SetUserHasConsented(bool consented) {
  QuorvelPlayerPrefs::SetBool(AgeCollectedPrefKey, consented);
}

std::optional<CountryConsentRequirement> AgeInfoManager::GetCountryConsentRequirement() const {
  const std::shared_ptr<const AgeInfoConfig> config = provider->Config();
  if (!config) return std::nullopt;
  const std::string country = systemInfo ? systemInfo->GetLocaleCountryCode() : std::string();
  const auto& requirements = config->CountryFilter.CountryConsentRequirements;
  // The codes are compared exactly, so "us" does not match "US", and the first of several entries
  // for one country wins.
  const auto found = std::ranges::find(requirements, country, &CountryConsentRequirement::CountryCode);
  if (found == requirements.end()) return std::nullopt;
  // Returned as a copy, so the caller's entry does not depend on how long the configuration lives.
  return *found;
}

bool AgeInfoManager::DoesCountryRequireAgeInput() const {
  const auto requirement = GetCountryConsentRequirement();
  return requirement && requirement->RequireAge;
}

int AgeInfoManager::GetAgeThreshold() const {
  const auto requirement = GetCountryConsentRequirement();
  // A threshold counts only together with RequireAge: an entry with 18 and no required age gives
  // 0.
  return requirement && requirement->RequireAge ? requirement->AgeThreshold : 0;
}

bool AgeInfoManager::ShouldShowPopup() const {
  const std::shared_ptr<const AgeInfoConfig> config = provider->Config();
  // The null test must come first. After it, an inactive record, an earlier consent or a country
  // that is not listed each keeps the popup away.
  return config && config->IsActive && !UserHasConsented() && DoesCountryRequireConsent();
}

Routine AgeInfoManager::TryShowPopup() {
  if (!ShouldShowPopup() || !uiViewManager) co_return;
  // Asked once, before the wait, so that the view, its logged name and the check of its result
  // agree even if the configuration changes while the view is open. The threshold itself is read
  // after the view closes.
  const bool requireAgeInput = DoesCountryRequireAgeInput();
  const std::shared_ptr<IDataProvider> data = provider;
  const views::UIViewState view = requireAgeInput
                                      ? views::UIViewState(uiViewManager->ShowView<UI::AgeInfoView>(data))
                                      : views::UIViewState(uiViewManager->ShowView<UI::UserConsentView>(data));
  const std::string viewName = requireAgeInput ? "AgeInfoView" : "UserConsentView";
  co_yield view.WaitForClose();
  const int result = view.ClosingResult().As<int>();
  // With a threshold of 16, a result of 15 ends here and 16 passes. No flag is set and no event
  // logged, so the next call shows the view again.
  if (requireAgeInput && result < GetAgeThreshold()) co_return;
  SetUserHasConsented(true);
  UserConsentEvent event;
  event.ViewName = viewName;
  event.Age = result;
  quorvelAnalytics.LogEvent(std::move(event));
}

// ShouldShow() is true even when nothing needs showing; TryShowPopup then returns early and this
// routine ends with it.
Routine AgeInfoPlayerConsent::Show() { co_yield ageInfoManager->TryShowPopup(); }

std::shared_ptr<const AgeInfoConfig> AgeInfoManagerProvider::Config() const { return configGetter.Get(); }

// The translation is looked up with {0} still in the text, so one entry serves any threshold; the
// number goes in afterwards.
void AgeInfoManagerProvider::ShowInvalidAgeView(int countryAgeThreshold) {
  // The title stays in the source language.
  PuzzleGame::DialogViews().ShowMessageBox(
      "Unable to continue",
      Format(views::L::Get("You must be at least {0} to play Tobrin Nomwick."), countryAgeThreshold),
      views::L::Get("OK"));
}

AgeInfoManagerProviderSystem AgeInfoManagerProviderSystemBuilder::Build(IConfigurationManager& configurationManager) {
  return {std::make_shared<AgeInfoManagerProvider>(configurationManager)};
}

AgeInfoManagerSystem AgeInfoManagerSystemBuilder::Build(std::shared_ptr<views::IUIViewManager> uiViewManager,
                                                        IAnalytics& analytics,
                                                        std::shared_ptr<AgeInfoManager::IDataProvider> dataProvider,
                                                        std::shared_ptr<ISystemInfo> systemInfo,
                                                        PlayerConsent::IPlayerConsentRegistry& playerConsentRegistry) {
  const auto manager =
      std::make_shared<AgeInfoManager>(std::move(uiViewManager), analytics, std::move(dataProvider), systemInfo);
  // The registered consent shares the manager with the system returned below, so the manager lives
  // as long as the consent does.
  playerConsentRegistry.AddConsent(std::make_shared<AgeInfoPlayerConsent>(manager));
  return {{manager}};
}

}  // namespace tobrin::analytics::AgeInfo
