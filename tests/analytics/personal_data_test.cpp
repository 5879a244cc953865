/*
 * Checks when a change of personal data is logged: the values and a data version are joined into
 * one text, its hash is compared with the stored one, and only a difference logs an event. Each
 * check builds the storage, data and decorator anew, so the stored text is all they know of the
 * check before. Tests change the properties between checks to see which changes are noticed.
 */
#include "analytics/privacy/personal_data.h"

#include "base/hash.h"
#include "base/text.h"
#include "fixtures/platform/fakes.h"

namespace tobrin::analytics {
namespace {

// The fixed answers include missing values as well as empty ones, and neither kind adds anything
// to the text that is hashed.
struct Properties final : IPersonalProperties {
  std::optional<std::string> ProfileName() const override { return profileName; }
  std::optional<std::string> ProfileCountry() const override { return std::nullopt; }
  std::optional<std::string> ExternalId() const override { return externalId; }
  std::optional<std::string> Email() const override { return email; }
  std::optional<std::string> FirstName() const override { return firstName; }
  std::optional<std::string> LastName() const override { return lastName; }
  std::optional<std::string> DisplayName() const override { return std::nullopt; }
  std::optional<std::string> AccountType() const override { return std::nullopt; }
  std::optional<std::string> AdvertisingId() const override { return std::nullopt; }
  std::optional<std::string> AdvertisingIdType() const override { return std::nullopt; }
  std::optional<std::string> DeviceId() const override { return "device-1"; }
  std::optional<std::string> IdentifierForVendor() const override { return std::nullopt; }
  std::optional<std::string> AppSetId() const override { return ""; }
  std::optional<std::string> AndroidId() const override { return ""; }
  std::optional<std::string> AppCenterCrashesInstallId() const override { return "install-1"; }

  std::optional<std::string> profileName, externalId, email, firstName, lastName;
};

// Keeps "nothing saved" apart from "empty text saved": only Exists tells them apart, as Load gives
// an empty text for both.
struct MemoryString final : ILocalStorageString {
  void Save(std::string_view data) override { text = std::string(data); }
  bool Exists() const override { return text.has_value(); }
  std::string Load() const override { return text.value_or(""); }
  void Delete() override { text.reset(); }
  std::optional<std::string> text;
};

struct PersonalDataTest : testing::Test {
  // As at a start of the game: the fingerprint stored by the last one, if any.
  bool Check(std::string version = "v1") {
    PersonalPropertiesStorage storage(stored);
    PersonalData data(properties, storage, Encoder(version));
    return PersonalDataAnalyticsDecorator(data, analytics).Update();
  }

  Properties properties;
  std::shared_ptr<MemoryString> stored = std::make_shared<MemoryString>();
  FakeAnalytics analytics;
};

TEST_F(PersonalDataTest, AFreshInstallLogsOnceAndAChangeOnceMoreWithAllValues) {
  EXPECT_TRUE(Check());
  EXPECT_FALSE(Check());
  // Two values change before the next check, yet they make one event, so the total below is 2.
  properties.email = "ada.walrus@privaterelay.stand-in.invalid";
  properties.externalId = "000417.ada-walrus.7f3c";
  EXPECT_TRUE(Check());
  EXPECT_FALSE(Check());
  ASSERT_EQ(analytics.events.size(), 2u);
  EXPECT_EQ(analytics.events.back().type->FindMark<EventAttribute>()->EventName, "personalData");
  // The properties are the same as in the check before, so the version alone makes the difference.
  EXPECT_TRUE(Check("v2")) << "a new data version changes every fingerprint";
}

TEST_F(PersonalDataTest, TheFingerprintIsTheUpperCaseMd5OfTheValuesInTheirOrderAndTheVersion) {
  properties.externalId = "ext";
  properties.email = "e@x";
  properties.profileName = "Ann";
  // The order is external id, email, profile name, device id, install id and version, whatever the
  // order of setting them. Missing values leave no gap or mark.
  EXPECT_EQ(Encoder("v1").GetValuesForEncoding(properties), "exte@xAnndevice-1install-1v1");
  EXPECT_EQ(Encoder("v1").Encode(properties), ToUpper(ToHex(Md5("exte@xAnndevice-1install-1v1"))));
}

// Every character outside ASCII was hashed as "?", so a changed name in another script was never reported.
TEST_F(PersonalDataTest, ANameChangedInAnotherScriptIsReported) {
  properties.firstName = "Ада";
  EXPECT_TRUE(Check());
  properties.firstName = "Аня";
  EXPECT_TRUE(Check());
  EXPECT_FALSE(Check());
}

TEST_F(PersonalDataTest, TextMovedFromOneValueToTheNextChangesNothing) {
  properties.firstName = "AB";
  properties.lastName = "C";
  EXPECT_TRUE(Check());
  properties.firstName = "A";
  properties.lastName = "BC";
  // Values are joined without a separator, so "AB" and "C" give the same "ABC" as "A" and "BC".
  // Adding a separator would change the fingerprints already stored and make those installs log
  // once more.
  EXPECT_FALSE(Check());
}

}  // namespace
}  // namespace tobrin::analytics
