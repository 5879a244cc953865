/*
 * Runs the goal banner as a single fiber from slide-in to closing. ViewLoad prepares the text and
 * the goal widget, ViewWillAppear hides the banner, and ViewDidAppear starts the fiber. A tap
 * merely sets didDismiss, which the closing loop checks each frame.
 */
#include "level/hud/objective_slide_in_view.h"

#include "base/type_builder.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "engine/assets/template.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "level/hud/goal_texts.h"
#include "level/hud/goal_widgets.h"
#include "level/session/level_flow_parameters.h"
#include "level/session/level_session.h"
#include "platform/database/database.h"
#include "platform/sound/sound_database.h"
#include "puzzle/databases/goals_database.h"
#include "puzzle/level/level.h"
#include "ui/elements/ui_element.h"
#include "ui/text/ui_label.h"
#include "views/animation/view_animators.h"

namespace tobrin::level {

void ObjectiveSlideInView::Describe(TypeBuilder<ObjectiveSlideInView>& type) {
  using T = ObjectiveSlideInView;
  type.Base<views::UIView>()
      .FullName("TobrinNomwick.ObjectiveSlideInView")
      .Field("slideIn", &T::slideIn)
      .Field("goalPivot", &T::goalPivot)
      .Field("label", &T::label)
      .Handler("DismissClicked", &T::DismissClicked);
}

void ObjectiveSlideInView::ViewLoad(const views::ViewParameters& parameters) {
  platform::Database::Sounds().swooshObjectiveSlideBar.Play();
  // Reset here because the member defaults apply just once, while a view may be loaded again.
  autoDismissTimout = 3;
  didDismiss = false;
  // Shown on its own, as the gallery shows it, the banner has no level to present.
  const auto data = parameters.GetOr<std::shared_ptr<LevelFlowParameters>>(0, nullptr);
  if (!data) return;
  const auto level = std::dynamic_pointer_cast<puzzle::Level>(data->levelProxy.LevelAsset());
  // The cast gives null both for a missing asset and for one that is not a puzzle::Level, so
  // either ends here.
  if (!level) throw Error("Missing level asset reference from Proxy");
  label->SetText(GoalTargetText(ManagerRepository::Get<LevelSession>()));
  const auto& goals = platform::Database::Get<puzzle::GoalsDatabase>();
  const std::shared_ptr<Template>& own = goals.GetGoalPrefabForGoalType(level->goalType);
  // A repeated load replaces the earlier widget instead of stacking a second one on the pivot.
  if (goal) goal->Destroy();
  goal = (own ? own : goals.generalGoalPrefab)->Instantiate(Ref<SceneObject>(&goalPivot->Owner()));
  goal->SetLocalPosition(Vec3(0));
  goal->SetLayerRecursively(Owner().Layer());
  goal->GetComponent<LevelGoalBase>()->InitAsObjective();
}

// Keeps the banner from showing at its final place before AnimateOnScreen slides it in.
void ObjectiveSlideInView::ViewWillAppear() { slideIn->Owner().SetActive(false); }

void ObjectiveSlideInView::ViewDidAppear() { animFiber.Start(AnimateOnScreen()); }

Routine ObjectiveSlideInView::AnimateOnScreen() {
  slideIn->Owner().SetActive(true);
  co_yield slideIn->AnimateIn();
  if (goal) goal->GetComponent<LevelGoalBase>()->PlayObjectiveAnimation();
  co_yield WaitForUserInputAndAnimateOffScreen();
}

Routine ObjectiveSlideInView::WaitForUserInputAndAnimateOffScreen() {
  // The countdown begins after the slide-in, so those seconds are not used up by it. A tap during
  // the slide is remembered and ends the loop at its first check.
  while (autoDismissTimout > 0 && !didDismiss) {
    autoDismissTimout -= Time::DeltaTime();
    co_yield kNextFrame;
  }
  platform::Database::Sounds().swooshObjectiveSlideBar.Play(.7f);
  Close(0);
}

}  // namespace tobrin::level
