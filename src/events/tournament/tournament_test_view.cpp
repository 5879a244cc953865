/*
 * Drives the tournament's cloud client by hand and shows its state. Handlers start the client's
 * routines in the FiberCtrl pool; those that take a callback get Report(), which stores the
 * outcome in lastError. OnUpdate then writes that text, the tournament type and the time left to
 * the labels each frame, so no handler touches a label. The manager is looked up for each use, and
 * without it the handlers make no call.
 */
#include "events/tournament/tournament_test_view.h"

#include <fmt/format.h>

#include "base/text.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/managers/manager_repository.h"
#include "ui/text/ui_label.h"
#include "views/localization/l.h"

namespace tobrin::events {
namespace {

TournamentCloudManager* Cloud() { return ManagerRepository::Find<TournamentCloudManager>(); }

std::string ListOf(const TournamentCloudManager::ScoreList& scores) {
  std::string text;
  for (const auto& score : scores) text += score->ToString() + ",";
  return text;
}

}  // namespace

void TournamentTestView::Describe(TypeBuilder<TournamentTestView>& type) {
  using T = TournamentTestView;
  type.Base<views::UIView>()
      .Field("tournamentTypeLabel", &T::tournamentTypeLabel)
      .Field("tournamentEndsInLabel", &T::tournamentEndsInLabel)
      .Field("lastErrorLabel", &T::lastErrorLabel)
      .Handler("ButtonCloseClicked", &T::ButtonCloseClicked)
      .Handler("UpdateStatusClicked", &T::UpdateStatusClicked)
      .Handler("JoinBronzeClicked", &T::JoinBronzeClicked)
      .Handler("JoinSilverClicked", &T::JoinSilverClicked)
      .Handler("JoinGoldClicked", &T::JoinGoldClicked)
      .Handler("SubmitNewBestClicked", &T::SubmitNewBestClicked)
      .Handler("SubmitNewClicked", &T::SubmitNewClicked)
      .Handler("UpdateClicked", &T::UpdateClicked)
      .Handler("LogLeaderboardScoresClicked", &T::LogLeaderboardScoresClicked)
      .Handler("LogOverallScoresClicked", &T::LogOverallScoresClicked)
      .Handler("Leaderboard1Clicked", &T::Leaderboard1Clicked)
      .Handler("Leaderboard2Clicked", &T::Leaderboard2Clicked)
      .Handler("Leaderboard3Clicked", &T::Leaderboard3Clicked)
      .Handler("Leaderboard4Clicked", &T::Leaderboard4Clicked)
      .Handler("Leaderboard5Clicked", &T::Leaderboard5Clicked)
      .Handler("Leaderboard6Clicked", &T::Leaderboard6Clicked)
      .Handler("ResetStateClicked", &T::ResetStateClicked);
}

// The answer may come after the popup has gone.
TournamentCloudManager::Callback TournamentTestView::Report() {
  return [self = Ref(this)](const std::optional<std::string>& error) {
    // Success arrives as an empty optional and clears the error of an earlier call.
    if (self) self->lastError = error.value_or("");
  };
}

void TournamentTestView::UpdateStatusClicked() {
  if (auto* cloud = Cloud()) FiberCtrl::Pool().Run(cloud->UpdateStatus(Report()));
}

void TournamentTestView::Join(cloud::TournamentType type) {
  if (auto* cloud = Cloud()) FiberCtrl::Pool().Run(cloud->Join(type, Report()));
}

// The change is added to the player's present score on the chosen leaderboard: from 1200,
// SubmitNewBestClicked sends 1201 and SubmitNewClicked 1199.
void TournamentTestView::Submit(int change) {
  auto* cloud = Cloud();
  if (!cloud) return;
  const int score = cloud->GetMyLeaderboardScore(activeLeaderboard)->score + change;
  FiberCtrl::Pool().Run(cloud->SubmitScore(activeLeaderboard, score, Report()));
}

void TournamentTestView::UpdateClicked() {
  // Update takes no callback here, so lastError keeps the result of the call before.
  if (auto* cloud = Cloud()) FiberCtrl::Pool().Run(cloud->Update());
}

void TournamentTestView::LogLeaderboardScoresClicked() {
  const auto* cloud = Cloud();
  log = cloud ? ListOf(cloud->GetSortedLeaderboardScores(activeLeaderboard)) : "";
}

void TournamentTestView::LogOverallScoresClicked() {
  const auto* cloud = Cloud();
  log = cloud ? ListOf(cloud->SortedOverallScores()) : "";
}

void TournamentTestView::ResetStateClicked() {
  if (auto* cloud = Cloud()) cloud->Reset();
}

std::string TournamentTestView::TypeText(const TournamentCloudManager& cloud) {
  // Asked first, because the type is read just for a joined tournament.
  if (!cloud.TournamentJoined()) return views::L::Get("Not in a tournament");
  switch (cloud.TournamentType()) {
    case cloud::TournamentType::Silver: return views::L::Get("In Silver Tournament");
    case cloud::TournamentType::Gold: return views::L::Get("In Gold Tournament");
    default: return views::L::Get("In Bronze Tournament");
  }
}

std::string TournamentTestView::EndsInText(const TournamentCloudManager& cloud) {
  if (!cloud.TournamentJoined()) return "00:00:00";
  const auto left = static_cast<int64_t>((cloud.TournamentUtcEndTime() - DateTime::UtcNow()).TotalSeconds());
  // From one full day on, whole days are shown and the rest is cut: 200000 / 86400 gives "2
  // day(s)". Below that the clock takes over, so 86399 shows 23:59:59.
  if (left >= 86400) return Format(views::L::Get("{0} day(s)"), left / 86400);
  // A tournament past its end but still joined would give negative parts, so it is held at
  // 00:00:00.
  const int64_t shown = std::max<int64_t>(left, 0);
  return fmt::format("{:02}:{:02}:{:02}", shown / 3600, shown / 60 % 60, shown % 60);
}

void TournamentTestView::OnUpdate() {
  const auto* cloud = Cloud();
  // Without a manager the labels keep their last text.
  if (!cloud) return;
  lastErrorLabel->SetText(lastError);
  tournamentTypeLabel->SetText(TypeText(*cloud));
  tournamentEndsInLabel->SetText(EndsInText(*cloud));
}

}  // namespace tobrin::events
