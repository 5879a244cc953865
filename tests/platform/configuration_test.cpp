/*
 * Covers where configuration and device tier come from and what wins when sources disagree.
 * ConfigurationUpdateController fills a ConfigurationRepository from a download, from the stored
 * copy of an earlier one, or from the document shipped with the app. TierTables rates a model by
 * ordered tables, and DeviceTier puts a developer's stored choice above that rating. Controllers
 * and DeviceTier objects are made anew to act as app starts, while repository, preferences and
 * stored choice carry over between them.
 */
#include <gmock/gmock.h>

#include "fixtures/base/fixtures.h"
#include "fixtures/engine/test_content.h"
#include "fixtures/platform/fakes.h"
#include "platform/configuration/configuration_update_controller.h"
#include "platform/configuration/records.h"
#include "platform/performance/device_tier.h"
#include "platform/storage/player_prefs.h"
#include "platform/types.h"

namespace tobrin::platform {
namespace {

// SocialConfig is a bare number where a record belongs, so it stands for an entry that cannot be
// read. The live version is any JSON value, so a test can pass one that does not fit, such as a
// list.
Hashtable Document(int version, JsonValue liveVersion) {
  return {{"Version", version}, {"LiveVersionConfig", Hashtable{{"VersionNumber", liveVersion}}}, {"SocialConfig", 3}};
}

class ConfigurationTest : public testing::Test {
 protected:
  ConfigurationTest() { RegisterPlatformTypes(TypeRegistry::Global()); }

  // Acts as an app start: a new controller works on the same repository and preferences, with
  // version 1 and live version 10 as the shipped document. A different versionCode stands for an
  // updated app.
  void Start(int versionCode = 1) {
    controller.emplace(repository, versionCode, [] { return Document(1, 10); });
    controller->UpdateRepository();
  }

  int LiveVersion() const { return repository->GetConfiguration<LiveVersionConfig>().Get()->VersionNumber; }

