#include "platform/configuration/records.h"

#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "platform/configuration/configuration_manager.h"

namespace tobrin::platform {

void BackupConfiguration::Describe(TypeBuilder<BackupConfiguration>& type) {
  type.Mark(ConfigProvider{"BackupConfiguration"})
      .Json("Enabled", &BackupConfiguration::Enabled)
      .Json("BackupInterval", &BackupConfiguration::BackupInterval)
      .Json("RetryInterval", &BackupConfiguration::RetryInterval)
      .Json("LevelRequired", &BackupConfiguration::LevelRequired);
}

void DifficultyConfig::Describe(TypeBuilder<DifficultyConfig>& type) {
  type.Mark(ConfigProvider{"DifficultyConfig"}).Json("ShowLevelDifficulty", &DifficultyConfig::ShowLevelDifficulty);
}

bool ShowsLevelDifficulty() {
  const auto* configuration = ManagerRepository::Find<IConfigurationManager>();
  const auto difficulty = configuration ? configuration->GetConfig<DifficultyConfig>() : nullptr;
  return difficulty && difficulty->ShowLevelDifficulty;
}

void ExperienceConfig::Describe(TypeBuilder<ExperienceConfig>& type) {
  type.Mark(ConfigProvider{"ExperienceConfig"})
      .Json("ShowPreviewPoints", &ExperienceConfig::ShowPreviewPoints)
      .Json("ShowPreviewBoosters", &ExperienceConfig::ShowPreviewBoosters);
}

void LiveVersionConfig::Describe(TypeBuilder<LiveVersionConfig>& type) {
  type.Mark(ConfigProvider{"LiveVersionConfig"}).Json("VersionNumber", &LiveVersionConfig::VersionNumber);
}

void SocialConfig::Describe(TypeBuilder<SocialConfig>& type) {
  type.Mark(ConfigProvider{"SocialConfig"})
      .Json("FacebookAppUrl", &SocialConfig::FacebookAppUrl)
      .Json("FacebookAppUrlAndroid", &SocialConfig::FacebookAppUrlAndroid)
      .Json("InstagramAppUrl", &SocialConfig::InstagramAppUrl)
      .Json("YouTubeAppUrl", &SocialConfig::YouTubeAppUrl)
      .Json("FacebookNormalUrl", &SocialConfig::FacebookNormalUrl)
      .Json("TwitterAppUrl", &SocialConfig::TwitterAppUrl)
      .Json("TwitterNormalUrl", &SocialConfig::TwitterNormalUrl)
      .Json("InstagramNormalUrl", &SocialConfig::InstagramNormalUrl)
      .Json("YouTubeNormalUrl", &SocialConfig::YouTubeNormalUrl)
      .Json("LevelRequiredForLoginToFacebookView", &SocialConfig::LevelRequiredForLoginToFacebookView);
}

}  // namespace tobrin::platform
