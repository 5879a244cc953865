#pragma once

#include <memory>
#include <vector>

#include "base/any.h"
#include "base/ref.h"
#include "features/celebrations/celebration_manager.h"
#include "ui/text/ui_label.h"
#include "views/view/ui_view.h"

namespace tobrin::features {

// The popup of one celebration: its title, its description and, once the player confirms, it closes with 1. Opened
// with the manager's collection, the kind and the kind's own parameters.
class CelebrationView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<CelebrationView>& type);

  void OkClicked();

  RewardType Kind() const { return rewardType; }
  const std::vector<Any>& OtherParameters() const { return otherParameters; }

  Ref<UILabel> title;
  Ref<UILabel> description;
  std::vector<Ref<SceneObject>> unlockBoostersElements;

 private:
  void ViewLoad(const views::ViewParameters& parameters) override;
  Routine OkRoutine();

  std::shared_ptr<RewardCollection> rewards;
  RewardType rewardType = RewardType::QuestReward;
  std::vector<Any> otherParameters;
  bool confirmed = false;
};

}  // namespace tobrin::features
