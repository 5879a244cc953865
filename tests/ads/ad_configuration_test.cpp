/*
 * Checks which configuration entry a provider treats as active and which rewarded-video rule it
 * then returns for a context. Each test puts a container with an optional default and custom
 * entries into the fixture's configuration, builds a provider over it and reads the chosen entry
 * back by ID. The table looks at the first choice of a fresh provider. The tests after it change
 * the configuration or the attribution under a provider that already exists, where the earlier
 * choice decides what a later update may replace.
 */
#include "ads/configuration/ad_configuration.h"

#include <gtest/gtest.h>

#include "ads_fixture.h"

namespace tobrin::ads {
namespace {

// The list gets exactly one channel. Passing {} therefore gives a list holding one channel without
// a network, which is not the same as having no channels: it matches any player whose network is
// known.
AdConfiguration WithChannel(std::string id, AcquisitionChannel channel) {
  AdConfiguration entry = Entry(std::move(id));
  entry.AcquisitionChannels = std::vector{std::move(channel)};
  return entry;
}

// Only the country list is filled, and the channels stay as Entry left them, so a match can come
// from the country alone. With an empty list the entry matches nobody.
AdConfiguration WithCountries(std::string id, std::vector<std::string> countries) {
  AdConfiguration entry = Entry(std::move(id));
  entry.Countries.CountryCodes = std::move(countries);
  return entry;
}

// The order of `custom` matters, because the earliest match wins. An empty `network` or `country`
// means that it is not known for this player, and `expected` is the ID of the entry that should
// become active.
struct SelectionCase {
  std::string name;
  std::vector<AdConfiguration> custom;
  std::optional<std::string> network;
  std::optional<std::string> country;
  std::string expected;
};

TEST(AdConfiguration, ChoosesTheEarliestMatchingEntryElseTheDefault) {
  // In the "country first" case the player has network X and country DE, so both entries match,
  // and "de" is expected because it stands first in the list.
  const std::vector<SelectionCase> cases{
      {"nothing known", {WithChannel("x", {.Network = "X"})}, {}, {}, "Default"},
      {"network", {WithChannel("x", {.Network = "X"})}, "X", {}, "x"},
      {"network is case-sensitive", {WithChannel("x", {.Network = "x"})}, "X", {}, "Default"},
      {"empty channel matches every attributed player", {WithChannel("any", {})}, "Y", {}, "any"},
      {"empty channel matches nobody unattributed", {WithChannel("any", {})}, {}, "DE", "Default"},
      {"country first, attribution second",
       {WithCountries("de", {"DE"}), WithChannel("x", {.Network = "X"})},
       "X",
       "DE",
       "de"},
      {"no countries and no channels", {WithCountries("none", {})}, "X", "DE", "Default"},
  };
  for (const SelectionCase& test : cases) {
    SCOPED_TRACE(test.name);
    // A new fixture for each case keeps the attribution, the country and an earlier choice from
    // leaking into the next one.
    AdsConfigurationFixture fixture;
    // Written straight into the field, so no change event is raised. None is needed, as the
    // provider is built only afterwards.
    fixture.attribution->value.Network = test.network;
    fixture.account->country = test.country;
    fixture.configuration.SetConfig(AdConfigContainer{.Default = Entry("Default"), .Custom = test.custom});
    EXPECT_EQ(fixture.MakeProvider()->ActiveConfiguration()->ID, test.expected);
  }
}

TEST(AdConfiguration, FollowsUpdatesAndAttribution) {
  AdsConfigurationFixture fixture;
  fixture.configuration.SetConfig(
      AdConfigContainer{.Default = Entry("Default"), .Custom = std::vector{WithChannel("x", {.Network = "X"})}});
  const auto provider = fixture.MakeProvider();
  EXPECT_EQ(provider->ActiveConfiguration()->ID, "Default");
  // This goes through the setter, which raises the change event. The provider moves from "Default"
  // to "x" without a new container.
  fixture.attribution->SetAttribution({.Network = "X"});
  EXPECT_EQ(provider->ActiveConfiguration()->ID, "x");

  // An update whose custom entries no longer match keeps the rules that were active, and so does a new default.
  fixture.configuration.SetConfig(AdConfigContainer{.Default = Entry("Default", {Rule("Shop", 60)}),
                                                    .Custom = std::vector{WithChannel("y", {.Network = "Y"})}});
  EXPECT_EQ(provider->ActiveConfiguration()->ID, "x");
  fixture.configuration.SetConfig(AdConfigContainer{.Default = Entry("Default2")});
  EXPECT_EQ(provider->ActiveConfiguration()->ID, "x");
  // The container in force has no custom entries at this point, so the switch to "y" can only come
  // with the next SetConfig.
  fixture.attribution->SetAttribution({.Network = "Y"});
  fixture.configuration.SetConfig(
      AdConfigContainer{.Default = Entry("Default3"), .Custom = std::vector{WithChannel("y", {.Network = "Y"})}});
  EXPECT_EQ(provider->ActiveConfiguration()->ID, "y");
}

TEST(AdConfiguration, ADefaultTakenOnceStaysUntilACustomEntryMatches) {
  AdsConfigurationFixture fixture;
  fixture.configuration.SetConfig(AdConfigContainer{.Default = Entry("Default", {Rule("Shop", 5)})});
  const auto provider = fixture.MakeProvider();
  EXPECT_EQ(provider->GetRewardedVideoPlacementConfig("Shop")->CoolDownInSeconds, 5);
  fixture.configuration.SetConfig(AdConfigContainer{.Default = Entry("Default2", {Rule("Shop", 60)})});
  EXPECT_EQ(provider->ActiveConfiguration()->ID, "Default");
  // The cool-down is still 5 and not 60: the rules stay with the entry that was kept, not with the
  // newest container.
  EXPECT_EQ(provider->GetRewardedVideoPlacementConfig("Shop")->CoolDownInSeconds, 5);
}

TEST(AdConfiguration, WithoutADefaultThereAreNoRules) {
  AdsConfigurationFixture fixture;
  // The only entry asks for DE and the test account has no country, so nothing matches and there
  // is no default to fall back on.
  fixture.configuration.SetConfig(AdConfigContainer{.Custom = std::vector{WithCountries("de", {"DE"})}});
  const auto provider = fixture.MakeProvider();
  EXPECT_EQ(provider->ActiveConfiguration(), nullptr);
  EXPECT_FALSE(provider->GetRewardedVideoPlacementConfig("Shop"));
}

TEST(AdConfiguration, ContextsAreLookedUpExactly) {
  AdsConfigurationFixture fixture;
  // Two rules share the context "Shop". The first one counts, so the cool-down read below is 5 and
  // not 9.
  fixture.configuration.SetConfig(AdConfigContainer{.Default = Entry("Default", {Rule("Shop", 5), Rule("Shop", 9)})});
  const auto provider = fixture.MakeProvider();
  EXPECT_EQ(provider->GetRewardedVideoPlacementConfig(AdGroupContext::SHOP_VIEW)->CoolDownInSeconds, 5);
  EXPECT_FALSE(provider->GetRewardedVideoPlacementConfig("shop"));
  EXPECT_FALSE(provider->GetRewardedVideoPlacementConfig(AdGroupContext::OUT_OF_LIVES));
  EXPECT_EQ(AdGroupContext::GetIdentifiers().size(), 8u);
  // Contexts compare by their text, so one built from a plain string equals the one built from the
  // constant.
  EXPECT_EQ(AdGroupContext("Shop"), AdGroupContext(AdGroupContext::SHOP_VIEW));
}

}  // namespace
}  // namespace tobrin::ads
