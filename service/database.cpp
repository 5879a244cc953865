#include "service/database.h"

#include <atomic>
#include <fstream>

#include <sqlite3.h>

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

}  // namespace

Database::Database(const std::filesystem::path& file) {
  CheckStart(file);
  sqlite3* opened = nullptr;
  const int result = sqlite3_open(file.c_str(), &opened);
  connection.reset(opened, sqlite3_close);
  Check(result);
  const auto check = FindOne("PRAGMA quick_check(1)");
  if (!check || check->At("quick_check").AsString() != "ok") {
    throw DamagedDatabaseError(fmt::format("The service's database {} is damaged: {}.", file.string(),
                                           check ? check->At("quick_check").AsString() : "no answer"));
  }
  Run("PRAGMA journal_mode = WAL");
  Run("PRAGMA synchronous = NORMAL");
  Run("PRAGMA foreign_keys = ON");
}

std::vector<Hashtable> Database::Query(Sql statement, Parameters parameters) {
  sqlite3_stmt* prepared = nullptr;
  Check(sqlite3_prepare_v2(connection.get(), statement.text, -1, &prepared, nullptr));
  const std::shared_ptr<sqlite3_stmt> finalizer(prepared, sqlite3_finalize);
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
    if (!sqlite3_get_autocommit(connection.get())) Run("ROLLBACK");
    throw;
  }
}

bool Database::InTransaction() const { return sqlite3_get_autocommit(connection.get()) == 0; }

int64_t Database::HeapBytes() const {
  int64_t total = 0;
  for (const int kind : {SQLITE_DBSTATUS_CACHE_USED, SQLITE_DBSTATUS_SCHEMA_USED, SQLITE_DBSTATUS_STMT_USED}) {
    int current = 0, highest = 0;
    if (sqlite3_db_status(connection.get(), kind, &current, &highest, false) == SQLITE_OK) total += current;
  }
  return total;
}

int64_t Database::BusyFailures() { return busyFailures; }

void Database::Check(int result) const {
  if (result == SQLITE_OK || result == SQLITE_DONE) return;
  if ((result & 0xff) == SQLITE_BUSY || (result & 0xff) == SQLITE_LOCKED) ++busyFailures;
  const std::string message = fmt::format("The service's database reports: {}.", sqlite3_errmsg(connection.get()));
  if ((result & 0xff) == SQLITE_CORRUPT || (result & 0xff) == SQLITE_NOTADB) throw DamagedDatabaseError(message);
  throw IoError(message);
}

}  // namespace tobrin::service
