#pragma once

#include <memory>

#include "boot/composition/system_builder.h"
#include "views/localization/localization_runtime.h"

namespace tobrin::views {

struct LocalizationSystem {
  std::shared_ptr<ILocalizationRuntime> localizationRuntime;
};

// Loads the best language for the device and hands the runtime to `L`. A test that shows texts calls `Build({})`. The
// translations that arrive later in a bundle are taken in by the game's LocalizationBundleHandler.
struct LocalizationSystemBuilder : ISystemBuilder {
  static LocalizationSystem Build(const StringFormattingOptions& formattingOptions);
};

// The translations of the system's language (`engine::SystemLocale`), read anew without the device's plugin or the
// boot: for what the game shows when it cannot start.
std::shared_ptr<ILocalizationRuntime> LoadSystemLanguage();

// Hands a runtime to `L` and to the device's sheets (`engine::SystemText`), which then speak its language.
void SpeakWith(std::shared_ptr<ILocalizationRuntime> runtime);

}  // namespace tobrin::views
