/*
 * Adds the types of the in-level widgets to the registry that the caller passes in, and keeps no
 * state of its own.
 */
#include "level/hud/types.h"

#include "level/hud/chain_length_indicator.h"
#include "level/hud/collect_boxes.h"
#include "level/hud/collected_objective.h"
#include "level/hud/goal_widgets.h"
#include "level/hud/objective_slide_in_view.h"
#include "level/hud/score_bar.h"

namespace tobrin::level {

void RegisterHudTypes(TypeRegistry& types) {
  types.Add<LengthIndicatorAnimationConfig, LengthIndicatorElement, BusyBeeLengthIndicatorElement,
            ChainLengthIndicatorComponent, ScoreBarOrientation, LevelGoalBase, GoalReachScore, GoalRemoveItem, ScoreBar,
            PointsWidget, StarsWidget, ObjectiveSlideInView>();
  // The first type of this batch is puzzle's, named with its namespace; the others are named from
  // within this one.
  types.Add<puzzle::CollectedObjectiveAnimationType, CollectedObjectiveAsset, CollectedObjectiveAnimationAssets,
            CollectedObjectiveAnimationToScoreBar, CollectedObjectiveController, CollectBox, CollectBoxFrozen,
            CollectBoxRow, GoalCollectLarva>();
}

}  // namespace tobrin::level
