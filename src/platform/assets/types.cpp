#include "platform/assets/types.h"

#include "platform/assets/settings_assets.h"

namespace tobrin::platform {

void RegisterSettingsAssetTypes(TypeRegistry& types) { types.Add<BuildProperties, EffectPoolSettings>(); }

}  // namespace tobrin::platform
