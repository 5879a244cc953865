#pragma once

#include "base/type_builder.h"
#include "playerdata/backup/user_settings_backup.h"

namespace tobrin::app {

// The main progression's farthest level, for the backups' level rule: asked at each check, none before the boot.
class MainProgressionBackupProgress final : public playerdata::IBackupProgress {
 public:
  static void Describe(TypeBuilder<MainProgressionBackupProgress>& type) { type.Base<playerdata::IBackupProgress>(); }
  int FarthestUnlockedLevelHumanNumber() const override;
};

}  // namespace tobrin::app
