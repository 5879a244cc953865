#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/function_ref.h"
#include "base/json.h"

struct sqlite3;

namespace tobrin::service {

// A statement's text. It must be known when compiling, so nothing that a request holds can become part of it.
struct Sql {
  consteval Sql(const char* text) : text(text) {}

  const char* text;
};

// What SQLite says of a file that is not a database, or not a whole one.
struct DamagedDatabaseError : IoError {
  using IoError::IoError;
};

// The service's SQLite file. Rows are maps by column name; a map or a list is stored as its JSON text. Throws IoError.
// Each statement is prepared once and kept for the next time.
class Database {
 public:
  using Parameters = std::initializer_list<JsonValue>;
  // The files that SQLite keeps beside the database.
  static constexpr std::initializer_list<std::string_view> kCompanions = {"-wal", "-shm", "-journal"};

  // Looks through the whole file first: DamagedDatabaseError when SQLite finds it damaged.
  explicit Database(const std::filesystem::path& file);

  std::vector<Hashtable> Query(Sql statement, Parameters parameters = {});
  std::optional<Hashtable> FindOne(Sql statement, Parameters parameters = {});
  void Run(Sql statement, Parameters parameters = {}) { Query(statement, parameters); }

  // Undoes all of `work` when it throws.
  void Transaction(FunctionRef<void()> work);
  bool InTransaction() const;

  // The heap that SQLite holds for this connection: its page cache, schema and prepared statements. From any thread.
  int64_t HeapBytes() const;

  // How often a statement failed because another connection held the file, in all the databases of this process.
  static int64_t BusyFailures();

 private:
  struct Connection;

  void Check(int result) const;

  std::shared_ptr<Connection> connection;
};

}  // namespace tobrin::service
