#include "platform/assets/settings_assets.h"

namespace tobrin::platform {

void BuildProperties::Describe(TypeBuilder<BuildProperties>& type) {
  type.Base<Asset, IBuildProperties>().Field("buildId", &BuildProperties::buildId);
}

void EffectPoolSettings::Describe(TypeBuilder<EffectPoolSettings>& type) {
  type.Base<Asset>()
      .Field("effectPrefabsFolderAssetPath", &EffectPoolSettings::effectPrefabsFolderAssetPath)
      .Field("placementInWorldZ", &EffectPoolSettings::placementInWorldZ);
}

std::string EffectPoolSettings::EffectPrefabFolderResourcePath() const {
  return AssetPathUtility::AssetPathToResourcePath(effectPrefabsFolderAssetPath);
}

}  // namespace tobrin::platform
