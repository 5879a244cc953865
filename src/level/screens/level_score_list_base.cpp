/*
 * Builds the score strip for a level type by taking the first template tagged with that type and
 * fitting the copy to a pivot in layer, position, scale and size.
 */
#include "level/screens/level_score_list_base.h"

#include <algorithm>

#include "boot/managers/manager_repository.h"
#include "ui/elements/ui_element.h"

namespace tobrin::level {

void LevelScoreListBase::Describe(TypeBuilder<LevelScoreListBase>& type) {
  type.Base<Component>().Field("leaderboardTypeTags", &LevelScoreListBase::leaderboardTypeTags);
}

void LevelScoreListBase::OnCreate() {
  // Without an account manager cloudClient stays null, so a derived strip has to test it before
  // use.
  if (ManagerRepository::Has<accounts::IAccount>()) cloudClient = ManagerRepository::GetShared<accounts::IAccount>();
}

Ref<LevelScoreListBase> LevelScoreListBase::ShowUnder(const std::vector<std::shared_ptr<Template>>& templates,
                                                      LevelType type, const Ref<SceneObject>& pivot) {
  if (!pivot) return nullptr;
  for (const auto& candidate : templates) {
    const auto list = candidate ? candidate->GetComponent<LevelScoreListBase>() : nullptr;
    // A null template, or one without a strip component, is passed over and the search goes on. A
    // strip with an empty tag list matches no type.
    if (!list || std::ranges::find(list->leaderboardTypeTags, type) == list->leaderboardTypeTags.end()) continue;
    const Ref<LevelScoreListBase> made = candidate->Instantiate<LevelScoreListBase>(pivot);
    made->Owner().SetLayerRecursively(pivot->Layer());
    made->Owner().SetLocalPosition({0, 0, 0});
    made->Owner().SetLocalScale({1, 1, 1});
    const auto pivotElement = pivot->GetComponent<ui::UIElement>();
    const auto element = made->Owner().GetComponent<ui::UIElement>();
    // It takes the pivot's size, and follows it when a turn of the screen gives the pivot another.
    if (pivotElement && element) {
      element->SetSize(pivotElement->Size());
      // Size and anchoring are set only when both objects carry a UIElement.
      element->autoSizing = ui::UIAutoSizing::AllCorners;
    }
    return made;
  }
  return nullptr;
}

}  // namespace tobrin::level
