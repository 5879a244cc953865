#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/math.h"
#include "base/ordered_map.h"
#include "base/type.h"
#include "engine/scene/asset.h"

namespace tobrin::engine {
class Template;
}

namespace tobrin::ui {

class UIAtlas;
class UIFont;

struct ViewInfo {
  static void Describe(TypeBuilder<ViewInfo>& type);

  std::string FullTypeName;
  std::string AssetPath;  // of its template
};

// The registry in which the view manager looks up a view's template.
struct UIProjectSettingsData {
  static void Describe(TypeBuilder<UIProjectSettingsData>& type);

  const ViewInfo* FindInfoWithType(std::string_view fullTypeName) const;

  OrderedMap<std::string, ViewInfo> ViewInfosByName;
};

// The toolkit's defaults, a data asset.
class UIProjectSettings : public Asset {
 public:
  static constexpr std::string_view kResourcePath = "ZunderUI Project Settings";
  static constexpr std::string_view kDefaultShader = "Unlit/Transparent Colored";

  static void Describe(TypeBuilder<UIProjectSettings>& type);

  // Null when the asset is missing.
  static std::shared_ptr<UIProjectSettings> Get();
  // For tests, which have no resources.
  static void Set(std::shared_ptr<UIProjectSettings> settings);

  // Empty when `settingsDataSerialized` cannot be read.
  const UIProjectSettingsData& SettingsData();

  Vec2 defaultElementSize{100, 100};
  Vec2 defaultViewSize{640, 960};
  float webPlayerAspectRatio = 4 / 3.f;
  std::shared_ptr<UIAtlas> defaultAtlas;  // of every sprite that names none
  std::shared_ptr<UIFont> defaultFont, secondaryFont;
  std::shared_ptr<Asset> defaultLayerAnimation;  // a UIViewLayerAnimation, which lies above the toolkit
  std::vector<std::shared_ptr<Template>> viewPrefabs;
  std::string settingsDataSerialized;

 private:
  std::shared_ptr<UIProjectSettingsData> settingsData;
};

}  // namespace tobrin::ui
