/*
 * Feeds JSON tables to UpgradeFeatureManager and compares the outcome as single values or as
 * serialised text. The upgrader works on the table it is given: success adds the new state under
 * "fmps" and leaves the old records beside it, while a failure must leave the text of the table
 * unchanged. A caller can also pass a step that receives the root table and an analytics sink that
 * gets the error events.
 */
#include <gmock/gmock.h>

#include "fixtures/platform/fakes.h"
#include "playerdata/settings/feature_upgrader.h"

namespace tobrin::playerdata {
namespace {

using Result = FeatureManagerDataUpgrader::UpgradeResult;

Hashtable Table(std::string_view json) { return ParseJson(json).AsMap(); }

TEST(FeatureUpgradeTest, ATableAtTheCurrentVersionStaysAsItIs) {
  // Both spellings of the number count as version 1, so a version stored as a fraction does not
  // start a second upgrade.
  for (const char* version : {"1", "1.0"}) {
    Hashtable table = Table(std::string(R"({"fmps":{"sv":)") + version + R"(,"fid":{}},"lr":{"x":1}})");
    const std::string before = WriteJson(table);
    EXPECT_EQ(FeatureManagerDataUpgrader::UpgradeFeatureManager(table), Result::Success);
    EXPECT_EQ(WriteJson(table), before);
  }
  // A version stored as text is an error for the reader, not a missing version.
  EXPECT_THROW(
      FeatureManagerDataUpgrader::GetFeatureManagerPersistableStateSerializedVersion(Table(R"({"fmps":{"sv":"one"}})")),
      InvalidCastError);
}

TEST(FeatureUpgradeTest, TheOldRecordsOfFourFeaturesBecomeTheirTypeData) {
  // The "rf" under "lr" has an empty name and no id, and yields a feature with an empty "afid"
  // list. The one under "srt" is filled in and yields an instance.
  Hashtable table = Table(R"({
    "lr": {"rf": {"n": ""}},
    "srt": {"ost": {"season": 4},
            "rf": {"n": "star-tournament", "id": "st-9", "sd": "2020-05-01 12:00:00", "ed": "2020-06-01 12:00:00",
                   "jed": "2020-05-31 12:00:00", "mptd": 86400.0, "m": {"goal": 30}},
            "csd": "2020-05-02 08:30:00", "jid": "join-7"},
    "other": true})");
  EXPECT_EQ(FeatureManagerDataUpgrader::UpgradeFeatureManager(table), Result::Success);
  const JsonValue& state = table["fmps"];
  EXPECT_EQ(state["sv"].AsInt(), 1);
  EXPECT_EQ(WriteJson(state["fid"]["level-rush"]),
            R"({"fhpsb":{"sv":1},"cdt":"QuorvelModules.FeatureManager.DataClasses.FeatureTypeCustomData","afid":[]})");
  const JsonValue& tournament = state["fid"]["star-tournament"];
  EXPECT_EQ(WriteJson(tournament["fhpsb"]), R"({"sv":1,"ost":{"season":4}})");
  EXPECT_EQ(tournament["cdt"].AsString(), "StarTournamentTypeCustomData");
  const JsonValue& instance = tournament["afid"].AsList()[0];
  // The old record's members are split up: "ost" goes to the feature's own state, "jid" to the
  // instance's custom data and "csd" to its activation data.
  EXPECT_EQ(WriteJson(instance["ficd"]), R"({"jid":"join-7","sv":1})");
  // "csd" is read as UTC: 2020-05-02 08:30:00 is 1588408200 seconds after the start of 1970, which
  // is 73800 seconds (20.5 hours) after the "sd" checked below.
  EXPECT_EQ(instance["fiad"]["ast"].AsInt(), 1588408200);
  const JsonValue& record = instance["fiad"]["afd"];
  EXPECT_EQ(record["type"].AsString(), "star-tournament");
  EXPECT_EQ(record["startAt"].AsLong(), 1588334400);
  // The single "mptd" of 86400.0 fills both durations, and as whole seconds.
  EXPECT_EQ(record["minDuration"].AsInt(), 86400);
  EXPECT_EQ(record["maxDuration"].AsInt(), 86400);
  EXPECT_FALSE(record.AsMap().Contains("metaVersion"));
  EXPECT_TRUE(table.Contains("srt") && table.Contains("lr") && table.Contains("other"));
  EXPECT_EQ(WriteJson(state["df"]) + WriteJson(state["dfp"]) + WriteJson(state["st"]), "[][]0");
}

TEST(FeatureUpgradeTest, AFaultyRecordOrAWrongStepLeavesTheTableAsItWas) {
  FakeAnalytics analytics;
  struct Case {
    const char* table;
    // Empty in the first three cases, where the table itself is at fault. The last two start from
    // a table that is in order and fail through what the step does: one writes version 7, the
    // other returns false.
    std::function<bool(Hashtable)> step;
    Result expected;
  };
  const std::vector<Case> cases{
      {R"({"lr":{"rf":{"n":"level-rush","id":"a","sd":"never"},"sl":1}})", {}, Result::UpgradeFailure},
      {R"({"olc":{"rf":{"n":"dance-off"}}})", {}, Result::UpgradeFailure},
      {R"({"fmps":{"fid":{}}})", {}, Result::UpgradeFailure},  // an "fmps" without its version
      {R"({"lr":{}})", [](Hashtable root) { return root.Set("fmps", Hashtable{{"sv", 7}}), true; },
       Result::VersionFailure},
      {R"({"lr":{}})", [](Hashtable) { return false; }, Result::UpgradeFailure},
  };
  for (const Case& c : cases) {
    Hashtable table = Table(c.table);
    EXPECT_EQ(FeatureManagerDataUpgrader::UpgradeFeatureManager(table, c.step, &analytics), c.expected) << c.table;
    // Compares with a fresh parse of the input, so a half-built "fmps", or the 7 that a step
    // wrote, would show.
    EXPECT_EQ(WriteJson(table), WriteJson(ParseJson(c.table))) << c.table;
  }
  // Four cases end in UpgradeFailure but three events are logged, so the result and the event do
  // not go one to one.
  EXPECT_EQ(analytics.Logged<FeatureUpgradeExceptionEvent>().size(), 3u);
  ASSERT_EQ(analytics.Logged<FeatureUpgradeVersionErrorEvent>().size(), 1u);
  EXPECT_EQ(*analytics.Logged<FeatureUpgradeVersionErrorEvent>()[0].ResultVersion, 7);
}

TEST(FeatureUpgradeTest, ATableWithoutFeaturesGetsAnEmptyState) {
  Hashtable table;
  EXPECT_EQ(FeatureManagerDataUpgrader::UpgradeFeatureManager(table), Result::Success);
  // The text comparison fixes the order of the members as well as their values.
  EXPECT_EQ(WriteJson(table), R"({"fmps":{"sv":1,"fid":{},"df":[],"dfp":[],"st":0}})");
}

}  // namespace
}  // namespace tobrin::playerdata
