/*
 * Defines the parties to showing an interstitial: providers that supply ads, requirements that can
 * forbid them, and a presenter that joins the two. Providers and requirements are registered with
 * the presenter first; a caller then asks it to show, or to fetch and show, and waits on the
 * returned routine. Requirements receive the presenter's record of past showings on each check,
 * which is how the cool-down learns of the last one. The three requirements at the end cover time,
 * paying users and level progress.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/configuration/ad_configuration.h"
#include "base/date_time.h"
#include "base/object.h"
#include "base/routine.h"
#include "core/time/clock.h"
#include "platform/facade/puzzle_game.h"
#include "platform/storage/local_storage_object.h"
#include "platform/time/install_time.h"

// Interstitials: full-screen ads between two moments of play, with no reward.
namespace tobrin::ads {

// The device's record of interstitials shown.
struct InterstitialProviderManagerData {
  static void Describe(TypeBuilder<InterstitialProviderManagerData>& type);
  // MinValue stands for never, so the first interstitial isn't held back by the cool-down.
  DateTime LastInterstitialShown = DateTime::MinValue();
  int TotalInterstitialsShown = 0;
};

// A source of ads. The presenter tries sources in falling Priority and shows from the first that
// reports one available.
class IInterstitialProvider {
 public:
  virtual ~IInterstitialProvider() = default;
  virtual bool IsInterstitialAvailable() const = 0;
  // The presenter doesn't ask this before calling RequestInterstitial, so a provider can be asked
  // again while a request is under way.
  virtual bool IsRequestingInterstitial() const = 0;
  virtual void RequestInterstitial() = 0;
  virtual int Priority() const = 0;
  // Names the provider in log lines and in the error for registering it twice.
  virtual std::string FullTypeName() const = 0;
  // Ends when the interstitial has been closed.
  virtual Routine ShowInterstitial() = 0;
};

// One condition for showing; a single false blocks the interstitial from every provider.
class IInterstitialRequirement {
 public:
  virtual ~IInterstitialRequirement() = default;
  virtual bool RequirementIsMet(const InterstitialProviderManagerData& data) = 0;
};

class IPayingUserProvider {
 public:
  virtual ~IPayingUserProvider() = default;
  virtual bool IsPayingUser() const = 0;
};

// Gives readers the count alone, without the means to show or register anything.
class IInterstitialPresenterDataProvider {
 public:
  virtual ~IInterstitialPresenterDataProvider() = default;
  virtual int TotalInterstitialsShown() const = 0;
};

class IInterstitialPresenter {
 public:
  virtual ~IInterstitialPresenter() = default;
  virtual void Register(std::shared_ptr<IInterstitialProvider> provider) = 0;
  // Requirements are not consulted.
  virtual bool IsInterstitialAvailable() const = 0;
  virtual void RegisterRequirement(std::shared_ptr<IInterstitialRequirement> requirement) = 0;
  virtual void RequestInterstitial() = 0;
  virtual Routine ShowInterstitial() = 0;
  virtual bool InterstitialRequirementsAreMet() = 0;
  // Waits up to the timeout for an ad. The routine gives no result, so a caller can't tell from it
  // whether one was shown.
  virtual Routine FetchAndShowInterstitial(int timeoutSeconds) = 0;
};

// One object serves both the showing interface and the read-only count, so the count is current as
// soon as a showing has ended.
class InterstitialPresenter final : public IInterstitialPresenter,
                                    public IInterstitialPresenterDataProvider,
                                    public Object {
 public:
  InterstitialPresenter(std::shared_ptr<platform::ILocalStorageObject<InterstitialProviderManagerData>> storage,
                        std::shared_ptr<const IQuorvelDateTime> dateTimeGetter);

  void Register(std::shared_ptr<IInterstitialProvider> provider) override;
  bool IsInterstitialAvailable() const override;
  void RegisterRequirement(std::shared_ptr<IInterstitialRequirement> requirement) override;
  void RequestInterstitial() override;
  Routine ShowInterstitial() override;
  bool InterstitialRequirementsAreMet() override;
  Routine FetchAndShowInterstitial(int timeoutSeconds) override;
  int TotalInterstitialsShown() const override { return storageData.TotalInterstitialsShown; }

  const InterstitialProviderManagerData& Data() const { return storageData; }
  size_t RequirementCount() const { return interstitialRequirements.size(); }

 private:
  std::shared_ptr<platform::ILocalStorageObject<InterstitialProviderManagerData>> storage;
  std::shared_ptr<const IQuorvelDateTime> dateTimeGetter;
  // Kept sorted by falling priority by Register; ShowInterstitial relies on that order. Each
  // provider is held once.
  std::vector<std::shared_ptr<IInterstitialProvider>> providers;
  // Read from storage once, in the constructor, and from then on the working copy. Each showing
  // saves it whole, so a change made to the storage by others would be overwritten.
  InterstitialProviderManagerData storageData;
  std::vector<std::shared_ptr<IInterstitialRequirement>> interstitialRequirements;
};

// The grace period after install, then the cool-down since the last interstitial. Without rules, no interstitials.
class InterstitialTimeRequirement final : public IInterstitialRequirement {
 public:
  InterstitialTimeRequirement(std::shared_ptr<IAdConfigurationProvider> adConfigurationProvider,
                              std::shared_ptr<const platform::IInstallTime> installTime,
                              std::shared_ptr<const IQuorvelDateTime> dateTimeGetter)
      : adConfigurationProvider(std::move(adConfigurationProvider)),
        installTime(std::move(installTime)),
        dateTimeGetter(std::move(dateTimeGetter)) {}
  bool RequirementIsMet(const InterstitialProviderManagerData& data) override;

 private:
  std::shared_ptr<IAdConfigurationProvider> adConfigurationProvider;
  std::shared_ptr<const platform::IInstallTime> installTime;
  // Should tell the same time as the presenter's getter, which wrote LastInterstitialShown; the
  // gap between showings is the difference of the two.
  std::shared_ptr<const IQuorvelDateTime> dateTimeGetter;
};

class InterstitialNotPayingUserRequirement final : public IInterstitialRequirement {
 public:
  explicit InterstitialNotPayingUserRequirement(std::shared_ptr<const IPayingUserProvider> payingUserProvider)
      : payingUserProvider(std::move(payingUserProvider)) {}
  // Ignores the record and asks anew on each check, so a change in paying status counts from the
  // next check.
  bool RequirementIsMet(const InterstitialProviderManagerData&) override { return !payingUserProvider->IsPayingUser(); }

 private:
  std::shared_ptr<const IPayingUserProvider> payingUserProvider;
};

// Compares the farthest unlocked level index, not the number that the player sees.
class InterstitialLevelRequirement final : public IInterstitialRequirement {
 public:
  InterstitialLevelRequirement(std::shared_ptr<IAdConfigurationProvider> adConfigurationProvider,
                               const platform::IPlayerState& mainProgression)
      : adConfigurationProvider(std::move(adConfigurationProvider)), mainProgression(mainProgression) {}
  bool RequirementIsMet(const InterstitialProviderManagerData& data) override;

 private:
  std::shared_ptr<IAdConfigurationProvider> adConfigurationProvider;
  // Held by reference and not owned: the player state must outlive this requirement.
  const platform::IPlayerState& mainProgression;
};

}  // namespace tobrin::ads
