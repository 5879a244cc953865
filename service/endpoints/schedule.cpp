#include <set>

#include "base/text.h"
#include "service/endpoints/endpoints.h"
#include "service/game_api.h"

namespace tobrin::service {
namespace {

// "-90m", "36h", "2d", or a number of seconds.
int64_t Seconds(const JsonValue& span) {
  if (!span.IsString()) return span.TryLong().value_or(0);
  static const std::map<char, int64_t> kUnits{{'s', 1}, {'m', 60}, {'h', 3600}, {'d', 86400}};
  const std::string& text = span.AsString();
  if (text.empty() || !kUnits.contains(text.back())) throw FormatError("\"" + text + "\" is no length of time.");
  return ParseLong(text.substr(0, text.size() - 1)) * kUnits.at(text.back());
}

// An entry of content/service/Schedule.yaml. One that repeats is a series of rounds, "name-0", "name-1" and so on.
class Series {
 public:
  Series(const Service& service, std::string name, const Hashtable& entry)
      : service(service),
        name(std::move(name)),
        entry(entry),
        firstStart(service.FirstStart() + Seconds(entry["start"])),
        period(Seconds(entry["every"])) {}

  // The latest that has begun, the one after it, and whichever earlier one the client is still running. No client runs
  // a round that is not listed yet, so that a list of rounds without end costs no more than the rounds there have been.
  std::set<int> RoundsToList(const std::set<std::string>& running) const {
    if (period <= 0) return {0};
    const int latest = static_cast<int>(std::max<int64_t>(0, service.Now() - firstStart) / period);
    std::set<int> rounds{latest, latest + 1};
    for (auto id = running.lower_bound(name + "-"); id != running.end() && id->starts_with(name + "-"); ++id) {
      const auto round = TryParseInt(id->substr(name.size() + 1));
      if (round && *round >= 0 && *round < latest) rounds.insert(*round);
    }
    return rounds;
  }

  Hashtable Record(int round) const {
    const int64_t start = firstStart + round * period;
    const int64_t length = Seconds(entry["lasts"]);
    const std::string meta = WriteJson(entry["meta"].TryMap().value_or(Hashtable()));
    return {{"id", period > 0 ? fmt::format("{}-{}", name, round) : name},
            {"type", entry["type"]},
            {"name", name},
            {"startAt", start},
            {"endAt", length > 0 ? start + length : 0},
            {"maxDuration", Seconds(entry["maxDuration"])},
            {"minDuration", Seconds(entry["minDuration"])},
            {"meta", ParseJson(Replace(meta, "{origin}", service.origin))},
            {"metaVersion", entry["metaVersion"].TryInt().value_or(0)}};
  }

 private:
  const Service& service;
  std::string name;
  Hashtable entry;
  int64_t firstStart;
  int64_t period;
};

// The list that a record belongs in, or none when it is of no concern to this client.
std::optional<std::string> ListFor(const Hashtable& record, const Call& call, const std::set<std::string>& running) {
  const int64_t now = call.service.Now();
  const bool isRunning = running.contains(record["id"].AsString());
  const bool hasEnded = record["endAt"].AsLong() > 0 && record["endAt"].AsLong() <= now;
  const auto acceptedVersion = call.body["acceptedVersions"][record["type"].AsString()].TryInt();

  if (!isRunning && (hasEnded || !acceptedVersion)) return std::nullopt;
  if (!acceptedVersion || record["metaVersion"].AsInt() > *acceptedVersion) return "unsupported";
  if (hasEnded) return "unavailable";
  return record["startAt"].AsLong() > now ? "upcoming" : "available";
}

Hashtable GetSchedule(Call& call) {
  std::set<std::string> running;
  for (const JsonValue& id : call.body["running"].AsList()) running.insert(id.AsString());
  Hashtable lists;
  for (const char* name : {"upcoming", "available", "unavailable", "unsupported"}) lists.Set(name, ArrayList());
  for (const auto& [name, entry] : call.service.Document("Service/Schedule")) {
    const Series series(call.service, name, entry.AsMap());
    for (const int round : series.RoundsToList(running)) {
      const Hashtable record = series.Record(round);
      if (const auto list = ListFor(record, call, running)) lists[*list].AsList().Add(record);
    }
  }
  return lists;
}

}  // namespace

std::optional<Hashtable> ScheduledRound(const Service& service, std::string_view id) {
  for (const auto& [name, entry] : service.Document("Service/Schedule")) {
    const Series series(service, name, entry.AsMap());
    if (id == name && Seconds(entry["every"]) <= 0) return series.Record(0);
    if (!id.starts_with(name + "-") || Seconds(entry["every"]) <= 0) continue;
    const auto round = TryParseInt(std::string(id.substr(name.size() + 1)));
    if (round && *round >= 0) return series.Record(*round);
  }
  return std::nullopt;
}

void AddScheduleEndpoints(Service& service) {
  AddGameEndpoint(service, "/game/v3/scheduled-features/get", Signer::Device, GetSchedule);
}

}  // namespace tobrin::service
