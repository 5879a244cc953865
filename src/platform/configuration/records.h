#pragma once

#include <string>

#include "base/type.h"

// The configuration records that belong to no module of their own.

namespace tobrin::platform {

struct BackupConfiguration {
  static void Describe(TypeBuilder<BackupConfiguration>& type);

  bool Enabled = false;
  int BackupInterval = 0;  // seconds between backups
  int RetryInterval = 0;   // seconds after a failed one; -1 for no retry
  int LevelRequired = 0;
};

struct DifficultyConfig {
  static void Describe(TypeBuilder<DifficultyConfig>& type);

  bool ShowLevelDifficulty = false;
};

// What the configuration manager of the repository says of it: false without one.
bool ShowsLevelDifficulty();

struct ExperienceConfig {
  static void Describe(TypeBuilder<ExperienceConfig>& type);

  bool ShowPreviewPoints = false;
  bool ShowPreviewBoosters = false;
};

struct LiveVersionConfig {
  static void Describe(TypeBuilder<LiveVersionConfig>& type);

  int VersionNumber = 0;  // of the newest published app
};

// The game's pages on social networks, for each network's app and for the browser.
struct SocialConfig {
  static void Describe(TypeBuilder<SocialConfig>& type);

  std::string FacebookAppUrl;
  std::string FacebookAppUrlAndroid;
  std::string InstagramAppUrl;
  std::string YouTubeAppUrl;
  std::string FacebookNormalUrl;
  std::string TwitterAppUrl;
  std::string TwitterNormalUrl;
  std::string InstagramNormalUrl;
  std::string YouTubeNormalUrl;
  int LevelRequiredForLoginToFacebookView = 0;  // below 1: never
};

}  // namespace tobrin::platform
