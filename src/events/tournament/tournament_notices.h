#pragma once

#include <memory>
#include <vector>

#include "boot/fibers/fiber.h"
#include "events/tournament/tournament_rank.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
class UILabel;
class UISprite;
class UIFontStyle;
}  // namespace tobrin::ui

// The ticket tournament's small popups: the score that still has to reach the tournament, the end of the tournament
// with its claim, the notice that all six levels are played, and the level at which a rank opens.
namespace tobrin::events {

// Gives the label the style named `wanted` of those listed, when there is one.
void ApplyRankStyle(ui::UILabel& label, const std::vector<std::shared_ptr<ui::UIFontStyle>>& styles,
                    std::string_view wanted, bool byContains = false);

// Sends the won score whose submit failed after its level. 1 once nothing is left to send, 0 when dismissed.
class TournamentSubmitScoreView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<TournamentSubmitScoreView>& type);

  void EnablePivot(const Ref<SceneObject>& pivot);
  void RetryClicked();
  void DismissClicked() { Close(0); }

  Ref<SceneObject> retryPivot;
  Ref<SceneObject> waitPivot;
  Ref<ui::UILabel> rankName;
  Ref<ui::UISprite> rankIcon;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillDisappear() override { updateFiber.Terminate(); }
  void OnDestroy() override { updateFiber.Terminate(); }

 private:
  Routine Submit();

  boot::Fiber updateFiber{boot::FiberBucket::Update};
};

// The joined tournament has ended: waits for the final standings and offers the claim. 1 to claim (or to carry on
// when the tournament turns out not to have ended), 0 to leave for the map.
class TournamentEndedView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<TournamentEndedView>& type);

  void EnablePivot(const Ref<SceneObject>& pivot);
  void ClaimnButtonClicked() { Close(1); }
  void CloseButtonClicked() { Close(0); }
  void RetryClicked();

  Ref<ui::UILabel> rankName;
  Ref<ui::UISprite> rankIcon;
  Ref<SceneObject> claimPivot;
  Ref<SceneObject> loadingPivot;
  Ref<SceneObject> loadingFailedPivot;
  std::vector<std::shared_ptr<ui::UIFontStyle>> rankFontStyles;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillAppear() override;
  void ViewWillDisappear() override { updateFiber.Terminate(); }
  void OnDestroy() override { updateFiber.Terminate(); }

 private:
  Routine Result();

  TournamentRank rank = TournamentRank::Bronze;
  boot::Fiber updateFiber{boot::FiberBucket::Update};
};

// Every level has a score: replays can still better the place.
class TournamentCompletedView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<TournamentCompletedView>& type);

  void DismissClicked() { Close(0); }

  Ref<ui::UILabel> title;
  Ref<ui::UILabel> description;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
};

// The main level at which a rank, or the tournament itself, opens.
class TournamentLockedView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<TournamentLockedView>& type);

  void DismissClicked() { Close(0); }

  Ref<ui::UILabel> rankName;
  Ref<ui::UILabel> description;
  Ref<ui::UISprite> rankIcon;
  std::vector<std::shared_ptr<ui::UIFontStyle>> rankFontStyles;
  TournamentRank rankToUnlockNext = TournamentRank::Bronze;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillAppear() override;
};

}  // namespace tobrin::events
