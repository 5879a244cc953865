/*
 * Shows an interstitial from the first provider that has one, provided that the registered
 * requirements all pass, and records each showing on the device. FetchAndShowInterstitial requests
 * an ad if needed, waits frame by frame until one is ready or time is up, and then hands over to
 * ShowInterstitial. The record written there is what the time requirement later reads for its
 * cool-down, so the two halves of the file work through that shared data.
 */
#include "ads/interstitial/interstitial_presenter.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/error.h"
#include "base/type_builder.h"
#include "platform/logging/log.h"

namespace tobrin::ads {
namespace {

constexpr std::string_view kLogCategory = "Ads";

}  // namespace

void InterstitialProviderManagerData::Describe(TypeBuilder<InterstitialProviderManagerData>& type) {
  using T = InterstitialProviderManagerData;
  // These names are the keys of the saved record, so a renamed key would no longer find values
  // saved under the old one.
  type.Json("LastInterstitialShown", &T::LastInterstitialShown)
      .Json("TotalInterstitialsShown", &T::TotalInterstitialsShown);
}

InterstitialPresenter::InterstitialPresenter(
    std::shared_ptr<platform::ILocalStorageObject<InterstitialProviderManagerData>> storage,
    std::shared_ptr<const IQuorvelDateTime> dateTimeGetter)
    : storage(std::move(storage)), dateTimeGetter(std::move(dateTimeGetter)) {
  // An empty record is saved first so that Load has one to read. `this->` is needed: the parameter
  // of the same name has been moved from and is null by now.
  if (!this->storage->Exists()) this->storage->Save({});
  storageData = this->storage->Load();
}

void InterstitialPresenter::Register(std::shared_ptr<IInterstitialProvider> provider) {
  // Compares pointers, so two separate providers of the same type may both be registered.
  if (std::ranges::find(providers, provider) != providers.end()) {
    throw InvalidOperationError(fmt::format("Provider {} already registered", provider->FullTypeName()));
  }
  providers.push_back(std::move(provider));
  // Highest priority first, and equal ones in order of registration: A with 5, B with 9 and C with
  // 5 become B, A, C.
  std::ranges::stable_sort(providers, std::greater{}, &IInterstitialProvider::Priority);
}

bool InterstitialPresenter::IsInterstitialAvailable() const {
  return std::ranges::any_of(providers, [](const auto& provider) { return provider->IsInterstitialAvailable(); });
}

void InterstitialPresenter::RegisterRequirement(std::shared_ptr<IInterstitialRequirement> requirement) {
  interstitialRequirements.push_back(std::move(requirement));
}

void InterstitialPresenter::RequestInterstitial() {
  for (const auto& provider : providers) provider->RequestInterstitial();
}

bool InterstitialPresenter::InterstitialRequirementsAreMet() {
  // With no requirements registered the answer is true.
  return std::ranges::all_of(interstitialRequirements,
                             [this](const auto& requirement) { return requirement->RequirementIsMet(storageData); });
}

Routine InterstitialPresenter::ShowInterstitial() {
  if (!InterstitialRequirementsAreMet()) {
    Log::Warning(kLogCategory, "Could not show interstitials as requirements are not met.");
    co_return;
  }
  for (const auto& provider : providers) {
    if (!provider->IsInterstitialAvailable()) {
      Log::Info(kLogCategory, "No interstitials were available for provider {}.", provider->FullTypeName());
      continue;
    }
    Log::Info(kLogCategory, "Showing interstitial for {}", provider->FullTypeName());
    co_yield provider->ShowInterstitial();
    // Stamped after the yield, so the cool-down runs from the end of the showing and not from its
    // start. Memory is updated before saving, so both hold the same record.
    storageData.LastInterstitialShown = dateTimeGetter->UtcNow();
    storageData.TotalInterstitialsShown += 1;
    storage->Save(storageData);
    co_return;
  }
  Log::Warning(kLogCategory, "Failed showing interstitial, no provider had an interstitial available.");
}

Routine InterstitialPresenter::FetchAndShowInterstitial(int timeoutSeconds) {
  if (!IsInterstitialAvailable()) RequestInterstitial();
  // A timeout of 0 waits for no frame at all.
  const DateTime deadline = dateTimeGetter->UtcNow().AddSeconds(timeoutSeconds);
  while (!IsInterstitialAvailable() && dateTimeGetter->UtcNow() < deadline) co_yield kNextFrame;
  // Reached after a timeout too; ShowInterstitial then logs a warning and ends. Requirements are
  // first checked here, after the wait.
  co_yield ShowInterstitial();
}

bool InterstitialTimeRequirement::RequirementIsMet(const InterstitialProviderManagerData& data) {
  const auto active = adConfigurationProvider->ActiveConfiguration();
  if (!active) return false;
  const InterstitialConfiguration& rules = active->InterstitialConfiguration;
  if (installTime->GetSecondsSinceFirstInstall() < rules.MinimumSecondsBeforeFirstAd) return false;
  // Reaching the minimum is enough: with 120, a gap of 119 seconds fails and 120 passes.
  return (dateTimeGetter->UtcNow() - data.LastInterstitialShown).TotalSeconds() >=
         rules.MinimumSecondsBetweenInterstitials;
}

bool InterstitialLevelRequirement::RequirementIsMet(const InterstitialProviderManagerData&) {
  const auto active = adConfigurationProvider->ActiveConfiguration();
  // The required level itself passes: with 20 required, index 20 is enough and 19 is not. Without
  // an active configuration the answer is false.
  return active && mainProgression.FarthestUnlockedLevelIndex() >=
                       active->InterstitialConfiguration.LevelRequiredForInterstitials;
}

}  // namespace tobrin::ads
