#include "engine/storage/preferences.h"

#include <utility>

#include "base/diagnostics.h"
#include "engine/storage/preference_database.h"

namespace tobrin::engine {
namespace {

constexpr int kFramesBetweenRetries = 60;

}  // namespace

Preferences& Preferences::Instance() {
  static Preferences instance;
  return instance;
}

Preferences::Preferences() = default;
Preferences::~Preferences() = default;

void Preferences::Open(const std::filesystem::path& dataFolder) {
  Close();
  auto opened = std::make_unique<PreferenceDatabase>(dataFolder);
  values = opened->Load();
  database = std::move(opened);
}

void Preferences::Close() {
  Flush();
  database.reset();
  values.clear();
  changedKeys.clear();
  failing = false;
}

template <class T>
const T* Preferences::Find(std::string_view key) const {
  const auto found = values.find(key);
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
  if (const auto found = values.find(key); found != values.end() && found->second == value) return;
  values.insert_or_assign(std::string(key), std::move(value));
  changedKeys.emplace(key);
}

void Preferences::DeleteKey(std::string_view key) {
  const auto found = values.find(key);
  if (found == values.end()) return;
  changedKeys.emplace(key);
  values.erase(found);
}

void Preferences::DeleteAll() {
  for (const auto& [key, value] : values) changedKeys.insert(key);
  values.clear();
}

void Preferences::Commit() {
  if (failing && --framesUntilRetry > 0) return;
  WriteChanges();
}

void Preferences::Flush() {
  WriteChanges();
  if (database) database->Sync();
}

// A failure is only a warning: an error would end the game, and with it the values that memory still holds.
void Preferences::WriteChanges() {
  if (changedKeys.empty()) return;
  try {
    if (database) database->Write(changedKeys, values);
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
