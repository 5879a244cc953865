/*
 * Covers the questions a player may be asked: registered consents shown by priority, the age
 * question chosen by country, and the tracking question on Apple devices. Small fakes supply the
 * device, the configuration and the system's prompt, and the tests change their fields between
 * calls to steer the next decision. Answers outlive the objects that asked, so the age and
 * tracking tests begin with fresh preferences and also look through newly built objects.
 */
#include <gtest/gtest.h>

#include "analytics/privacy/age_info.h"
#include "analytics/privacy/app_tracking.h"
#include "analytics/privacy/player_consents.h"
#include "fixtures/engine/frames.h"
#include "fixtures/platform/fakes.h"

namespace tobrin::analytics {
namespace {

using namespace PlayerConsent;

// Writes its priority into the test's list when shown, so the list gives the order of showing. It
// holds only a reference, so the list must outlive it.
struct CountingConsent : IPlayerConsent {
  CountingConsent(int priority, std::vector<int>& shown, bool wants = true)
      : priority(priority), shown(shown), wants(wants) {}
  int GetPriority() const override { return priority; }
  bool ShouldShow() override { return wants; }
  Routine Show() override {
    shown.push_back(priority);
    co_yield kNextFrame;
  }
  int priority;
  std::vector<int>& shown;
  bool wants;
};

TEST(PlayerConsents, ShowByDescendingPriorityWhateverTheOrderOfAdding) {
  const PlayerConsentSystem system = PlayerConsentSystemBuilder::Build();
  std::vector<int> shown;
  system.playerConsentRegistry->AddConsent(std::make_shared<CountingConsent>(0, shown));
  // Has the highest priority but does not want to be shown: it must be passed over without holding
  // up the other two.
  system.playerConsentRegistry->AddConsent(std::make_shared<CountingConsent>(5, shown, false));
  system.playerConsentRegistry->AddConsent(std::make_shared<CountingConsent>(1, shown));
  RunToEnd(system.playerConsentsPresenter->Show());
  EXPECT_EQ(shown, (std::vector{1, 0}));
  EXPECT_THROW(PlayerConsentsPresenter(nullptr), ArgumentError);
}

// Describes a device through plain fields. Tests share one by pointer and change it in place, so
// objects already built see the new values.
struct Phone : ISystemInfo {
  std::string GetLocaleCountryCode() const override { return country; }
  std::string GetDeviceType() const override { return type; }
  VersionName GetOperatingSystemVersion() const override { return VersionName(version); }
  std::string country = "DE", type = "Android", version = "12";
};

struct TestProvider : AgeInfo::AgeInfoManager::IDataProvider {
  std::shared_ptr<const AgeInfo::AgeInfoConfig> Config() const override { return config; }
  void ShowInvalidAgeView(int) override {}
  std::shared_ptr<AgeInfo::AgeInfoConfig> config = std::make_shared<AgeInfo::AgeInfoConfig>();
};

TEST(AgeGate, AsksWhereTheFirstEntryOfTheCountrySaysUntilAnswered) {
  const FreshPreferences freshPreferences;  // the answer is kept on the device
  FakeAnalytics analytics;
  const auto phone = std::make_shared<Phone>();
  const auto provider = std::make_shared<TestProvider>();
  provider->config->IsActive = true;
  // The first entry for the country decides: DE gives true and 16, and the later entries with 0
  // and 99 must not replace it. KR is listed but asks nothing, and BR is not listed at all.
  provider->config->CountryFilter.CountryConsentRequirements = {
      {"DE", true, 16}, {"DE", false, 0}, {"KR", false, 0}, {"de", true, 99}};
  AgeInfo::AgeInfoManager manager(nullptr, analytics, provider, phone);
  EXPECT_TRUE(manager.ShouldShowPopup());
  EXPECT_TRUE(manager.DoesCountryRequireAgeInput());
  EXPECT_EQ(manager.GetAgeThreshold(), 16);
  phone->country = "KR";
  EXPECT_FALSE(manager.DoesCountryRequireAgeInput());
  EXPECT_EQ(manager.GetAgeThreshold(), 0);
  phone->country = "BR";
  EXPECT_FALSE(manager.ShouldShowPopup());
  // Goes back to a country that asks, so that only the switched-off configuration can be the
  // reason for showing nothing.
  phone->country = "DE";
  provider->config->IsActive = false;
  EXPECT_FALSE(manager.ShouldShowPopup());
  provider->config->IsActive = true;

  // The call is static and the answer is not tied to one manager, so the existing one and the new
  // one below both know of it.
  AgeInfo::AgeInfoManager::SetUserHasConsented(true);
  EXPECT_FALSE(manager.ShouldShowPopup());
  EXPECT_EQ(RunToEnd(AgeInfo::AgeInfoPlayerConsent(
                         std::make_shared<AgeInfo::AgeInfoManager>(nullptr, analytics, provider, phone))
                         .Show()),
            0);  // an answered gate ends at once
}

struct Prompt : AppTracking::IAppTrackingAuthorization {
  // Keeps the callback instead of calling it, so the test decides when the player answers. The
  // callback carries no result, so the status must be set before answer is called, and answer is
  // empty until a request was made.
  void RequestAppTrackingAuthorization(std::function<void()> completed) override { answer = std::move(completed); }
  TrackingAuthorizationStatus GetAppTrackingAuthorizationStatus() const override { return status; }
  std::function<void()> answer;
  TrackingAuthorizationStatus status = TrackingAuthorizationStatus::NotDetermined;
};

TEST(AppTracking, AsksOnlyOnNewEnoughAppleDevicesAndOnlyUntilAnswered) {
  using namespace AppTracking;
  using namespace AppTracking::AdvertisementIdAccess;
  const FreshPreferences freshPreferences;
  FakeConfiguration configuration;
  FakeAnalytics analytics;
  const auto phone = std::make_shared<Phone>();
  const auto storage = std::make_shared<platform::LocalStorageJSONObject<PersistableState>>(
      platform::PlayerPrefsSignedString("QuorvelModules.AppTracking.AdvertisementIdAccess", "IsMoreRequestsAllowed"));
  const auto cache = std::make_shared<PersistableStateCache>(storage);
  const auto prompt = std::make_shared<Prompt>();
  const auto requester = std::make_shared<AdvertisementIdAccessRequester>(prompt, cache, analytics);
  TrackingStatus status(*requester, prompt);
  std::vector<TrackingAuthorizationStatus> changes;
  // Declared after the list its callback writes to, so it is destroyed first.
  const Subscription listening =
      status.OnStatusChanged.Subscribe([&](TrackingAuthorizationStatus changed) { changes.push_back(changed); });

  // Changes the shared phone and configuration, which affects consents built earlier too; the one
  // used further down is therefore the last one built. The system version is passed as an
  // argument, while the phone's own stays at "12".
  const auto consentOn = [&](std::string type, std::string version, std::string from) {
    phone->type = std::move(type);
    configuration.SetConfig(AppTrackingConfig{std::move(from)});
    return AppTrackingPlayerConsent(requester, ConfigGetter<AppTrackingConfig>(configuration), VersionName(version),
                                    phone, cache);
  };
  // Three reasons not to ask, one at a time: another system although the version is high enough,
  // no minimum version configured, and a version just below the minimum.
  EXPECT_FALSE(consentOn("Android", "14.5.0", "14.5").ShouldShow());
  EXPECT_FALSE(consentOn("iOS", "17.0", "").ShouldShow());
  EXPECT_FALSE(consentOn("iOS", "14.4.9", "14.5").ShouldShow());
  // The minimum is inclusive, and "14.5.0" meets "14.5" although one has a part more.
  auto consent = consentOn("iOS", "14.5.0", "14.5");
  ASSERT_TRUE(consent.ShouldShow());

  RunToEnd(consent.Show());  // does not wait for the answer
  prompt->answer();          // not determined: nothing kept
  EXPECT_TRUE(consent.ShouldShow());
  prompt->status = TrackingAuthorizationStatus::Denied;
  RunToEnd(consent.Show());
  prompt->answer();
  // A refusal is an answer too, so the player is not asked again.
  EXPECT_FALSE(consent.ShouldShow());
  EXPECT_FALSE(PersistableStateCache(storage).IsRequestAllowed());  // also after a restart
  // Two requests were answered, but the first left the status undetermined, so there is one change
  // here and one event below.
  EXPECT_EQ(changes, std::vector{TrackingAuthorizationStatus::Denied});
  EXPECT_EQ(analytics.events.size(), 1u);
  EXPECT_EQ(AppTrackingAuthorization().GetAppTrackingAuthorizationStatus(), TrackingAuthorizationStatus::NotSupported);
}

}  // namespace
}  // namespace tobrin::analytics
