#include <fmt/format.h>

#include "base/hash.h"
#include "service/endpoints/endpoints.h"

// The analytics collectors (events and their daily counts) and the crash service. Each checks the signature of what
// it is sent, and keeps it.
namespace tobrin::service {
namespace {

// The collector's own codes, which it answers as {"rc": code}.
enum class Rc {
  NoError = 0,
  MissingBody = -1,
  InvalidAppId = -2,
  MissingHeaders = -3,
  InvalidSecretId = -4,
  InvalidSignature = -5
};

constexpr std::string_view kSecretId = "quorvel";

Response Answer(Rc code) { return Response::Json(Hashtable{{"rc", static_cast<int>(code)}}); }

// The environment, from the first part of the path, and the app id, from the last.
struct Collector {
  std::string environment;
  std::string appId;
};

Collector CollectorOf(std::string_view path, std::string_view family) {
  const bool isStaging = path.starts_with("/staging/");
  const size_t appStart = (isStaging ? std::string_view("/staging").size() : 0) + family.size();
  return {isStaging ? "staging" : "production", std::string(path.substr(std::min(appStart, path.size())))};
}

// Nothing when the request is signed as the collector expects.
std::optional<Rc> Refusal(const Service& service, const Request& request, const Collector& collector) {
  if (request.body.empty()) return Rc::MissingBody;
  const std::string secretId = request.Header("x-quorvel-analytics-secret-id");
  const std::string signature = request.Header("x-quorvel-analytics-signature");
  if (secretId.empty() || signature.empty() || request.Header("x-quorvel-analytics-bundle-identifier").empty()) {
    return Rc::MissingHeaders;
  }
  if (collector.appId != service.settings.constant("QUORVEL_ANALYTICS_APP_ID")) return Rc::InvalidAppId;
  if (secretId != kSecretId) return Rc::InvalidSecretId;
  const std::string expected = ToHex(HmacSha256(service.settings.constant("QUORVEL_ANALYTICS_SECRET"), request.body));
  if (!SecretsEqual(expected, signature)) return Rc::InvalidSignature;
  return std::nullopt;
}

constexpr std::string_view kCollectPath = "/collect/v3/";
// The game sends a file of 16 KB at a time, which holds a few hundred events. A batch of more would hold the service
// while it is kept: 600,000 held every other device for nearly 3 seconds.
constexpr size_t kMostEventsABatch = 1000;
constexpr std::string_view kCountPath = "/count/v1/";

// A record that arrives again, because the answer to its first upload was lost, is kept once.
Response Collect(Service& service, const Request& request) {
  const Collector collector = CollectorOf(request.path, kCollectPath);
  if (const auto refused = Refusal(service, request, collector)) return Answer(*refused);
  const ParsedBody body(service, request.body);
  const JsonValue& events = body.Value()["eventList"];
  if (!events.IsList()) return Answer(Rc::MissingBody);
  if (events.AsList().size() > kMostEventsABatch) {
    return {.status = 413, .body = fmt::format("A batch holds at most {} events.", kMostEventsABatch)};
  }
  service.database.Transaction([&] {
    for (const JsonValue& event : events.AsList()) {
      if (!event.IsMap()) continue;
      const std::string text = WriteJson(event);
      service.database.Run(
          "INSERT OR IGNORE INTO analytics_events (digest, environment, name, session, event, received) "
          "VALUES (?, ?, ?, ?, ?, ?)",
          {ToHex(Sha256(collector.environment + text)), collector.environment,
           event["eventName"].TryString().value_or(""), event["sessionId"].TryString().value_or(""), text,
           service.Now()});
    }
  });
  return Answer(Rc::NoError);
}

Response Count(Service& service, const Request& request) {
  const Collector collector = CollectorOf(request.path, kCountPath);
  if (const auto refused = Refusal(service, request, collector)) return Answer(*refused);
  const ParsedBody body(service, request.body);
  const JsonValue& package = body.Value();
  const std::optional<std::string> id = package["packageId"].TryString();
  if (!id || !package["eventCounts"].IsList()) return Answer(Rc::MissingBody);
  service.database.Run("INSERT OR IGNORE INTO analytics_counts VALUES (?, ?, ?, ?, ?)",
                       {*id, collector.environment, package["userId"].TryString().value_or(""),
                        package["eventDate"].TryString().value_or(""), package});
  return Answer(Rc::NoError);
}

// The crash service answers as the public one does: 401 without the app's secret, 400 for what is no report.
Response IngestCrash(Service& service, const Request& request) {
  if (!SecretsEqual(request.Header("app-secret"), service.settings.constant("APP_CENTER_APP_SECRET"))) {
    return {.status = 401, .body = "The app secret is wrong."};
  }
  const std::string installId = request.Header("install-id");
  const ParsedBody body(service, request.body);
  const JsonValue& report = body.Value();
  const JsonValue& logs = report["logs"];
  if (installId.empty() || !logs.IsList() || logs.AsList().empty()) {
    return {.status = 400, .body = "That is no crash report."};
  }
  const JsonValue& crash = logs.AsList()[0];
  service.database.Run("INSERT OR IGNORE INTO crash_reports VALUES (?, ?, ?, ?, ?)",
                       {crash["id"].TryString().value_or(NewId()), installId,
                        crash["exception"]["type"].TryString().value_or(""), report, service.Now()});
  return Response::Json(Hashtable{{"status", "Success"}});
}

}  // namespace

void AddAnalyticsEndpoints(Service& service) {
  service.database.Run(
      "CREATE TABLE IF NOT EXISTS analytics_events (digest TEXT PRIMARY KEY, environment, name, session, event, "
      "received)");
  service.database.Run(
      "CREATE TABLE IF NOT EXISTS analytics_counts (package TEXT PRIMARY KEY, environment, user, day, counts)");
  service.database.Run(
      "CREATE TABLE IF NOT EXISTS crash_reports (id TEXT PRIMARY KEY, install, kind, report, received)");
  for (const std::string prefix : {"", "/staging"}) {
    service.Route("POST", prefix + std::string(kCollectPath), std::bind_front(Collect, std::ref(service)));
    service.Route("POST", prefix + std::string(kCountPath), std::bind_front(Count, std::ref(service)));
  }
  service.Route("POST", "/logs", std::bind_front(IngestCrash, std::ref(service)));
}

}  // namespace tobrin::service
