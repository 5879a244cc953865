#pragma once

#include <string>

#include "events/tournament/tournament_cloud_manager.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
class UILabel;
}

namespace tobrin::events {

// A developer's popup for the tournament's client: the joined tournament and its time left, the last error, and a
// button for each call. Joining here takes no ticket. Closes with 0.
class TournamentTestView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<TournamentTestView>& type);

  void ButtonCloseClicked() { Close(0); }
  void UpdateStatusClicked();
  void JoinBronzeClicked() { Join(cloud::TournamentType::Bronze); }
  void JoinSilverClicked() { Join(cloud::TournamentType::Silver); }
  void JoinGoldClicked() { Join(cloud::TournamentType::Gold); }
  void SubmitNewBestClicked() { Submit(1); }
  void SubmitNewClicked() { Submit(-1); }
  void UpdateClicked();
  // Keep the scores as text in `log`, each ended by a comma; nothing shows them.
  void LogLeaderboardScoresClicked();
  void LogOverallScoresClicked();
  void Leaderboard1Clicked() { activeLeaderboard = 0; }
  void Leaderboard2Clicked() { activeLeaderboard = 1; }
  void Leaderboard3Clicked() { activeLeaderboard = 2; }
  void Leaderboard4Clicked() { activeLeaderboard = 3; }
  void Leaderboard5Clicked() { activeLeaderboard = 4; }
  void Leaderboard6Clicked() { activeLeaderboard = 5; }
  void ResetStateClicked();

  // "In Silver Tournament" or "Not in a tournament"; "2 day(s)" or "05:04:03".
  static std::string TypeText(const TournamentCloudManager& cloud);
  static std::string EndsInText(const TournamentCloudManager& cloud);

  int activeLeaderboard = 0;
  std::string lastError;
  std::string log;
  Ref<ui::UILabel> tournamentTypeLabel;
  Ref<ui::UILabel> tournamentEndsInLabel;
  Ref<ui::UILabel> lastErrorLabel;

 protected:
  void OnUpdate() override;

 private:
  void Join(cloud::TournamentType type);
  void Submit(int change);
  TournamentCloudManager::Callback Report();
};

}  // namespace tobrin::events
