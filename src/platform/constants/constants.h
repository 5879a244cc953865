#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/type.h"

namespace tobrin::platform {

// The build's identifiers, addresses and secrets: settings/constants.conf. Builders get any of them by name from
// IConstantsProvider; those that are read directly have a field here. Replace them before the boot, never after.
struct Constants {
  static void Describe(TypeBuilder<Constants>& type);

  static const std::string& SHARED_GAME_SECRET;
  static const std::string& CLOUD_URL;
  static const std::string& AUTOMATIC_ASSETBUNDLES_HOST;
  static const std::string& AUTOMATIC_ASSETBUNDLES_GAME_NAME;
  static const std::string& ADMOB_INTERSTITIAL_AD_UNIT;
  static const std::string& ADMOB_REWARDED_VIDEO_AD_UNIT;
  static const std::string& ITUNES_ID;

  // Throws KeyError for an unknown name.
  static const std::string& Get(std::string_view name);

  // Replaces the constants that the file names. A mistake in it throws, naming the line, and replaces none.
  static void Load(const std::filesystem::path& file);

  // Where the development values expect the local service, and the way to tell them that it is elsewhere.
  static constexpr int kLocalServicePort = 47443;
  static void MoveLocalService(int port);
};

}  // namespace tobrin::platform
