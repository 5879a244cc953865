#pragma once

#include <optional>

#include "base/json.h"
#include "cloud/api/user_settings.h"

namespace tobrin::playerdata {

// The four narrow views that the save-game synchroniser takes of the store.
class IChangeDetector {
 public:
  virtual ~IChangeDetector() = default;
  // False when no cloud copy is cached.
  virtual bool AnyLocalChanges() = 0;
  // Paths such as "privateSettings.co" to set and to unset to turn the cached copy into the local one.
  virtual void GetChanges(Hashtable& valuesToSet, Hashtable& valuesToUnset) = 0;
};

class ICloudDataCache {
 public:
  virtual ~ICloudDataCache() = default;
  virtual bool HasCachedData() const = 0;
  virtual const std::optional<cloud::UserSettingsDTO>& Get() const = 0;
  virtual void Set(std::optional<cloud::UserSettingsDTO> data) = 0;
};

class IDataMerger {
 public:
  virtual ~IDataMerger() = default;
  // False when the record cannot be read: then nothing is merged, and it must not be taken as the cached record.
  virtual bool MergeLocalWithData(const cloud::UserSettingsDTO& data) = 0;
};

class ILocalDataCache {
 public:
  virtual ~ILocalDataCache() = default;
  virtual Hashtable GetPrivateSettings() = 0;
  virtual Hashtable GetPublicSettings() = 0;
  virtual void SetPrivateSettings(const Hashtable& settings) = 0;
  virtual void SetPublicSettings(const Hashtable& settings) = 0;
  // Whether the setters would read both tables; false with a warning.
  virtual bool CanRead(const Hashtable& privateSettings, const Hashtable& publicSettings) const = 0;
  virtual void Save() = 0;
};

}  // namespace tobrin::playerdata
