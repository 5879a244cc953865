#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/namespaces.h"

namespace tobrin::platform {

// The game's way into the preference store: values are kept under the hash of their name, and texts can be signed.
// Whatever is set in one frame reaches the disk together at its end. Main thread only.
class QuorvelPlayerPrefs {
 public:
  // A text that was changed outside the game, or copied from another name, reads as absent: it is moved out of the
  // store into the data folder's "damaged" folder, with a warning that says where.
  static void SetSignedString(std::string_view name, std::string_view value);
  static std::optional<std::string> TryGetSignedString(std::string_view name);
  static std::string GetSignedString(std::string_view name, std::string_view defaultValue = {});

  static void SetSecuredString(std::string_view name, std::string_view value) { SetSignedString(name, value); }
  static std::string GetSecuredString(std::string_view name, std::string_view defaultValue = {}) {
    return GetSignedString(name, defaultValue);
  }

  static void SetString(std::string_view name, std::string value);
  static std::string GetString(std::string_view name, std::string_view defaultValue = {});
  static void SetInt(std::string_view name, int value);
  static int GetInt(std::string_view name, int defaultValue = 0);
  static void SetFloat(std::string_view name, float value);
  static float GetFloat(std::string_view name, float defaultValue = 0);
  static void SetBool(std::string_view name, bool value) { SetInt(name, value); }
  static bool GetBool(std::string_view name, bool defaultValue = false) { return GetInt(name, defaultValue) == 1; }

  static bool HasKey(std::string_view name);
  static void DeleteKey(std::string_view name);

  // Asks for a flush, after which the values also survive a power cut. It is only heard after `Configure`; without
  // that the engine flushes on pause and quit.
  static void Save();
  static bool IsSavePending();
  // From now on a pending save is flushed at the end of a frame, unless `pauseSave` says no or the last was too recent.
  static void Configure(std::function<bool()> pauseSave, int minimumSecondsBetweenSaves);

  // The key that the store knows a name by.
  static const std::string& HashName(std::string_view name);
};

}  // namespace tobrin::platform
