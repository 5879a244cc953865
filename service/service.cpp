/*
 * Takes a request to the first route that fits it and runs that route's handler under one mutex,
 * which handlers share with Inspect and ReplaceDocument. The constructor opens the database, then
 * in one transaction settles the first start and lets the endpoints add themselves. A thread-local
 * pointer to the running handler's lock lets Unlocked give the mutex up and take it back without
 * the handler passing anything along. Baked documents have a cache and a mutex of their own.
 */
#include "service/service.h"

#include <ctime>

#include <fmt/format.h>

#include "base/diagnostics.h"
#include "base/files.h"
#include "base/hash.h"
#include "service/endpoints/endpoints.h"

namespace tobrin::service {
namespace {

// The folder holds the TLS key and the users' secrets.
std::filesystem::path PrivateFolder(const std::filesystem::path& folder) {
  // An existing folder is left as it is here, but its permissions are set again at each start:
  // only the owner may read, write or enter it.
  std::filesystem::create_directories(folder);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  return folder;
}

// The lock that the handler on this thread holds, while it runs.
thread_local std::unique_lock<std::mutex>* handlerLock = nullptr;

// The data folder's database, or a new one in its place when SQLite finds it damaged: the old one is kept beside it.
Database OpenDatabase(const std::filesystem::path& file) {
  try {
    return Database(file);
  } catch (const DamagedDatabaseError& damage) {
    std::error_code error;
    const std::filesystem::path aside = MoveDamagedAside(file, Database::kCompanions, error);
    // Without the move there is no new database: the error carries both the damage and the reason
    // that the file stayed.
    if (error) throw IoError(fmt::format("{} It cannot be moved aside: {}.", damage.what(), error.message()));
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 are written as 2024-01.
    ReportWarning(
        fmt::format("{} {} was moved to {} at {:04}-{:02}-{:02} {:02}:{:02}:{:02} UTC, and the service starts "
                    "on a new database.",
                    damage.what(), file.string(), aside.string(), utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                    utc.tm_hour, utc.tm_min, utc.tm_sec));
    return Database(file);
  }
}

}  // namespace

// The name is looked up as given, so it must be in lower case. A missing header and an empty one
// give the same answer.
std::string Request::Header(const std::string& lowerCaseName) const {
  const auto found = headers.find(lowerCaseName);
  return found == headers.end() ? "" : found->second;
}

// The members are initialised in the order of their declaration, so settings must stay declared
// before the database and the key that read it. A seed of 42 makes the key "42" at every start;
// without a seed, 32 random bytes make a new key each time.
Service::Service(Settings given)
    : settings(std::move(given)),
      database(OpenDatabase(PrivateFolder(settings.dataFolder) / "service.db")),
      standInKey(settings.standInSeed ? std::to_string(*settings.standInSeed) : SecureRandomBytes(32)) {
  database.Transaction([this] {
    database.Run("CREATE TABLE IF NOT EXISTS facts (name TEXT PRIMARY KEY, value)");
    // The name is the primary key, so on a later start the insert is ignored and the query below
    // reads the time that the first start stored.
    database.Run("INSERT OR IGNORE INTO facts VALUES ('firstStart', ?)", {Now()});
    firstStart = database.FindOne("SELECT value FROM facts WHERE name = 'firstStart'")->At("value").AsLong();
    AddEndpoints(*this);
  });
}

Response Service::Handle(const Request& request) {
  // A route for "/a/" takes "/a/" and "/a/b" but not "/a"; a route for "/a" takes that path alone.
  // The search runs before the lock is taken, so routes must not be added while requests are
  // served.
  const auto route = std::ranges::find_if(routes, [&](const Entry& entry) {
    return entry.method == request.method &&
           (entry.path.ends_with('/') ? request.path.starts_with(entry.path) : request.path == entry.path);
  });
  if (route == routes.end()) return {.status = 404, .body = "Not found."};

  std::unique_lock lock(mutex);
  handlerLock = &lock;
  // The assignment below happens only when the handler returns, so a handler that throws leaves
  // this answer in place.
  Response response{.status = 500, .body = "The service has failed."};
  Guarded([&] { response = route->handler(request); });
  handlerLock = nullptr;
  return response;
}

// On a thread that holds no handler's lock for this service, the work simply runs.
void Service::Unlocked(FunctionRef<void()> work) const {
  std::unique_lock<std::mutex>* const held = handlerLock;
  if (!held || held->mutex() != &mutex) return work();
  if (database.InTransaction()) throw InvalidOperationError("The service's lock is kept throughout a transaction.");
  held->unlock();
  // Work that calls Unlocked again finds no lock here and runs directly, instead of unlocking the
  // mutex twice.
  handlerLock = nullptr;
  struct Relock {
    // A destructor does this so that the lock is held again even when the work throws, before the
    // exception reaches the handler.
    ~Relock() {
      held->lock();
      handlerLock = held;
    }
    std::unique_lock<std::mutex>* held;
  } relock{held};
  work();
}

ParsedBody::ParsedBody(const Service& service, std::string_view text) : service(service) {
  service.Unlocked([&] { value = ParseJson(text); });
}

ParsedBody::~ParsedBody() {
  // Inside a transaction, as when a handler that holds one ends by throwing, the lock stays.
  if (service.database.InTransaction()) return;
  // Assigning an empty value frees the old one here, without the lock; left to the member's own
  // destructor, that would happen after the lock is taken back.
  service.Unlocked([&] { value = JsonValue(); });
}

// The earliest added match wins, so a narrower path must come before a wider one that covers it
// for the same method.
void Service::Route(std::string method, std::string path, Handler handler) {
  routes.push_back({std::move(method), std::move(path), std::move(handler)});
}

int64_t Service::Now() const { return clockShift + (settings.clock ? settings.clock() : std::time(nullptr)); }

int64_t Service::StandInSeed(std::string_view name) const {
  const std::string digest = HmacSha256(standInKey, name);
  uint64_t seed = 0;
  // The first eight bytes are joined with the highest first. The cast to uint8_t keeps a byte such
  // as 0x80 from being sign-extended over the bytes before it.
  for (int i = 0; i < 8; ++i) seed = seed << 8 | static_cast<uint8_t>(digest[i]);
  // Dropping the lowest bit keeps the seed from being negative: eight bytes of 0xFF give the
  // largest int64_t.
  return static_cast<int64_t>(seed >> 1);
}

std::string Service::StandInId(std::string_view name) const {
  // The prefix gives the id another digest than the seed of the same name. Twelve bytes make 24
  // digits.
  return ToHex(HmacSha256(standInKey, fmt::format("id of {}", name)).substr(0, 12));
}

Hashtable Service::Document(const std::string& name) const {
  if (const auto replaced = replacedDocuments.find(name); replaced != replacedDocuments.end()) {
    return replaced->second.Clone();
  }
  // Read again only when the file has changed since, as when the bake has run.
  const std::filesystem::path file = settings.assetFolder / (name + ".json");
  std::error_code error;
  const auto written = std::filesystem::last_write_time(file, error);
  if (error) return {};
  const std::scoped_lock lock(documentsMutex);
  // A name asked for the first time gets an empty entry, which the comparison below goes on to
  // fill.
  auto& [readWhen, document] = documents[name];
  if (readWhen != written) {
    const auto text = TryReadFile(file);
    document = text ? ParseJson(*text).AsMap() : Hashtable();
    // Set after the parse, so that a parse that throws is tried again at the next call. The time
    // was taken before the read, so a file written in between is read again too.
    readWhen = written;
  }
  return document.Clone();
}

// Takes the service's lock itself, as Inspect does, so a handler must not call either while it
// holds that lock.
void Service::ReplaceDocument(const std::string& name, const Hashtable& document) {
  const std::scoped_lock lock(mutex);
  replacedDocuments.insert_or_assign(name, document.Clone());
}

std::vector<Hashtable> Service::Inspect(Sql query, Database::Parameters parameters) {
  const std::scoped_lock lock(mutex);
  return database.Query(query, parameters);
}

std::string NewId() { return ToHex(SecureRandomBytes(12)); }

}  // namespace tobrin::service
