#pragma once

#include "base/routine.h"
#include "boot/fibers/fiber.h"
#include "map/popups/map_popup_manager.h"
#include "ui/text/ui_label.h"
#include "views/view/ui_view.h"

namespace tobrin::progression {
class IMainProgression;
}

namespace tobrin::features {

// The events hub of the map's events button: the ticket tournament and the daily quests side by side, each with its
// status line and the button that leads in, or a locked one.
class EventsView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<EventsView>& type);

  void TournamentButtonClicked();
  void DailyQuestButtonClicked();
  void Dismiss() { Close(0); }

  // "Ends in: 2:05:10" while a joined tournament runs, "Claim Reward!" once its result is ready, "Unlocks at level 15"
  // until the bronze rank is open.
  static std::string TournamentStatusText();
  // "Cooldown: 13:59:30" once today's quest is done, "Ends in: ..." before; "Unlocks at level 11" until then.
  static std::string DailyQuestStatusText();
  // What the open buttons lead to: the tournament's "Play" while a joined one runs, "Claim" once it is over and
  // "Join" before; the quests' "Claim" for a chest that waits, "Open" once today's quest is done and "Play" before.
  static std::string_view TournamentButtonTitle();
  static std::string_view DailyQuestButtonTitle();

  Ref<UILabel> tournamentTimer;
  Ref<SceneObject> tournamentEnabledButton, tournamentDisabledButton;
  Ref<UILabel> dailyQuestTimer;
  Ref<SceneObject> dailyQuestEnabledButton, dailyQuestDisabledButton;

 protected:
  void ViewWillAppear() override { Refresh(); }

 private:
  void OnUpdate() override { Refresh(); }
  void Refresh();
};

// Offers the last-level popup after each win while the player stands at the end of what the game has.
class LastLevelCompletedManager final : public views::IMapPopup {
 public:
  static void Describe(TypeBuilder<LastLevelCompletedManager>& type);
  explicit LastLevelCompletedManager(progression::IMainProgression& mainProgression)
      : mainProgression(mainProgression) {}

  bool ShouldShowPopup() const;
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;
  static Routine ShowPopup();

 private:
  progression::IMainProgression& mainProgression;
};

// "You did it!": every level is won; more come soon, and the events go on meanwhile.
class LastLevelCompletedView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<LastLevelCompletedView>& type);

  void Dismiss() { Close(0); }
  void GoToEventsView();

 protected:
  void ViewDidAppear() override;
  void ViewWillDisappear() override { fiber.Terminate(); }

 private:
  void OnUpdate() override { fiber.Step(); }
  static Routine Celebrate();

  Fiber fiber{FiberBucket::Manual};
};

}  // namespace tobrin::features
