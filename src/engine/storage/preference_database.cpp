#include "engine/storage/preference_database.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include "base/diagnostics.h"
#include "base/files.h"
#include "base/player_text.h"

namespace tobrin::engine {
namespace {

struct DamagedDatabaseError : IoError {
  using IoError::IoError;
};

// Our statements are fixed, so one that the database does not understand means that its tables are not ours.
void Check(sqlite3* connection, int result) {
  if (result == SQLITE_OK || result == SQLITE_ROW || result == SQLITE_DONE) return;
  const PlayerText message{{PlayerTextSource("The preference database reports: {0}."), {sqlite3_errmsg(connection)}}};
  if (result == SQLITE_CORRUPT || result == SQLITE_NOTADB || result == SQLITE_ERROR)
    throw WithPlayerText<DamagedDatabaseError>(message);
  throw WithPlayerText<IoError>(message);
}

void Execute(sqlite3* connection, const char* sql) {
  Check(connection, sqlite3_exec(connection, sql, nullptr, nullptr, nullptr));
}

class Statement {
 public:
  Statement(sqlite3* connection, const char* sql) : connection(connection) {
    Check(connection, sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr));
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(statement); }

  template <class... Values>
  void Run(const Values&... values) {
    int index = 0;
    (Check(connection, Bind(++index, values)), ...);
    NextRow();
    sqlite3_reset(statement);
  }

  bool NextRow() {
    const int result = sqlite3_step(statement);
    Check(connection, result);
    return result == SQLITE_ROW;
  }

  std::string Text(int column) const {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
    return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(statement, column))) : std::string();
  }

  PreferenceValue Value(int column) const {
    switch (sqlite3_column_type(statement, column)) {
      case SQLITE_INTEGER: return sqlite3_column_int(statement, column);
      case SQLITE_FLOAT: return static_cast<float>(sqlite3_column_double(statement, column));
      case SQLITE_NULL:  // how SQLite stores a float that is not a number
        return std::numeric_limits<float>::quiet_NaN();
      default: return Text(column);
    }
  }

 private:
  int Bind(int index, int value) { return sqlite3_bind_int(statement, index, value); }
  int Bind(int index, float value) { return sqlite3_bind_double(statement, index, value); }
  int Bind(int index, const std::string& value) {
    return sqlite3_bind_text64(statement, index, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
  }

  sqlite3* connection;
  sqlite3_stmt* statement = nullptr;
};

// The files that SQLite writes beside the database.
constexpr std::initializer_list<std::string_view> kCompanions = {"-wal", "-journal"};

// SQLite passes over a log that does not start as one of its own, and writes its next log over it.
bool IsForeignLog(const std::filesystem::path& log) {
  constexpr std::array<unsigned char, 3> kMagic{0x37, 0x7f, 0x06};
  std::array<unsigned char, 4> start{};
  std::ifstream file(log, std::ios::binary);
  if (!file.read(reinterpret_cast<char*>(start.data()), start.size())) return file.gcount() > 0;
  return !std::equal(kMagic.begin(), kMagic.end(), start.begin()) || (start[3] != 0x82 && start[3] != 0x83);
}

int OpenFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0) return descriptor;
  if (!error) error.assign(errno, std::generic_category());
  throw WithPlayerText<IoError>(
      PlayerText{{PlayerTextSource("The data folder {0} cannot be used: {1}."), {folder.string(), error.message()}}});
}

}  // namespace

