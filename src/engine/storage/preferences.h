#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "base/error.h"
#include "base/event.h"

namespace tobrin::engine {

class PreferenceDatabase;

using PreferenceValue = std::variant<int, float, std::string>;
using PreferenceValues = std::map<std::string, PreferenceValue, std::less<>>;

// Another copy of the game is running on the same data folder.
struct DataFolderInUseError : IoError {
  using IoError::IoError;
};

// The device's key-value store. Reads and writes work on memory; `Commit` stores all changes since the last one
// together or not at all. Until it is opened it is empty and keeps nothing, which suits tests. Main thread only.
class Preferences {
 public:
  static Preferences& Instance();

  Preferences();
  ~Preferences();

  // Takes the folder for this process and replaces all values by the stored ones. A damaged database is moved aside.
  // Throws DataFolderInUseError, or IoError when the folder or the database in it cannot be read and written.
  void Open(const std::filesystem::path& dataFolder);
  // Flushes, forgets all values and gives the folder back.
  void Close();

  // A key that holds another kind of value reads as absent.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  bool HasKey(std::string_view key) const;

  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string value);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Deletes a value that its owner refuses, after keeping it in a file of its own in the folder's "damaged" folder,
  // named after the label: the player's data is never thrown away. Gives that file, or nothing when the value is
  // absent or the store has no folder. Throws IoError when the file cannot be written, and then deletes nothing.
  std::optional<std::filesystem::path> SetAside(std::string_view key, std::string_view label);

  // Ends each frame. What it has stored survives a kill. A failure is reported as a warning and tried again soon.
  void Commit();
  // For pause and quit: commits now and waits for the disk, so that the values survive a power cut too.
  void Flush();
  bool HasUnsavedChanges() const { return !changedKeys.empty(); }

  // Raised as each commit and flush begins. What keeps a file of its own that the preferences keep a record of writes
  // it here, so that the changes of one frame reach the disk together: a game killed in the frame loses both.
  Event<> OnCommit;

 private:
  template <class T>
  const T* Find(std::string_view key) const;
  void Set(std::string_view key, PreferenceValue value);
  void WriteChanges();

  PreferenceValues values;
  std::set<std::string> changedKeys;
  std::unique_ptr<PreferenceDatabase> database;
  std::filesystem::path folder;
  bool failing = false;
  int framesUntilRetry = 0;
};

}  // namespace tobrin::engine
