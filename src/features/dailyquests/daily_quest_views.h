#pragma once

#include <vector>

#include "base/routine.h"
#include "boot/fibers/fiber.h"
#include "ui/text/ui_label.h"
#include "views/view/ui_view.h"

namespace tobrin::features {

// "Quest completed!": the map shows it after a won quest. It records the quest as it comes up, so that leaving the
// game on it still leaves the reward to claim on the quest screen.
class DailyQuestResultView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<DailyQuestResultView>& type);

  void DismissClicked();

  Ref<UILabel> completed;
  std::vector<Ref<SceneObject>> hideUntilAnimated;

 protected:
  void ViewWillAppear() override;
  void ViewDidAppear() override;
  void ViewWillDisappear() override { animFiber.Terminate(); }

 private:
  void OnUpdate() override { animFiber.Step(); }
  Routine Animate();
  Routine AnimateLabel();

  Fiber animFiber{FiberBucket::Manual};
};

// The welcome before the very first opening of the quest screen.
class DailyQuestWelcomeView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<DailyQuestWelcomeView>& type);
  void DismissClicked() { Close(0); }
};

// "You have missed 2 days!": the quests lost since the player last looked.
class DailyQuestInfoDaysView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<DailyQuestInfoDaysView>& type);
  void DismissClicked() { Close(0); }

  Ref<UILabel> daysNumber, daysText;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
};

}  // namespace tobrin::features
