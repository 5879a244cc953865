#pragma once

#include <string>

#include "engine/scene/component.h"
#include "platform/storage/local_storage_object.h"

namespace tobrin::engine {
class Gui;
}

namespace tobrin::cloud {

// A stored address of the web service, which takes the place of the configured one from the next start on.
class PersistableCloudUrlCache {
 public:
  PersistableCloudUrlCache();

  // Empty when there is none.
  const std::string& GetCloudUrl() const { return record.CloudUrl; }
  void SetCloudUrl(std::string cloudUrl);

 private:
  struct PersistableCloudUrl {
    static void Describe(TypeBuilder<PersistableCloudUrl>& type);

    std::string CloudUrl;
  };

  LocalStorageJSONObject<PersistableCloudUrl> storage;
  PersistableCloudUrl record;
};

std::string ChooseCloudUrl(const PersistableCloudUrlCache& cache, const std::string& configuredUrl);

// A red label on the system overlay that shows the stored address.
class CloudUrlGUI final : public Component {
 public:
  // Does nothing while no address is stored.
  static void ShowIfOverridden(const PersistableCloudUrlCache& cache);

  std::string CloudUrl;

 private:
  void OnCreate() override;
  void Draw(Gui& gui);
};

}  // namespace tobrin::cloud
