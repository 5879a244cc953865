#include "features/celebrations/celebration_view.h"

#include "boot/fibers/fiber_ctrl.h"

namespace tobrin::features {

void CelebrationView::Describe(TypeBuilder<CelebrationView>& type) {
  using T = CelebrationView;
  type.Base<views::UIView>()
      .Field("title", &T::title, MayBeEmpty())
      .Field("description", &T::description, MayBeEmpty())
      .Field("unlockBoostersElements", &T::unlockBoostersElements, MayBeEmpty())
      .Handler("OkClicked", &T::OkClicked);
}

void CelebrationView::ViewLoad(const views::ViewParameters& parameters) {
  rewards = parameters.GetOr<std::shared_ptr<RewardCollection>>(0, std::make_shared<RewardCollection>());
  rewardType = parameters.GetOr<RewardType>(1, RewardType::QuestReward);
  otherParameters.assign(parameters.values.begin() + std::min<size_t>(parameters.values.size(), 2),
                         parameters.values.end());
  if (title) title->SetText(CelebrationManager::GetTitleFromRewardType(rewardType));
  if (description) description->SetText(CelebrationManager::GetDescriptionFromRewardType(rewardType, ""));
  for (const Ref<SceneObject>& element : unlockBoostersElements) {
    if (element) element->SetActive(rewardType == RewardType::BoosterUnlock);
  }
}

void CelebrationView::OkClicked() {
  if (confirmed) return;
  confirmed = true;
  FiberCtrl::Pool().Run(OkRoutine());
}

Routine CelebrationView::OkRoutine() {
  co_yield Fiber::Wait{0.25f};
  Close(1);
}

}  // namespace tobrin::features
