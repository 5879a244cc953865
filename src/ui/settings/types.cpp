/*
 * Registers the settings asset's type and tells atlases where to find their default.
 */
#include "ui/settings/types.h"

#include "ui/settings/ui_project_settings.h"
#include "ui/sprites/ui_atlas.h"

namespace tobrin::ui {

void RegisterUiSettingsTypes(TypeRegistry& types) {
  types.Add<UIProjectSettings>();
  UIAtlas::findDefault = [] {
    // Fetched at each call, so a later Set takes effect.
    const std::shared_ptr<UIProjectSettings> settings = UIProjectSettings::Get();
    return settings ? settings->defaultAtlas : nullptr;
  };
}

}  // namespace tobrin::ui
