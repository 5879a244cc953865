/*
 * Serves preferences from a map in memory and saves the changes to a database. Setters and
 * deletions touch only the map and note the key in `changedKeys`; Commit or Flush later hands
 * those keys, with the map, to the database. Open must come first for anything to reach the disk:
 * without a database the changes are simply forgotten as unsaved, though the map keeps them. A
 * failed save keeps its keys, so a later attempt covers them along with newer changes.
 */
#include "engine/storage/preferences.h"

#include <cctype>
#include <utility>

#include "base/diagnostics.h"
#include "base/files.h"
#include "engine/storage/preference_database.h"

namespace tobrin::engine {
namespace {

constexpr int kFramesBetweenRetries = 60;

std::string AsText(const PreferenceValue& value) {
  return std::visit(
      [](const auto& held) {
        if constexpr (std::is_same_v<std::decay_t<decltype(held)>, std::string>) {
          return held;
        } else {
          return fmt::format("{}", held);
        }
      },
      value);
}

// A label may come from anywhere; in a file name it keeps only what every file system takes.
std::string FileNameOf(std::string_view label) {
  // The cast matters because isalnum is undefined for negative chars. "save/1" becomes "save_1".
  std::string name;
  for (const char c : label) name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
  return name.empty() ? std::string("value") : name;
}

}  // namespace

Preferences& Preferences::Instance() {
  static Preferences instance;
  return instance;
}

Preferences::Preferences() = default;
Preferences::~Preferences() = default;

void Preferences::Open(const std::filesystem::path& dataFolder) {
  // Closing first also releases the old database's folder lock, without which reopening the same
  // folder would be refused.
  Close();
  auto opened = std::make_unique<PreferenceDatabase>(dataFolder);
  values = opened->Load();
  // Taken over only after Load succeeds; if it throws, the preferences stay closed and empty.
  database = std::move(opened);
  folder = std::filesystem::absolute(dataFolder);
}

void Preferences::Close() {
  Flush();
  database.reset();
  values.clear();
  changedKeys.clear();
  folder.clear();
  failing = false;
}

template <class T>
const T* Preferences::Find(std::string_view key) const {
  const auto found = values.find(key);
  // A value of another type also gives null, so GetInt on a stored float returns the default
  // although HasKey is true.
  return found == values.end() ? nullptr : std::get_if<T>(&found->second);
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
  const auto* value = Find<int>(key);
  return value ? *value : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
  const auto* value = Find<float>(key);
  return value ? *value : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto* value = Find<std::string>(key);
  return value ? *value : std::string(defaultValue);
}

bool Preferences::HasKey(std::string_view key) const { return values.contains(key); }

void Preferences::SetInt(std::string_view key, int value) { Set(key, value); }
void Preferences::SetFloat(std::string_view key, float value) { Set(key, value); }
void Preferences::SetString(std::string_view key, std::string value) { Set(key, std::move(value)); }

void Preferences::Set(std::string_view key, PreferenceValue value) {
  // Equality includes the type: int 1 over float 1 is a change. NaN equals nothing, so setting it
  // marks the key every time.
  if (const auto found = values.find(key); found != values.end() && found->second == value) return;
  values.insert_or_assign(std::string(key), std::move(value));
  changedKeys.emplace(key);
}

void Preferences::DeleteKey(std::string_view key) {
  const auto found = values.find(key);
  if (found == values.end()) return;
  // Copied before the erase, since `key` may view the very entry that goes away.
  changedKeys.emplace(key);
  values.erase(found);
}

std::optional<std::filesystem::path> Preferences::SetAside(std::string_view key, std::string_view label) {
  const auto found = values.find(key);
  if (found == values.end()) return std::nullopt;
  std::optional<std::filesystem::path> kept;
  if (!folder.empty()) {
    std::error_code ignored;  // a folder that cannot be looked into fails the write below, with its reason
    for (int number = 1; !kept; ++number) {
      auto file = folder / "damaged" / fmt::format("{}-{}.txt", FileNameOf(label), number);
      if (!std::filesystem::exists(file, ignored)) kept = std::move(file);
    }
    // Written before the key is deleted, so that a throwing write leaves the value in place.
    WriteFile(*kept, AsText(found->second));
  }
  DeleteKey(key);
  return kept;
}

void Preferences::DeleteAll() {
  for (const auto& [key, value] : values) changedKeys.insert(key);
  values.clear();
}

void Preferences::Commit() {
  // Raised before the write, so that values set by handlers join the same save.
  OnCommit.RaiseGuarded();
  // After a failure 59 commits pass and the 60th tries again; Flush does not wait.
  if (failing && --framesUntilRetry > 0) return;
  WriteChanges();
}

void Preferences::Flush() {
  OnCommit.RaiseGuarded();
  WriteChanges();
  if (database) database->Sync();
}

// A failure is only a warning: an error would end the game, and with it the values that memory still holds.
void Preferences::WriteChanges() {
  if (changedKeys.empty()) return;
  try {
    if (database) database->Write(changedKeys, values);
    // Reached only if Write did not throw.
    changedKeys.clear();
    if (std::exchange(failing, false)) ReportInfo("The preferences are being saved again.");
  } catch (const IoError& error) {
    framesUntilRetry = kFramesBetweenRetries;
    if (!std::exchange(failing, true)) {
      ReportWarning(fmt::format("The preferences could not be saved and will be tried again. {}", error.what()));
    }
  }
}

}  // namespace tobrin::engine
