#include "platform/assets/asset_models.h"

#include <filesystem>

#include <fmt/format.h>

#include "engine/assets/resources.h"

namespace tobrin::platform {

void TypeQuery::Refuse(std::string_view reason, const Type& wanted) {
  throw InvalidCastError(std::string(reason) + wanted.fullName);
}

std::shared_ptr<Template> TypeQuery::RequireTemplate(std::string_view templatePath) {
  auto prefab = Resources::Load<Template>(templatePath);
  if (!prefab) throw KeyError(fmt::format("The template {} is missing.", templatePath));
  return prefab;
}

std::shared_ptr<Asset> AssetLoader::Load(const AssetBundle& assetBundle, std::string_view subPath, const Type& type) {
  const std::string name = std::filesystem::path(subPath).stem();
  if (std::shared_ptr<Asset> asset = assetBundle.LoadAsset(name, type)) return asset;
  throw KeyError("Null object loaded from asset bundle : " + name);
}

}  // namespace tobrin::platform
