/*
 * Checks that the personal properties pass on what the account, the device and the social
 * network's cache hold, and that changes in their sources come out as one common event. The fakes
 * keep plain values which a test alters after the system has been built, so a value copied while
 * building would show as stale. One test reads the values before and after such a change, the
 * other counts announcements.
 */
#include "app/providers/personal_properties.h"

#include <gtest/gtest.h>

namespace tobrin::app {
namespace {

// Starts with nobody signed in; a test signs a user in by filling the field.
struct SignedIn final : accounts::IAccount {
  bool HasValidCloudDevice() const override { return false; }
  std::optional<std::string> CloudDeviceCountryCode() const override { return std::nullopt; }
  std::optional<cloud::ExternalUser> GetExternalUser() const override { return user; }
  std::optional<cloud::ExternalUser> user;
};

// The status itself plays no part here. The tests use the change event that comes with the
// interface.
struct Tracking final : analytics::AppTracking::AdvertisementIdAccess::ITrackingStatus {
  TrackingAuthorizationStatus GetTrackingAuthorizationStatus() const override { return {}; }
};

struct Device final : ISystemInfo {
  std::string GetDeviceId() const override { return "device-1"; }
};

struct Cache final : social::IFacebookCache {
  bool HasFriendListPermissions() const override { return false; }
  bool IsSessionValid() const override { return false; }
  bool IsInitialized() const override { return true; }
  bool HasValidFacebookUser() const override { return !user.Id.empty(); }
  social::FacebookUser GetFacebookUser() const override { return user; }
  const std::vector<social::FacebookUser>& GetFriendsFacebookUsers() const override { return none; }
  const std::vector<std::string>& GetPermissions() const override { return permissions; }
  social::FacebookUser user;
  // These two lists stay empty, but they must be members because the getters above return
  // references to them.
  std::vector<social::FacebookUser> none;
  std::vector<std::string> permissions;
};

TEST(PersonalPropertiesTest, EachValueComesFromItsOwnerAtTheMomentOfAsking) {
  SignedIn account;
  Cache cache;
  const auto tracking = std::make_shared<Tracking>();
  // The account and the cache are abstract interfaces to the system, which works on these very
  // objects. They are declared before it and so outlive it.
  const PersonalPropertiesProviderSystem system =
      PersonalPropertiesProviderSystemBuilder::Build(account, std::make_shared<Device>(), cache, nullptr, tracking);
  const analytics::IPersonalProperties& properties = *system.personalProperties;
  // Without a user the values are absent, not empty strings. The profile's name differs: it reads
  // as empty text.
  EXPECT_EQ(properties.ExternalId(), std::nullopt);
  EXPECT_EQ(properties.Email(), std::nullopt);
  EXPECT_EQ(properties.AccountType(), std::nullopt);
  EXPECT_EQ(properties.LastName(), std::nullopt);
  EXPECT_EQ(properties.ProfileName(), "") << "the null profile's";
  EXPECT_EQ(properties.DeviceId(), "device-1");
  EXPECT_EQ(properties.AppCenterCrashesInstallId(), std::nullopt);

  account.user =
      cloud::ExternalUser{.FirstName = "Ada", .Id = "000417", .Email = "ada@x.invalid", .AccountType = "apple"};
  // The user's Id stays unset, so the cache still reports no valid user, and yet its last name is
  // expected below.
  cache.user.LastName = "Walrus";
  EXPECT_EQ(properties.Email(), "ada@x.invalid");
  EXPECT_EQ(properties.AccountType(), "apple");
  EXPECT_EQ(properties.FirstName(), "Ada");
  EXPECT_EQ(properties.LastName(), "Walrus") << "from the social network's cache, whoever signed in";
}

TEST(PersonalPropertiesTest, SigningInOrOutASynchronisedProfileAndTheTrackingPermissionAnnounceAChange) {
  SignedIn account;
  Cache cache;
  const auto tracking = std::make_shared<Tracking>();
  const PersonalPropertiesProviderSystem system =
      PersonalPropertiesProviderSystemBuilder::Build(account, std::make_shared<Device>(), cache, nullptr, tracking);
  int announced = 0;
  const Subscription watching = system.personalProperties->AnyValueUpdated.Subscribe([&] { ++announced; });
  account.LoggedIn.Raise();
  account.LoggedOut.Raise();
  account.ProfileSynced.Raise();
  tracking->OnStatusChanged.Raise({});
  // One for each of the four events raised: a source left unconnected would give 3, one connected
  // twice 5.
  EXPECT_EQ(announced, 4);
}

}  // namespace
}  // namespace tobrin::app
