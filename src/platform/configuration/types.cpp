#include "platform/configuration/types.h"

#include "platform/configuration/records.h"

namespace tobrin::platform {

void RegisterConfigurationTypes(TypeRegistry& types) {
  types.Add<BackupConfiguration, DifficultyConfig, ExperienceConfig, LiveVersionConfig, SocialConfig>();
}

}  // namespace tobrin::platform