FolderLock::FolderLock(const std::filesystem::path& folder) : descriptor(OpenFolder(folder)) {
  if (flock(descriptor, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return;
  close(descriptor);
  throw WithPlayerText<DataFolderInUseError>(
      PlayerText{{PlayerTextSource("The game is already running with the data folder {0}."), {folder.string()}}});
}

FolderLock::~FolderLock() { close(descriptor); }

void PreferenceDatabase::Disconnect::operator()(sqlite3* connection) const { sqlite3_close(connection); }

PreferenceDatabase::PreferenceDatabase(const std::filesystem::path& folder)
    : lock(folder), file(std::filesystem::absolute(folder) / kFileName) {}

PreferenceValues PreferenceDatabase::Load() {
  // A game that could be played but saved nothing would lose all of it at the end.
  if (const auto folder = file.parent_path(); access(folder.c_str(), W_OK) != 0) {
    const int refusal = errno;
    throw WithPlayerText<IoError>(PlayerText{
        {PlayerTextSource("The data folder {0} cannot be written: {1}. The game keeps its saved game there."),
         {folder.string(), std::generic_category().message(refusal)}}});
  }
  // SQLite reads a database or log that it may not write, and every save after it would fail.
  if (PlayerText refusals = Refusals(); !refusals.empty()) {
    refusals.insert(refusals.begin(), {PlayerTextSource("The saved game cannot be written."), {}});
    throw WithPlayerText<IoError>(std::move(refusals));
  }
  if (std::error_code error; !std::filesystem::exists(file, error) && !error) return {};
  try {
    // SQLite takes an empty file for a new database and would overwrite the log beside it, which holds the values.
    if (std::error_code error; std::filesystem::file_size(file, error) == 0 && !error &&
                               std::filesystem::file_size(file.string() + "-wal", error) > 0 && !error) {
      throw WithPlayerText<DamagedDatabaseError>(
          PlayerText{{PlayerTextSource("The preference database is empty beside its log."), {}}});
    }
    if (IsForeignLog(file.string() + "-wal")) MoveLogAside();
    PreferenceValues values = ReadAll();
    StartLogAhead();
    return values;
  } catch (const DamagedDatabaseError& damage) {
    MoveAside(damage);
    return {};
  } catch (const IoError& error) {
    PlayerText text{{PlayerTextSource("{0} cannot be read."), {file.string()}}};
    PlayerText reason = PlayerTextOf(error);
    if (reason.empty()) reason.push_back(PlayerSentence::Verbatim(error.what()));
    text.insert(text.end(), reason.begin(), reason.end());
    throw WithPlayerText<IoError>(std::move(text));
  }
}

// The database goes on without it, as SQLite would, and the log is kept.
void PreferenceDatabase::MoveLogAside() const {
  const std::string log = file.string() + "-wal";
  const std::string aside = UnusedDamagedName(file, kCompanions).string() + "-wal";
  std::error_code error;
  std::filesystem::rename(log, aside, error);
  if (error)
    throw WithPlayerText<IoError>(
        PlayerText{{PlayerTextSource("{0} is not a log of the preference database, and cannot be moved aside: {1}."),
                    {log, error.message()}}});
  ReportWarning(fmt::format("{} is not a log of the preference database. It has been moved to {}.", log, aside));
}

// The files that SQLite writes. Exclusive locking keeps the log's index in memory, so a shared-memory file beside them
// is never opened.
PlayerText PreferenceDatabase::Refusals() const {
  PlayerText refusals;
  for (const char* suffix : {"", "-wal"}) {
    const std::string name = file.string() + suffix;
    if (access(name.c_str(), F_OK) != 0 || access(name.c_str(), R_OK | W_OK) == 0) continue;
    const int refused = errno;
    refusals.push_back({PlayerTextSource("{0} cannot be opened for reading and writing: {1}."),
                        {name, std::generic_category().message(refused)}});
  }
  return refusals;
}

// The first save after the log was folded into the database starts the log anew, and SQLite then waits for the disk to
// hold the new log's header and the folder that holds it. A worker does that while the game starts, so that its first
// frame that saves waits for no disk: it writes the database's version as it stands, which changes no value. On a full
// disk that fails as quietly as reading does, and the first save reports it.
void PreferenceDatabase::StartLogAhead() {
  const std::string log = file.string() + "-wal";
  if (std::error_code error; std::filesystem::exists(log, error) && std::filesystem::file_size(log, error) > 0) return;
  sqlite3* const database = Connection();
  const auto start = [this, database] {
    try {
      PrepareToWrite(database);
      int version = 0;
      if (Statement read(database, "PRAGMA user_version"); read.NextRow()) version = std::get<int>(read.Value(0));
      Execute(database, fmt::format("BEGIN IMMEDIATE; PRAGMA user_version = {}; COMMIT", version).c_str());
    } catch (...) {
      sqlite3_exec(database, "ROLLBACK", nullptr, nullptr, nullptr);
    }
  };
  try {
    startingLog = std::async(std::launch::async, start);
  } catch (const std::system_error&) {
    // No thread to spare: the first save starts the log.
  }
}

void PreferenceDatabase::WaitForLog() {
  if (startingLog.valid()) startingLog.get();
}

void PreferenceDatabase::Write(const std::set<std::string>& keys, const PreferenceValues& values) {
  WaitForLog();
  try {
    WriteTransaction(keys, values);
  } catch (const DamagedDatabaseError& damage) {
    MoveAside(damage);
    holdsEarlierValues = false;
    throw;
  } catch (const IoError&) {
    if (connection) sqlite3_exec(connection.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    Sync();  // lets the next attempt reuse the log's room, which may be all that a full disk has
    throw;
  }
}

// Folds the log into the database and empties it, so that the database alone holds the values: a log that is damaged
// later cannot bring back older values over them.
void PreferenceDatabase::Sync() {
  WaitForLog();
  if (connection) sqlite3_wal_checkpoint_v2(connection.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

sqlite3* PreferenceDatabase::Connection() {
  if (connection) return connection.get();
  sqlite3* opened = nullptr;
  const int result = sqlite3_open(file.c_str(), &opened);
  std::unique_ptr<sqlite3, Disconnect> owner(opened);
  Check(opened, result);
  // Exclusive locking does without a shared-memory file, and closing must not fold the log into a damaged file.
  sqlite3_db_config(opened, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  Execute(opened, "PRAGMA locking_mode = EXCLUSIVE");
  connection = std::move(owner);
  return opened;
}

PreferenceValues PreferenceDatabase::ReadAll() {
  Statement check(Connection(), "PRAGMA integrity_check(1)");
  if (!check.NextRow() || check.Text(0) != "ok")
    throw WithPlayerText<DamagedDatabaseError>(
        PlayerText{{PlayerTextSource("The preference database is inconsistent."), {}}});
  if (!Statement(Connection(), "SELECT 1 FROM sqlite_schema").NextRow()) return {};

  PreferenceValues values;
  Statement rows(Connection(), "SELECT key, value FROM preferences");
  while (rows.NextRow()) values.emplace(rows.Text(0), rows.Value(1));
  return values;
}

void PreferenceDatabase::PrepareToWrite(sqlite3* database) {
  if (readyToWrite) return;
  Execute(database,
          "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
          "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value)");
  readyToWrite = true;
}

void PreferenceDatabase::WriteTransaction(const std::set<std::string>& keys, const PreferenceValues& values) {
  sqlite3* const database = Connection();
  PrepareToWrite(database);
  Statement store(database, "REPLACE INTO preferences (key, value) VALUES (?, ?)");
  Statement erase(database, "DELETE FROM preferences WHERE key = ?");
  const auto storeEntry = [&](const PreferenceValues::value_type& entry) {
    std::visit([&](const auto& value) { store.Run(entry.first, value); }, entry.second);
  };

  Execute(database, "BEGIN IMMEDIATE");
  if (!holdsEarlierValues) std::ranges::for_each(values, storeEntry);
  for (const auto& key : keys) {
    if (const auto entry = values.find(key); entry != values.end()) {
      storeEntry(*entry);
    } else {
      erase.Run(key);
    }
  }
  Execute(database, "COMMIT");
  holdsEarlierValues = true;
}

// Nothing is salvaged: half a save game could overwrite the whole one in the cloud, while none at all restores it.
void PreferenceDatabase::MoveAside(const IoError& damage) {
  WaitForLog();
  connection.reset();
  readyToWrite = false;
  std::error_code error;
  const auto aside = MoveDamagedAside(file, kCompanions, error);
  if (error) {
    PlayerText text = PlayerTextOf(damage);
    if (text.empty()) text.push_back(PlayerSentence::Verbatim(damage.what()));
    text.push_back({PlayerTextSource("It cannot be moved aside: {0}."), {error.message()}});
    throw WithPlayerText<IoError>(std::move(text));
  }
  ReportWarning(fmt::format("{} It has been moved to {}.", damage.what(), aside.string()));
}

}  // namespace tobrin::engine
