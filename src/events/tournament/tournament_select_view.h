#pragma once

#include <memory>
#include <vector>

#include "boot/fibers/fiber.h"
#include "engine/scene/animation_curve.h"
#include "events/tournament/tournament_rank.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
class UILabel;
class UISprite;
class UIFontStyle;
}  // namespace tobrin::ui

namespace tobrin::events {

class TournamentManager;
class TournamentCloudManager;
class TournamentView;
class TournamentRankGrid;
class TicketPanel;

// Over the tournament screen while the player is in no tournament: the rank to play, its ticket, and the way in while
// joining is open; the time to the next tournament after joining has closed; a spinner, or a retry when the service
// cannot be reached. 1 once the player is in a tournament, 0 when dismissed.
class TournamentSelectView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<TournamentSelectView>& type);

  static constexpr float kTicketFlightSeconds = 0.5f;

  void EnablePivot(const Ref<SceneObject>& pivot);
  void RetryClicked();
  void DismissClicked() { Close(0); }
  void JoinButtonClicked();
  void TicketPanelClicked();
  void TournamentInfoButtonClicked() { HandleRankInfoRequested(); }
  void HandleRankInfoRequested();
  void NotifyMeWhenTournamentIsJoinalbe();
  void HandleRankSelected(TournamentRank chosen);
  // The rank with a ticket that the player may play, highest first; else the highest open rank.
  TournamentRank ShowHighestJoinableTournament();
  TournamentRank Rank() const { return rank; }
  bool IsJoining() const { return !joinFiber.IsTerminated(); }
  // "53:04:03": the hours in all, as the map's lives show them.
  static std::string CountdownText(double secondsLeft);

  Ref<ui::UILabel> rankName;
  Ref<ui::UISprite> rankIcon;
  Ref<ui::UILabel> timerCountdown1;
  Ref<ui::UILabel> timerCountdown2;
  Ref<ui::UISprite> rankCostIcon;
  Ref<TicketPanel> ticketPanel;
  Ref<SceneObject> ticketPanelAnchor;
  Ref<TournamentRankGrid> rankGridButtons;
  std::vector<std::shared_ptr<ui::UIFontStyle>> rankFontStyles;
  AnimationCurve ticketAnimationCurve;
  Ref<SceneObject> unjoinablePivot;
  Ref<SceneObject> unjoinableUserWillBeNotifiedPivot;
  Ref<SceneObject> joinablePivot;
  Ref<SceneObject> loadingPivot;
  Ref<SceneObject> loadingFailedPivot;
  Ref<SceneObject> tournamentRankRoot;
  float rankSwitchAnimationDuration = 1;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillDisappear() override;
  void ScreenSizeChanged() override;
  void OnDestroy() override;

 private:
  Routine Refresh();
  Routine PeriodDisplay();
  Routine JoinTournament();
  Routine FlyTicket();
  void ShowPivotOnce(const Ref<SceneObject>& pivot);

  TournamentRank rank = TournamentRank::Bronze;
  Ref<TournamentView> parentView;
  TournamentManager* tournamentManager = nullptr;
  TournamentCloudManager* tournamentCloudManager = nullptr;
  boot::Fiber refreshFiber{boot::FiberBucket::Update};
  boot::Fiber updateFiber{boot::FiberBucket::Update};
  boot::Fiber joinFiber{boot::FiberBucket::Update};
};

}  // namespace tobrin::events
