/*
 * Looks the main progression up in the manager repository at each call and answers 0 while none is
 * registered there.
 */
#include "app/providers/backup_progress.h"

#include "boot/managers/manager_repository.h"
#include "progression/main/main_progression.h"

namespace tobrin::app {

int MainProgressionBackupProgress::FarthestUnlockedLevelHumanNumber() const {
  const auto* progression = ManagerRepository::Find<progression::IMainProgression>();
  return progression ? progression->GetFarthestUnlockedLevelHumanNumber() : 0;
}

}  // namespace tobrin::app
