#pragma once

#include <string>
#include <string_view>

#include "platform/assets/singleton_asset.h"

namespace tobrin::platform {

class IBuildProperties {
 public:
  virtual ~IBuildProperties() = default;
  virtual int GetBuildId() const = 0;
};

class BuildProperties final : public SingletonAsset<BuildProperties>, public IBuildProperties {
 public:
  static constexpr std::string_view kSingletonAssetPath = "Assets/Resources/BuildProperties.asset";
  static void Describe(TypeBuilder<BuildProperties>& type);

  int GetBuildId() const override { return buildId; }

  int buildId = -1;  // until a release is given one
};

class EffectPoolSettings final : public SingletonAsset<EffectPoolSettings> {
 public:
  static constexpr std::string_view kSingletonAssetPath = "Assets/[Effects]/Resources/EffectPoolSettings.asset";
  static void Describe(TypeBuilder<EffectPoolSettings>& type);

  // "Effects/"
  std::string EffectPrefabFolderResourcePath() const;

  std::string effectPrefabsFolderAssetPath = "Assets/Resources/Effects/";
  float placementInWorldZ = -10;
};

}  // namespace tobrin::platform
