#pragma once

#include <filesystem>
#include <future>
#include <memory>
#include <set>
#include <string>

#include "base/player_text.h"
#include "engine/storage/preferences.h"

struct sqlite3;

namespace tobrin::engine {

// Keeps other processes out of a folder. The system lifts the lock however this process ends.
class FolderLock {
 public:
  explicit FolderLock(const std::filesystem::path& folder);
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

 private:
  int descriptor;
};

// The SQLite file behind `Preferences`. Failures are IoErrors.
class PreferenceDatabase {
 public:
  static constexpr const char* kFileName = "preferences.db";

  explicit PreferenceDatabase(const std::filesystem::path& folder);

  // Only reads, so that the game starts on a full disk too.
  PreferenceValues Load();
  // One transaction. A key without a value is deleted.
  void Write(const std::set<std::string>& keys, const PreferenceValues& values);
  // Waits until what has been written is on the disk, as far as the disk allows.
  void Sync();

 private:
  struct Disconnect {
    void operator()(sqlite3* connection) const;
  };

  sqlite3* Connection();
  PreferenceValues ReadAll();
  void StartLogAhead();
  void WaitForLog();
  void PrepareToWrite(sqlite3* database);
  void WriteTransaction(const std::set<std::string>& keys, const PreferenceValues& values);
  void MoveAside(const IoError& damage);
  void MoveLogAside() const;
  PlayerText Refusals() const;

  FolderLock lock;
  std::filesystem::path file;
  std::unique_ptr<sqlite3, Disconnect> connection;
  bool readyToWrite = false;
  bool holdsEarlierValues = true;
  std::future<void> startingLog;  // the only user of the connection while it runs
};

}  // namespace tobrin::engine
