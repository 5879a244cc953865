#include "analytics/attribution/mobile_measurement_partner.h"
#include "analytics/attribution/singular.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/frames.h"
#include "fixtures/platform/fakes.h"
#include "sdk/attribution/desktop_attribution.h"

namespace tobrin::analytics {
namespace {

using namespace testing;
using namespace MobileMeasurementPartner;

// An empty advertising id counts as none, and the link then leaves its parameter out. A test fills
// the field later to see it appear.
struct TestPhone : ISystemInfo {
  std::string GetDeviceId() const override { return "device-7"; }
  std::string GetDeviceType() const override { return "Android"; }
  std::string GetAdvertisingId() const override { return advertisingId; }
  std::string GetPackageName() const override { return "com.vashtor.tobrinnomwick"; }
  std::string advertisingId;
};

// Offers no links of its own. It exists so that a test can register it and raise its
// AttributionReceived.
struct Partner : IMobileMeasurementPartner {
  std::string Name() const override { return "test"; }
  std::optional<std::string> GetClickTrackingUrl(const std::string&, const std::string&,
                                                 const AdvertisingInfo&) const override {
    return std::nullopt;
  }
  std::optional<std::string> GetImpressionTrackingUrl(const std::string&, const std::string&,
                                                      const AdvertisingInfo&) const override {
    return std::nullopt;
  }
};

TEST(Attribution, IsKeptAndAnEmptyRecordCountsAsAbsent) {
  {
    const MobileMeasurementPartnerSystem system = MobileMeasurementPartnerSystemBuilder::Build();
    EXPECT_TRUE(system.persistableAttributionCache->GetAttribution().IsEmpty());
    int changes = 0;
    // Declared after the counter it captures, so it is destroyed first and cannot outlive it.
    const Subscription counting = system.persistableAttributionCache->AttributionChanged.Subscribe([&] { ++changes; });
    const auto partner = std::make_shared<Partner>();
    system.mobileMeasurementPartnerRegistry->Register(partner);
    // The second registration must neither add an entry nor subscribe again, or the one raise
    // below would count two changes.
    system.mobileMeasurementPartnerRegistry->Register(partner);
    EXPECT_THAT(system.mobileMeasurementPartnerRegistry->GetMeasurementPartners(), SizeIs(1));
    partner->AttributionReceived.Raise({.Network = "Organic", .Adgroup = "", .Campaign = "spring"});
    EXPECT_EQ(changes, 1);  // once, though registered twice
  }
  // The first system is gone by the end of the block above, so what this one knows was read from
  // storage.
  const MobileMeasurementPartnerSystem next = MobileMeasurementPartnerSystemBuilder::Build();
  const PersistableAttribution& kept = next.persistableAttributionCache->GetAttribution();
  EXPECT_EQ(kept.Network, "Organic");
  EXPECT_EQ(kept.Campaign, "spring");
  // The partner gave an empty string here, which comes back as no value at all.
  EXPECT_FALSE(kept.Adgroup);
  // Replaces the kept record by one whose given fields are empty. The next system then reports no
  // attribution, rather than the old Organic one or a record full of blanks.
  next.persistableAttributionCache->SetAttribution({.Network = "", .ClickLabel = ""});
  EXPECT_TRUE(MobileMeasurementPartnerSystemBuilder::Build().persistableAttributionCache->GetAttribution().IsEmpty());
}

TEST(Attribution, TrackingLinksLeaveOutWhatIsEmpty) {
  const auto phone = std::make_shared<TestPhone>();
  const Singular::SingularMobileMeasurementPartner partner(
      phone, Singular::SingularMeasurementUrlBuilder({"https://click.test", "https://impression.test"}));
  // The first argument becomes pcn, the second the path after the host, and the group context
  // pscn. There is no campaign info, so pcid, pcrn and cl are missing, not present with empty
  // values.
  const std::string click = *partner.GetClickTrackingUrl("g", "A/B", {.GroupContext = "grp"});
  EXPECT_THAT(click, StartsWith("https://click.test/A/B?_smtype=3&pcn=g&pscn=grp&p=Android"));
  for (const char* absent : {"pcid=", "pcrn=", "aifa=", "cl="}) EXPECT_THAT(click, Not(HasSubstr(absent)));
  EXPECT_THAT(click, HasSubstr("&pssid=com.vashtor.tobrinnomwick&andi=device-7"));

  // The partner shares this phone and asks it for each link, so the new id shows without building
  // another partner.
  phone->advertisingId = "ad-1";
  const std::string impression = *partner.GetImpressionTrackingUrl(
      "g", "A/B", {.GroupContext = "grp", .CampaignInfo = CampaignInfo{"c1", "r1", "creative"}});
  // The order of the parameters is fixed: pcid moves in between pcn and pscn once there is a
  // campaign. Of the campaign's values, c1 goes to pcid, r1 to cl and creative to pcrn.
  EXPECT_THAT(impression, StartsWith("https://impression.test/A/B?_smtype=3&pcn=g&pcid=c1&pscn=grp&pcrn=creative"));
  EXPECT_THAT(impression, HasSubstr("&aifa=ad-1&cl=r1&"));
  // The second argument must have two parts joined by a slash. An empty one or one without a slash
  // gives no link instead of a broken one.
  EXPECT_FALSE(partner.GetClickTrackingUrl("g", "", {}));
  EXPECT_FALSE(partner.GetClickTrackingUrl("g", "no-slash", {}));
}

// The SDK's stand-in keeps what it was told.
TEST(Attribution, MilestonesAndConversionValuesReachTheirServices) {
  TemporaryFolder data;
  // Seeded and saved before Install, so that the SDK starts with a conversion value of 10, which
  // must come out as an event further down.
  sdk::StandInState state(data.path, "attribution");
  state.values.Set("conversionValue", 10);
  state.Save();
  const auto sdk = sdk::DesktopAttribution::Install(data.path);
  ExternalAnalytics external;
  FakeAnalytics analytics;
  FakeConfiguration configuration;
  const MobileMeasurementPartnerSystem partners = MobileMeasurementPartnerSystemBuilder::Build();
  SingularForceSKAdNetworkHandling force;
  const Singular::SingularSystem started =
      Singular::SingularSystemBuilder::Build(external, analytics, std::make_shared<TestPhone>(), configuration,
                                             *partners.mobileMeasurementPartnerRegistry, force);
  // Building the Singular system has registered it as a partner, with no call from the test.
  EXPECT_THAT(partners.mobileMeasurementPartnerRegistry->GetMeasurementPartners(), SizeIs(1));

  external.Track("coins_used", -50);
  external.Track("level_started", {});
  // An event without a name is dropped, so four calls leave three events.
  external.Track("", {});
  // A purchase goes out under the SDK's own name and keys, with the currency as pcc and the price
  // as r. The field names of the DTO, such as Identifier, must not leak into the attributes.
  external.Track("in_app_purchase", InAppPurchaseDTO{.Identifier = "coins",
                                                     .CurrencyCode = "EUR",
                                                     .LocalPrice = 1.99,
                                                     .TransactionReceipt = "receipt",
                                                     .TransactionSignature = "sig"});
  // Opened anew from the folder, because the object above still holds what the test put into it.
  // No frame has been stepped, so the events were written during the calls.
  const ArrayList events = sdk::StandInState(data.path, "attribution").values["events"].AsList();
  ASSERT_THAT(events, SizeIs(3));
  EXPECT_EQ(events[0]["name"].AsString(), "coins_used");
  // A plain number travels under the key value, with its sign kept. An event tracked without data
  // has an empty map.
  EXPECT_EQ(events[0]["attributes"]["value"].AsInt(), -50);
  EXPECT_TRUE(events[1]["attributes"].AsMap().empty());
  EXPECT_EQ(events[2]["name"].AsString(), "__iap__");
  EXPECT_EQ(events[2]["attributes"]["pcc"].AsString(), "EUR");
  EXPECT_DOUBLE_EQ(events[2]["attributes"]["r"].AsDouble(), 1.99);
  EXPECT_FALSE(events[2]["attributes"].AsMap().Contains("Identifier"));

  // The conversion value reaches the game's analytics by way of the frame loop, so a frame must
  // pass before it is looked for.
  StepFrames();
  const auto updates = analytics.Logged<Singular::SKAdNetworkConversionValueUpdatedEvent>();
  ASSERT_THAT(updates, SizeIs(1));
  EXPECT_EQ(*updates[0].ConversionValue, 10);
  EXPECT_EQ(*updates[0].Provider, "Singular");
  // The user id comes from the phone's device id, which the build hands to the SDK without a call
  // from the test.
  EXPECT_EQ(sdk::StandInState(data.path, "attribution").values["properties"]["analytics_user_id"].AsString(),
            "device-7");
}

}  // namespace
}  // namespace tobrin::analytics
