/*
 * Checks when a device is registered with the cloud service, which facts are sent and what is kept
 * of the answer. Each test gives the fake cloud an answer, runs the registrator to its end and
 * counts the calls that the run added, so 0 means that nothing was due. One registrator serves a
 * whole test, so a later run depends on the answers before it, on the current facts and on the
 * wall clock.
 */
#include "base/hash.h"
#include "cloud/client.h"
#include "cloud/device/device_registrator.h"
#include "engine/system/system_language.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/cloud/fake_cloud.h"
#include "fixtures/engine/frames.h"
#include "fixtures/platform/fakes.h"

namespace tobrin::cloud {
namespace {

struct Tablet : TestDevice {
  std::string GetDeviceType() const override { return "tablet"; }
  std::string GetStore() const override { return "shop"; }
};

struct DeviceRegistration : testing::Test {
  DeviceRegistration() { WallClock::Set(DateTime(2026, 3, 1)); }
  ~DeviceRegistration() override { WallClock::Reset(); }

  // How many registrations one run sends.
  size_t Register() {
    const size_t before = fake.calls.size();
    RunToEnd(registrator->CreateOrUpdateDevice());
    return fake.calls.size() - before;
  }

  JsonValue LastFacts() const { return fake.calls.back().parameters["device"]; }
  // Reads the hash from the signed record in the preferences, so the test sees what a later start
  // would find there.
  std::string StoredHash() const {
    return ParseJson(PlayerPrefsSignedString("DeviceSynchronization", "CloudDeviceStorage").Load())["deviceHash"]
        .AsString();
  }

  // First made and last gone: each test starts from a new device's store.
  FreshPreferences freshPreferences;
  FakeCloud fake;
  Tablet facts;
  std::shared_ptr<DeviceRegistrator> registrator =
      std::make_shared<DeviceRegistrator>(fake.requestFactory, facts, facts);
};

constexpr char kAnswer[] =
    R"({"returnCode": 0, "device": {"_id": "5f1e", "installId": "i", "pushEnabled": false, "countryCode": "NO"}})";

TEST_F(DeviceRegistration, SendsItsFactsAndEchoesThePushFlagThatTheServiceKeeps) {
  fake.Answer<CreateOrUpdateDeviceRequest>(kAnswer);
  ASSERT_EQ(Register(), 1u);
  // No answer has come before this request, so the push flag goes out as true. The false in the
  // answer shows from the next request on.
  EXPECT_EQ(LastFacts(), Hashtable({{"uid", "Device-7"},
                                    {"type", "tablet"},
                                    {"store", "shop"},
                                    {"systemLanguage", NameOf(CurrentSystemLanguage())},
                                    {"pushEnabled", true},
                                    {"gameThriveId", ""}}));
  // The facts in their order, the flag as a word, then the version of this recipe.
  const std::string sent = "Device-7tabletshop" + NameOf(CurrentSystemLanguage()) + "True1";
  EXPECT_EQ(StoredHash(), ToHex(Sha1(sent)));
  EXPECT_EQ(registrator->GetDevice()->CountryCode, "NO");

  // The new push id changes the facts, which makes a second registration due although the clock
  // stands still.
  facts.pushId = "push-1";
  ASSERT_EQ(Register(), 1u);
  EXPECT_EQ(LastFacts()["pushEnabled"], false);
  EXPECT_EQ(LastFacts()["gameThriveId"], "push-1");
}

TEST_F(DeviceRegistration, AClockThatIsSetBackPutsNoRefreshDue) {
  fake.Answer<CreateOrUpdateDeviceRequest>(R"({"returnCode": 0, "device": {"_id": "5f1e", "pushEnabled": true}})");
  ASSERT_EQ(Register(), 1u);
  // The last registration now lies 100 days in the future, which must not be taken for an old one.
  WallClock::Advance(-TimeSpan::FromDays(100));
  EXPECT_EQ(Register(), 0u);
  // The clock now stands at -100 + 129 = 29 days after the registration. One more day makes 30,
  // and the refresh falls due.
  WallClock::Advance(TimeSpan::FromDays(129));
  EXPECT_EQ(Register(), 0u);
  WallClock::Advance(TimeSpan::FromDays(1));
  EXPECT_EQ(Register(), 1u);
}

TEST_F(DeviceRegistration, ASuccessWithoutItsDeviceChangesNothing) {
  const CapturedDiagnostics quiet;
  for (const char* answer : {R"({"returnCode": 0})", R"({"returnCode": 0, "device": {"_id": ""}})",
                             R"({"returnCode": 0, "device": []})", R"({"returnCode": -7})"}) {
    fake.Answer<CreateOrUpdateDeviceRequest>(answer);
    // Each round sends again, because the answer before it left no valid device behind.
    EXPECT_EQ(Register(), 1u) << answer;
    EXPECT_FALSE(registrator->HasValidDevice()) << answer;
  }
  EXPECT_EQ(PlayerPrefsSignedString("DeviceSynchronization", "CloudDeviceStorage").Load(), "");
}

}  // namespace
}  // namespace tobrin::cloud
