#include "service/database.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>
#include <unordered_map>

#include <sqlite3.h>

#include "base/diagnostics.h"

namespace tobrin::service {
namespace {

int Bind(sqlite3_stmt* statement, int index, const JsonValue& value) {
  using enum JsonValue::Kind;
  switch (value.GetKind()) {
    case Null: return sqlite3_bind_null(statement, index);
    case Bool: return sqlite3_bind_int(statement, index, value.AsBool());
    case Int:
    case UInt:
    case Long: return sqlite3_bind_int64(statement, index, value.AsLong());
    case Float:
    case Double: return sqlite3_bind_double(statement, index, value.AsDouble());
    case String:
    case Map:
    case List: break;
  }
  const std::string text = value.ToString();
  return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

JsonValue Column(sqlite3_stmt* statement, int index) {
  switch (sqlite3_column_type(statement, index)) {
    case SQLITE_NULL: return nullptr;
    case SQLITE_INTEGER: return sqlite3_column_int64(statement, index);
    case SQLITE_FLOAT: return sqlite3_column_double(statement, index);
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
  return std::string_view(text, sqlite3_column_bytes(statement, index));
}

std::atomic<int64_t> busyFailures = 0;

// SQLite finds a file that does not start as a database of its own damaged only after it has deleted the log beside
// it, and takes an empty one for a new database, deleting the log too; so both are looked at before SQLite opens them.
void CheckStart(const std::filesystem::path& file) {
  std::error_code missing, noLog;
  const auto size = std::filesystem::file_size(file, missing);
  const auto logSize = std::filesystem::file_size(file.string() + "-wal", noLog);
  if (missing) return;
  if (size == 0 && !noLog && logSize > 0) {
    throw DamagedDatabaseError(fmt::format("The service's database {} is empty beside its log.", file.string()));
  }
  constexpr std::string_view kStart("SQLite format 3", 16);
  std::string start(kStart.size(), '\0');
  std::ifstream(file, std::ios::binary).read(start.data(), static_cast<std::streamsize>(start.size()));
  if (size > 0 && start != kStart) {
    throw DamagedDatabaseError(fmt::format("The service's database {} is no SQLite database.", file.string()));
  }
}

// Folds the log into the database on a connection and a thread of its own. SQLite would do it in whichever commit finds
// the log long, and that commit would then wait for the disk to take both files, with every request behind it; this
// way the commits never wait, and the log is folded in as it grows.
class Checkpointer {
 public:
  static constexpr int kPages = 1000;  // SQLite's own mark
  static constexpr int kLongestLog = 10 * kPages;
  static constexpr auto kPause = std::chrono::milliseconds(3000);

  explicit Checkpointer(std::filesystem::path file) : file(std::move(file)), thread([this] { Run(); }) {}
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;
  ~Checkpointer() {
    {
      const std::scoped_lock lock(mutex);
      stopping = true;
    }
    woken.notify_one();
    thread.join();
  }

  // After each commit, with the pages in the log.
  void Committed(int pages) {
    if (pages < kPages) return;
    {
      const std::scoped_lock lock(mutex);
      due = true;
    }
    woken.notify_one();
  }

 private:
  void Run() {
    sqlite3* connection = nullptr;
    std::unique_lock lock(mutex);
    while (true) {
      woken.wait(lock, [this] { return due || stopping; });
      if (stopping) break;
      due = false;
      lock.unlock();
      // A connection opens the log only once it reads the database.
      if (!connection && (sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
                          sqlite3_exec(connection, "PRAGMA journal_mode", nullptr, nullptr, nullptr) != SQLITE_OK)) {
        ReportWarning(fmt::format("The service cannot fold the log of {} into it: {}.", file.string(),
                                  sqlite3_errmsg(connection)));
        sqlite3_close(connection);
        connection = nullptr;
      }
      // Passive: it takes what no reader needs, and never holds up a commit.
      if (connection) sqlite3_wal_checkpoint_v2(connection, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      // Each checkpoint waits for the disk to take the database, and the disk then holds up the commits' writes
      // too: under many commits, one every so often folds in what they wrote meanwhile.
      lock.lock();
      woken.wait_for(lock, kPause, [this] { return stopping; });
    }
    sqlite3_close(connection);
  }

  const std::filesystem::path file;
  std::mutex mutex;
  std::condition_variable woken;
  bool due = false;
  bool stopping = false;
  std::thread thread;
};

}  // namespace

struct Database::Connection {
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    checkpointer.reset();
    for (const auto& [text, statement] : statements) sqlite3_finalize(statement);
    sqlite3_close(handle);
  }

  // Ready to run again, with nothing bound, once `Query` is done with it.
  sqlite3_stmt* Prepared(const char* text) {
    if (const auto found = statements.find(text); found != statements.end()) return found->second;
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v3(handle, text, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr) != SQLITE_OK) {
      sqlite3_finalize(prepared);
      return nullptr;
    }
    return statements.emplace(text, prepared).first->second;
  }

  sqlite3* handle = nullptr;
  // By the address of their text, which is known when compiling.
  std::unordered_map<const char*, sqlite3_stmt*> statements;
  std::unique_ptr<Checkpointer> checkpointer;
};

Database::Database(const std::filesystem::path& file) {
  CheckStart(file);
  connection = std::make_shared<Connection>();
  const int result = sqlite3_open(file.c_str(), &connection->handle);
  Check(result);
  const auto check = FindOne("PRAGMA quick_check(1)");
  if (!check || check->At("quick_check").AsString() != "ok") {
    throw DamagedDatabaseError(fmt::format("The service's database {} is damaged: {}.", file.string(),
                                           check ? check->At("quick_check").AsString() : "no answer"));
  }
  Run("PRAGMA journal_mode = WAL");
  Run("PRAGMA synchronous = NORMAL");
  // A log that starts again from its beginning is cut back to this, after it grew under many commits.
  Run("PRAGMA journal_size_limit = 4194304");
  Run("PRAGMA foreign_keys = ON");
  connection->checkpointer = std::make_unique<Checkpointer>(file);
  // In place of SQLite's own checkpoints. Under commits that never pause, the checkpointer never finds the log's end,
  // which then never starts again from its beginning: a log that grows that long is folded in by the commit itself,
  // which finds little left to do.
  sqlite3_wal_hook(
      connection->handle,
      [](void* checkpointer, sqlite3* handle, const char*, int pages) {
        static_cast<Checkpointer*>(checkpointer)->Committed(pages);
        if (pages >= Checkpointer::kLongestLog) {
          sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }
        return SQLITE_OK;
      },
      connection->checkpointer.get());
}

std::vector<Hashtable> Database::Query(Sql statement, Parameters parameters) {
  sqlite3_stmt* const prepared = connection->Prepared(statement.text);
  if (!prepared) {
    Check(sqlite3_errcode(connection->handle));
    throw IoError(fmt::format("The service's database cannot prepare: {}", statement.text));
  }
  const std::unique_ptr<sqlite3_stmt, decltype([](sqlite3_stmt* used) {
                          sqlite3_reset(used);
                          sqlite3_clear_bindings(used);
                        })>
      resetter(prepared);
  for (int index = 1; const JsonValue& parameter : parameters) Check(Bind(prepared, index++, parameter));

  std::vector<Hashtable> rows;
  int result;
  while ((result = sqlite3_step(prepared)) == SQLITE_ROW) {
    Hashtable& row = rows.emplace_back();
    for (int index = 0; index < sqlite3_column_count(prepared); ++index) {
      row.Set(sqlite3_column_name(prepared, index), Column(prepared, index));
    }
  }
  Check(result);
  return rows;
}

std::optional<Hashtable> Database::FindOne(Sql statement, Parameters parameters) {
  const std::vector<Hashtable> rows = Query(statement, parameters);
  return rows.empty() ? std::nullopt : std::optional(rows.front());
}

void Database::Transaction(FunctionRef<void()> work) {
  Run("BEGIN");
  try {
    work();
    Run("COMMIT");
  } catch (...) {
    if (!sqlite3_get_autocommit(connection->handle)) Run("ROLLBACK");
    throw;
  }
}

bool Database::InTransaction() const { return sqlite3_get_autocommit(connection->handle) == 0; }

int64_t Database::HeapBytes() const {
  int64_t total = 0;
  for (const int kind : {SQLITE_DBSTATUS_CACHE_USED, SQLITE_DBSTATUS_SCHEMA_USED, SQLITE_DBSTATUS_STMT_USED}) {
    int current = 0, highest = 0;
    if (sqlite3_db_status(connection->handle, kind, &current, &highest, false) == SQLITE_OK) total += current;
  }
  return total;
}

int64_t Database::BusyFailures() { return busyFailures; }

void Database::Check(int result) const {
  if (result == SQLITE_OK || result == SQLITE_DONE) return;
  if ((result & 0xff) == SQLITE_BUSY || (result & 0xff) == SQLITE_LOCKED) ++busyFailures;
  const std::string message = fmt::format("The service's database reports: {}.", sqlite3_errmsg(connection->handle));
  if ((result & 0xff) == SQLITE_CORRUPT || (result & 0xff) == SQLITE_NOTADB) throw DamagedDatabaseError(message);
  throw IoError(message);
}

}  // namespace tobrin::service
