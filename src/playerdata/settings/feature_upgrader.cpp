/*
 * Upgrades a player's private settings in place from separate old feature records to one versioned
 * table under "fmps". UpgradeFeatureManager reads the stored version, runs a step, reads the
 * version again, and puts the former contents back if the step fails or leaves an unexpected
 * version. The built-in step builds the new table through helpers that throw on missing or
 * mistyped values; its wrapper turns an exception into a false result and, if analytics is given,
 * an event.
 */
#include "playerdata/settings/feature_upgrader.h"

#include <cmath>

#include "base/date_time.h"
#include "base/type_builder.h"

namespace tobrin::playerdata {
namespace {

constexpr int kCurrentVersion = 1;

struct OldFeature {
  std::string_view key;
  std::string_view type;
};
// Pairs each old top-level key with its feature type. A type added here also needs a branch in
// TypeDataClass and InstanceData, which throw for types they do not know.
constexpr OldFeature kOldFeatures[] = {
    {"lr", "level-rush"}, {"trh", "treasure-hunt"}, {"srt", "star-tournament"}, {"olc", "one-life-challenge"}};

constexpr std::string_view kBaseTypeData = "QuorvelModules.FeatureManager.DataClasses.FeatureTypeCustomData";

const JsonValue& Required(const Hashtable& record, std::string_view key) {
  const JsonValue* value = record.Find(key);
  if (!value || value->IsNull()) throw KeyError(std::string(key) + " is missing");
  return *value;
}

int Integer(const Hashtable& record, std::string_view key) {
  const JsonValue& value = Required(record, key);
  if (!value.IsNumber()) throw InvalidCastError(std::string(key) + " is no number");
  // Fractions are cut toward zero: 2.9 becomes 2 and -2.9 becomes -2.
  return static_cast<int>(std::trunc(value.AsDouble()));
}

bool Flag(const Hashtable& record, std::string_view key) {
  const JsonValue& value = Required(record, key);
  if (!value.IsBool()) throw InvalidCastError(std::string(key) + " is no flag");
  return value.AsBool();
}

int64_t DeserializeDateTime(const JsonValue& value) {
  const std::string text = value.IsString() ? value.AsString() : "";
  const auto parsed = DateTime::TryParse(text);
  if (!parsed) throw FormatError("string not deserializable to string: " + text);
  const DateTime utc = parsed->WithKind(DateTimeKind::Utc);
  // Rounds to the nearest second: 500 milliseconds or more add one, 499 add none.
  return utc.ToUnixSeconds() + (utc.Millisecond() >= 500 ? 1 : 0);
}

std::string_view TypeDataClass(std::string_view type) {
  if (type == "star-tournament") return "StarTournamentTypeCustomData";
  if (type == "level-rush" || type == "treasure-hunt" || type == "one-life-challenge") return kBaseTypeData;
  throw InvalidOperationError("FeatureType = " + std::string(type));
}

Hashtable TypeData(const Hashtable& old, std::string_view type) {
  // Called only for its exception on an unknown type; the class name is not used here.
  TypeDataClass(type);
  Hashtable data{{"sv", 1}};
  if (type == "star-tournament") {
    if (const auto ost = old["ost"].TryMap()) data.Set("ost", ost->Clone());
  }
  return data;
}

std::pair<Hashtable, std::string_view> InstanceData(const Hashtable& old, const std::string& running) {
  if (running == "level-rush") {
    return {{{"sl", Integer(old, "sl")}, {"rl", Integer(old, "rl")}, {"lrc", Integer(old, "lrc")}, {"sv", 1}},
            "LevelRushInstanceCustomData"};
  }
  if (running == "treasure-hunt") {
    return {{{"progress", Integer(old, "progress")}, {"c", Flag(old, "c")}, {"sv", 1}},
            "TreasureHuntInstanceCustomData"};
  }
  if (running == "star-tournament") {
    const JsonValue& id = Required(old, "jid");
    if (!id.IsString()) throw InvalidCastError("jid is no text");
    return {{{"jid", id}, {"sv", 1}}, "StarTournamentInstanceCustomData"};
  }
  if (running == "one-life-challenge") {
    return {{{"rv", Integer(old, "rv")}, {"pr", Integer(old, "pr")}, {"c", Flag(old, "c")}, {"sv", 1}},
            "OneLifeChallengeInstanceCustomData"};
  }
  throw InvalidOperationError("FeatureType = " + running);
}

// minDuration is the span from the last join to the end: with "jed" 3600 seconds before "ed" it is
// 3600. The subtraction is unsigned, so it wraps instead of overflowing.
Hashtable FeatureRecord(const Hashtable& running, std::string_view type) {
  const int64_t start = DeserializeDateTime(Required(running, "sd"));
  const int64_t end = DeserializeDateTime(Required(running, "ed"));
  const int64_t lastJoin = DeserializeDateTime(Required(running, "jed"));
  Hashtable record{{"id", Required(running, "id")},
                   {"type", std::string(type)},
                   {"startAt", start},
                   {"endAt", end},
                   {"maxDuration", Integer(running, "mptd")},
                   {"minDuration", static_cast<int32_t>(static_cast<uint32_t>(end) - static_cast<uint32_t>(lastJoin))}};
  // "m" is the one value here not read through Required, so a null does not stop the upgrade.
  record.Set("meta", running["m"]);
  return record;
}

// Gives no instance when "rf" is not a table or its "n" is not a non-empty text; the feature then
// simply has no run. Past these checks, a missing required value throws and fails the whole step.
std::optional<Hashtable> ActivatedInstance(const Hashtable& old, std::string_view type) {
  const JsonValue* running = old.Find("rf");
  if (!running || !running->IsMap()) return std::nullopt;
  const Hashtable record = running->AsMap();
  const auto runningType = record["n"].TryString();
  if (!runningType || runningType->empty()) return std::nullopt;
  auto [customData, className] = InstanceData(old, *runningType);
  const Hashtable activation{{"afd", FeatureRecord(record, type)},
                             {"ast", static_cast<int32_t>(DeserializeDateTime(Required(old, "csd")))}};
  return Hashtable{{"ficd", customData}, {"cdt", std::string(className)}, {"fiad", activation}};
}

}  // namespace

// A missing state or a missing "sv" counts as version 0, the old layout. An "sv" that is present
// but no number throws, and UpgradeFeatureManager does not catch it.
int FeatureManagerDataUpgrader::GetFeatureManagerPersistableStateSerializedVersion(const Hashtable& privateSettings) {
  const JsonValue* state = privateSettings.Find("fmps");
  if (!state || !state->IsMap()) return 0;
  const JsonValue* version = state->AsMap().Find("sv");
  if (!version) return 0;
  if (!version->IsNumber()) throw InvalidCastError("sv is not of type int, it is " + version->ToString());
  return static_cast<int>(std::trunc(version->AsDouble()));
}

FeatureManagerDataUpgrader::UpgradeResult FeatureManagerDataUpgrader::UpgradeFeatureManager(
    Hashtable privateSettings, std::function<bool(Hashtable)> upgrader, IAnalytics* analytics) {
  // Taken before the first step, because a step writes into the caller's table: Hashtable
  // parameters passed by value are used here as handles to one shared table.
  const Hashtable before = privateSettings.Clone();
  int from = GetFeatureManagerPersistableStateSerializedVersion(privateSettings);
  // A stored version of 1 or more skips the loop and counts as success, even one above
  // kCurrentVersion. Raising kCurrentVersion means moving this bound too.
  while (from <= 0) {
    const bool stepped = upgrader ? upgrader(privateSettings)
                                  : UpgradeFeatureManagerPersistableState(privateSettings, from, from + 1, analytics);
    if (!stepped) {
      CopyHashtable(before, privateSettings);
      return UpgradeResult::UpgradeFailure;
    }
    const int result = GetFeatureManagerPersistableStateSerializedVersion(privateSettings);
    // Requiring progress keeps the loop finite: from 0, a step that leaves 0 or 2 is rejected and
    // one that leaves 1 is accepted.
    if (from < result && result <= kCurrentVersion) {
      from = result;
      continue;
    }
    if (analytics) {
      analytics->LogEvent(FeatureUpgradeVersionErrorEvent{
          .FromVersion = from, .ToVersion = from + 1, .ResultVersion = result, .TargetVersion = kCurrentVersion});
    }
    CopyHashtable(before, privateSettings);
    return UpgradeResult::VersionFailure;
  }
  return UpgradeResult::Success;
}

bool FeatureManagerDataUpgrader::UpgradeFeatureManagerPersistableState(Hashtable root, int fromVersion, int toVersion,
                                                                       IAnalytics* analytics) {
  try {
    // A negative stored version, such as -1, also ends here and is reported as a failed step.
    if (fromVersion != 0 || toVersion != 1) {
      throw InvalidOperationError(fmt::format("No upgrade of the feature state from {} to {}", fromVersion, toVersion));
    }
    FeatureManagerDataUpgrader0To1::UpgradeFeatureManagerPersistableState0To1(root);
    return true;
  } catch (...) {
    if (analytics) {
      const ErrorText text = DescribeError(std::current_exception());
      analytics->LogEvent(FeatureUpgradeExceptionEvent{.Exception = text.kind + ": " + text.message,
                                                       .Stacktrace = text.trace,
                                                       .FromVersion = fromVersion,
                                                       .ToVersion = toVersion});
    }
    return false;
  }
}

void FeatureManagerDataUpgrader::CopyHashtable(const Hashtable& from, Hashtable to) {
  // Refilled in place, so that the caller sees the restored contents. `from` must be a different
  // table, or the clear would empty it first.
  to.Clear();
  for (const auto& [key, value] : from) to.Set(key, value);
}

void FeatureManagerDataUpgrader0To1::UpgradeFeatureManagerPersistableState0To1(Hashtable root) {
  // A state that has "fmps" but no "sv" reads as version 0 and stops here instead of being
  // replaced.
  if (root.Contains("fmps")) throw InvalidOperationError("The table holds \"fmps\" already");
  Hashtable typeDatas;
  for (const auto& [key, type] : kOldFeatures) {
    const JsonValue* old = root.Find(key);
    if (!old) continue;
    const Hashtable record = old->AsMap();
    // An old record without a run still gets its type entry, with an empty "afid" list.
    ArrayList instances;
    if (auto instance = ActivatedInstance(record, type)) instances.Add(*instance);
    typeDatas.Set(
        std::string(type),
        Hashtable{{"fhpsb", TypeData(record, type)}, {"cdt", std::string(TypeDataClass(type))}, {"afid", instances}});
  }
  // Added last, so an exception during the conversion leaves the root as it was. The old keys stay
  // in place, and "sv" is the version that the upgrade loop reads back.
  root.Add("fmps", Hashtable{{"sv", 1}, {"fid", typeDatas}, {"df", ArrayList()}, {"dfp", ArrayList()}, {"st", 0}});
}

void FeatureUpgradeExceptionEvent::Describe(TypeBuilder<FeatureUpgradeExceptionEvent>& type) {
  using T = FeatureUpgradeExceptionEvent;
  type.Mark(EventAttribute{"errorReportingFeatureUpgradeException"})
      .Field("Exception", &T::Exception)
      .Field("Stacktrace", &T::Stacktrace)
      .Field("FromVersion", &T::FromVersion)
      .Field("ToVersion", &T::ToVersion);
}

void FeatureUpgradeVersionErrorEvent::Describe(TypeBuilder<FeatureUpgradeVersionErrorEvent>& type) {
  using T = FeatureUpgradeVersionErrorEvent;
  type.Mark(EventAttribute{"errorReportingFeatureUpgradeVersionEvent"})
      .Field("FromVersion", &T::FromVersion)
      .Field("ToVersion", &T::ToVersion)
      .Field("ResultVersion", &T::ResultVersion)
      .Field("TargetVersion", &T::TargetVersion);
}

}  // namespace tobrin::playerdata
