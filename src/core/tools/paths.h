#pragma once

#include <string>
#include <string_view>

#include "base/namespaces.h"

namespace tobrin::engine {
class Component;
}

namespace tobrin::core {

namespace AssetPathUtility {

// What follows the first "Resources/", or the whole path when it has none.
std::string BelowResources(std::string_view assetPath);
// "Assets/[Database]/Resources/Levels/Level1.asset" gives "Levels/Level1".
std::string AssetPathToResourcePath(std::string_view assetPath);
// "Assets/Maps/Map1.asset" gives "Assets_Maps_Map1". Throws IndexError for a path without an extension.
std::string AssetPathToUniqueIdentifier(std::string_view assetPath);

}  // namespace AssetPathUtility

namespace SceneObjectHierarchy {

// "Root/Panel/Button"
std::string GetPathFromComponent(const Component& component);

}  // namespace SceneObjectHierarchy

}  // namespace tobrin::core
