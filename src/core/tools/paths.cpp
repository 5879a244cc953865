/*
 * Derives resource paths, identifiers and scene paths by editing text, without checking that an
 * asset exists.
 */
#include "core/tools/paths.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/error.h"
#include "engine/scene/component.h"

namespace tobrin::core {

std::string AssetPathUtility::BelowResources(std::string_view assetPath) {
  constexpr std::string_view kFolder = "Resources/";
  const size_t found = assetPath.find(kFolder);
  return std::string(found == std::string::npos ? assetPath : assetPath.substr(found + kFolder.size()));
}

std::string AssetPathUtility::AssetPathToResourcePath(std::string_view assetPath) {
  const std::string path = BelowResources(assetPath);
  // Without a dot, rfind gives npos and the whole path is kept.
  return path.substr(0, path.rfind('.'));
}

std::string AssetPathUtility::AssetPathToUniqueIdentifier(std::string_view assetPath) {
  const size_t dot = assetPath.rfind('.');
  // Checked before cutting, since npos would otherwise pass the path through whole.
  if (dot == std::string::npos) throw IndexError(fmt::format("The asset path \"{}\" has no extension.", assetPath));
  std::string identifier(assetPath.substr(0, dot));
  // Folders stay part of the identifier, so equal file names in different folders differ.
  // "C:\Maps\Map1.asset" gives "C__Maps_Map1".
  std::ranges::replace_if(identifier, [](char c) { return c == '/' || c == '\\' || c == ':'; }, '_');
  return identifier;
}

std::string SceneObjectHierarchy::GetPathFromComponent(const Component& component) {
  std::string path = component.Owner().name;
  for (const SceneObject* above = component.Owner().Parent(); above; above = above->Parent()) {
    // Grows the path at its front while climbing: "Button", then "/Button", then "Panel/Button".
    // The slash goes in first so that the name lands before it.
    path.insert(0, 1, '/').insert(0, above->name);
  }
  return path;
}

}  // namespace tobrin::core