  FreshPreferences freshPreferences;
  CapturedDiagnostics diagnostics;
  std::shared_ptr<ConfigurationRepository> repository = std::make_shared<ConfigurationRepository>();
  std::optional<ConfigurationUpdateController> controller;
};

TEST_F(ConfigurationTest, RecordsThatTheDocumentLacksKeepTheirDefaults) {
  Start();
  EXPECT_EQ(LiveVersion(), 10);
  EXPECT_FALSE(repository->GetConfig<DifficultyConfig>()->ShowLevelDifficulty);
  EXPECT_EQ(repository->GetConfig<SocialConfig>()->FacebookAppUrl, "");
  // Tier gives null, whereas DifficultyConfig, equally absent from the document, gives a record
  // with defaults.
  EXPECT_EQ(repository->GetConfig<Tier>(), nullptr);
}

TEST_F(ConfigurationTest, ADownloadHoldsUntilTheAppIsUpdated) {
  Start();
  std::vector<int> seen;
  // Subscribed after the first start, so that start's 10 is not in the list.
  Subscription listening = repository->ConfigurationUpdated.Subscribe([&] { seen.push_back(LiveVersion()); });
  EXPECT_TRUE(controller->UpdateRepository(Document(2, 20)));
  Start();
  EXPECT_EQ(repository->GetVersion(), 2);
  Start(2);
  // The download gives 20, the restart with the same version code gives 20 again from the stored
  // copy, and the start with version code 2 drops that copy for the shipped 10. The event is
  // raised even when the value stays the same.
  EXPECT_THAT(seen, testing::ElementsAre(20, 20, 10));
}

TEST_F(ConfigurationTest, ADownloadThatDoesNotFitChangesNothing) {
  Start();
  controller->UpdateRepository(Document(2, 20));
  EXPECT_FALSE(controller->UpdateRepository(Document(3, ArrayList{1})));
  EXPECT_FALSE(controller->UpdateRepository(Hashtable{{"Version", "three"}}));
  EXPECT_EQ(LiveVersion(), 20);
  // The refused documents must not have replaced the stored one either, which a new start shows by
  // reading 20 again.
  Start();
  EXPECT_EQ(LiveVersion(), 20);
  EXPECT_THAT(diagnostics.Messages(Severity::Warning), testing::Contains(testing::HasSubstr("LiveVersionConfig")));
}

TEST_F(ConfigurationTest, AnUnusableStoredDocumentGivesWayToTheShippedOne) {
  constexpr std::string_view kName = "ConfigurationPersistentConfiguration";
  // Three ways to spoil the stored copy: it is missing, its text no longer matches its signature,
  // or it is properly signed but its content does not fit. The added space would be harmless to a
  // JSON reader, so the second case rests on the signature.
  const std::function<void()> damages[] = {
      [&] { QuorvelPlayerPrefs::DeleteKey(kName); },
      [&] { QuorvelPlayerPrefs::SetString(kName, " " + QuorvelPlayerPrefs::GetString(kName)); },
      [&] { QuorvelPlayerPrefs::SetSignedString(kName, WriteJson(Document(3, ArrayList{1}))); },
  };
  Start();
  for (const auto& damage : damages) {
    // Stores a good download again in each round, so the 10 below can only come from falling back.
    controller->UpdateRepository(Document(2, 20));
    damage();
    Start();
    EXPECT_EQ(LiveVersion(), 10);
  }
}

// What the worker made while the window opened serves the start that falls back on the same shipped document, and only
// that one.
TEST_F(ConfigurationTest, TheShippedRecordsReadAheadServeOnlyTheStartThatReadsTheSameDocument) {
  const auto shippedLiveVersion = [&] {
    // No document source is passed here, unlike in Start, so this controller reads the shipped
    // file from the installed library.
    ConfigurationUpdateController shipped(repository, 1);
    shipped.UpdateRepository();
    return LiveVersion();
  };
  const int shipped = shippedLiveVersion();

  ReadShippedConfigurationAhead();
  EXPECT_EQ(shippedLiveVersion(), shipped);

  ReadShippedConfigurationAhead();
  {
    const auto content = std::make_shared<TestContent>();
    const InstalledLibrary installed(content);
    // One more than the real value, so records read ahead from the other document would be
    // noticed.
    content->AddFile("Configuration/configuration.json", WriteJson(Document(1, shipped + 1)));
    EXPECT_EQ(shippedLiveVersion(), shipped + 1);
  }

  ReadShippedConfigurationAhead();
  // Start brings its own document, so it has to give 10 even though records read ahead are
  // waiting.
  Start();
  EXPECT_EQ(LiveVersion(), 10);
  EXPECT_EQ(shippedLiveVersion(), shipped);
}

TierTables Tables() {
  const Hashtable files{
      {"first", Hashtable{{"9000", 9000}, {"8999", 8999.9}, {"5501", 5501}, {"5500", 5500}, {"b", "?"}}},
      {"second", Hashtable{{"9000", 1}, {"b", 20000}, {"zero", 0}}},
      {"RawModelToTier", Hashtable{{"zero", "HIGH"}, {"plain", "Normal"}}}};
  // The reader refers to the local files, so it can serve only while the tables are being built,
  // before this function returns.
  return TierTables({.iOS = {}, .Android = {{"first"}, {"second", 0, 0}}},
                    [&](const std::string& path) { return files[path].AsMap(); });
}

TEST(DeviceTierTest, TheFirstTableThatKnowsTheModelDecides) {
  using enum TierType;
  // In "first", 9000 is High, 8999.9 and 5501 are Normal, and 5500 itself is still Low. Its "?"
  // for b is no number, so "second" decides there. A 0 in "second" does not count as knowing the
  // model, so zero goes on to RawModelToTier and its HIGH. The Normal given there for plain is not
  // taken and ends as Low from "None", like an unknown model.
  const std::tuple<const char*, TierType, const char*> cases[] = {
      {"9000", High, "first"}, {"8999", Normal, "first"},  {"5501", Normal, "first"}, {"5500", Low, "first"},
      {"b", Normal, "second"}, {"zero", High, "Fallback"}, {"plain", Low, "None"},    {"unknown", Low, "None"},
  };
  for (const auto& [model, tier, database] : cases) {
    EXPECT_EQ(Tables().SelectTier(model).CurrentTier, tier) << model;
    EXPECT_EQ(Tables().SelectTier(model).DatabaseName, database) << model;
  }
}

TEST(DeviceTierTest, ADevelopersChoiceQuitsAndHoldsFromTheNextStart) {
  struct : SystemInfo {
    std::string GetModel() const override { return "9000"; }
  } systemInfo;
  struct App : EngineApplication {
    void Quit() override { ++quits; }
    int quits = 0;
  };
  FakeAnalytics analytics;
  const auto app = std::make_shared<App>();
  // Each call builds a new DeviceTier, as an app start would, and it reads any choice stored by
  // the one before.
  const auto start = [&] { return DeviceTier(Tables(), systemInfo, analytics, app); };

  // Model "9000" is High already, so choosing High changes nothing and the app does not quit.
  start().SetTierAndQuit(TierType::High);
  EXPECT_EQ(app->quits, 0);
  EXPECT_EQ(*analytics.Logged<DeviceTierSelectedEvent>().at(0).Threshold, "5500, 9000");
  start().SetTierAndQuit(TierType::Low);
  EXPECT_EQ(app->quits, 1);
  EXPECT_EQ(start().GetTier().CurrentTier, TierType::Low);
  EXPECT_EQ(*analytics.Logged<DeviceTierSelectedEvent>().back().MappingInfo, "UserMapping");
  // Takes the choice back, so the next start rates the model by the tables again.
  start().UseDefaultTierAndQuit();
  EXPECT_EQ(start().GetTier().CurrentTier, TierType::High);
}

}  // namespace
}  // namespace tobrin::platform
