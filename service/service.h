#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/function_ref.h"
#include "service/database.h"

namespace tobrin::service {

struct Request {
  std::string Header(const std::string& lowerCaseName) const;

  std::string method = "POST";
  std::string path;
  std::map<std::string, std::string> query;
  std::map<std::string, std::string> headers;
  std::string body;
  std::map<std::string, std::string> form;  // the parts of a multipart body, by name
  std::string address;                      // of the peer, such as "127.0.0.1"; empty for a call in the process
};

struct Response {
  static Response Json(const JsonValue& value) { return {.contentType = "application/json", .body = WriteJson(value)}; }

  int status = 200;
  std::string contentType = "text/plain";
  std::string body;
  std::map<std::string, std::string> headers;
};

struct Settings {
  std::filesystem::path dataFolder;
  std::filesystem::path assetFolder;  // what the bake made of content/
  // The game's build constants, by name: the secrets that requests are signed with.
  std::function<std::string(std::string_view)> constant;
  // Unix time; the system's without it.
  std::function<int64_t()> clock;
  // What the stand-in players' draws come from; the system's entropy without it. The same seed and the same requests
  // meet the same opponents.
  std::optional<uint64_t> standInSeed;
};

// Everything that the game's servers do, without the network. Each family of endpoints (endpoints/) adds its tables and
// routes. Requests are handled one at a time, each under the service's lock, but for the slow work that a handler does
// in `Unlocked`.
class Service {
 public:
  using Handler = std::function<Response(const Request&)>;

  explicit Service(Settings settings);

  // From any thread. Never throws.
  Response Handle(const Request& request);

  // A path that ends in "/" stands for everything below it.
  void Route(std::string method, std::string path, Handler handler);
  // Runs `work` without the service's lock, so that other requests are served meanwhile: for what takes long and
  // touches nothing that handlers share, such as unpacking a picture or reading a file. The handler must take what it
  // learnt before as possibly changed since; a transaction cannot be open across it (LogicError).
  void Unlocked(FunctionRef<void()> work) const;

  // Unix time.
  int64_t Now() const;
  // When this data folder was first used, which the authored schedule counts from.
  int64_t FirstStart() const { return firstStart; }
  // The seed of one stand-in player, such as an opponent of a competition's group, from the name that tells it from
  // every other: the same name gives the same seed, and no one can foresee it without the settings' seed.
  int64_t StandInSeed(std::string_view name) const;
  // An id of the same kind as NewId's for a stand-in, drawn in the same way.
  std::string StandInId(std::string_view name) const;
  // A baked JSON document, such as "Service/Schedule"; empty when there is none.
  Hashtable Document(const std::string& name) const;

  // For tests and the driver, from any thread.
  void AdvanceClock(int64_t seconds) { clockShift += seconds; }
  void ReplaceDocument(const std::string& name, const Hashtable& document);
  std::vector<Hashtable> Inspect(Sql query, Database::Parameters parameters = {});

  const Settings settings;
  Database database;
  std::string origin;  // "https://127.0.0.1:47443"

 private:
  struct Entry {
    std::string method;
    std::string path;
    Handler handler;
  };

  mutable std::mutex mutex;
  std::vector<Entry> routes;
  std::atomic<int64_t> clockShift = 0;
  std::map<std::string, Hashtable> replacedDocuments;
  mutable std::mutex documentsMutex;
  mutable std::map<std::string, std::pair<std::filesystem::file_time_type, Hashtable>> documents;  // as last read
  int64_t firstStart = 0;
  std::string standInKey;
};

// A request's body read as JSON without the service's lock, and let go of so: a body of megabytes of small values takes
// a while both ways, and touches nothing that other requests share.
class ParsedBody {
 public:
  ParsedBody(const Service& service, std::string_view text);
  ParsedBody(const ParsedBody&) = delete;
  ParsedBody& operator=(const ParsedBody&) = delete;
  ~ParsedBody();

  const JsonValue& Value() const { return value; }

 private:
  const Service& service;
  JsonValue value;
};

// 24 lower-case hexadecimal digits.
std::string NewId();

}  // namespace tobrin::service
