/*
 * Holds the one shared settings asset and the view registry that is stored in it as JSON text. Get
 * loads the asset when it is first asked for, and SettingsData decodes the text in the same lazy
 * way.
 */
#include "ui/settings/ui_project_settings.h"

#include "base/diagnostics.h"
#include "core/json/json_serializer.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "ui/sprites/ui_atlas.h"
#include "ui/text/ui_font.h"

namespace tobrin::ui {
namespace {

std::shared_ptr<UIProjectSettings> instance;

}  // namespace

// The keys differ from the member names, and stored text is read by the keys.
void ViewInfo::Describe(TypeBuilder<ViewInfo>& type) {
  type.Json("TypeName", &ViewInfo::FullTypeName).Json("AssetPath", &ViewInfo::AssetPath);
}

void UIProjectSettingsData::Describe(TypeBuilder<UIProjectSettingsData>& type) {
  type.Json("ViewInfoByName", &UIProjectSettingsData::ViewInfosByName);
}

// The map is keyed by name, so this walks it; of several entries with the same type the first
// wins. The result points into the registry.
const ViewInfo* UIProjectSettingsData::FindInfoWithType(std::string_view fullTypeName) const {
  for (const auto& [name, info] : ViewInfosByName) {
    if (info.FullTypeName == fullTypeName) return &info;
  }
  return nullptr;
}

void UIProjectSettings::Describe(TypeBuilder<UIProjectSettings>& type) {
  type.Base<Asset>()
      .Field("defaultElementSize", &UIProjectSettings::defaultElementSize)
      .Field("defaultViewSize", &UIProjectSettings::defaultViewSize)
      .Field("webPlayerAspectRatio", &UIProjectSettings::webPlayerAspectRatio)
      .Field("defaultAtlas", &UIProjectSettings::defaultAtlas, MayBeEmpty())
      .Field("defaultFont", &UIProjectSettings::defaultFont, MayBeEmpty())
      .Field("secondaryFont", &UIProjectSettings::secondaryFont, MayBeEmpty())
      .Field("defaultLayerAnimation", &UIProjectSettings::defaultLayerAnimation, MayBeEmpty())
      .Field("viewPrefabs", &UIProjectSettings::viewPrefabs)
      .Field("settingsDataSerialized", &UIProjectSettings::settingsDataSerialized);
}

std::shared_ptr<UIProjectSettings> UIProjectSettings::Get() {
  // A failed load leaves this null, so the next call tries again.
  if (!instance) instance = Resources::Load<UIProjectSettings>(kResourcePath);
  return instance;
}

void UIProjectSettings::Set(std::shared_ptr<UIProjectSettings> settings) { instance = std::move(settings); }

const UIProjectSettingsData& UIProjectSettings::SettingsData() {
  if (!settingsData)
    Guarded([this] { settingsData = JsonSerializer::Decode<UIProjectSettingsData>(settingsDataSerialized); });
  // An unreadable text leaves an empty registry in place, so it is decoded only once, and later
  // changes to the text are not picked up.
  if (!settingsData) settingsData = std::make_shared<UIProjectSettingsData>();
  return *settingsData;
}

}  // namespace tobrin::ui
