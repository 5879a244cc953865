#pragma once

#include "engine/scene/scene_object.h"
#include "support/review/review_manager.h"
#include "views/view/ui_view.h"

namespace tobrin::support {

// How much the player likes the game: five stars, fewer, or not now, and whether to be asked again.
class AskForReviewView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<AskForReviewView>& type);

  struct Result {
    ReviewManagerBase::AskForReviewViewResult askForReviewViewResult = ReviewManagerBase::AskForReviewViewResult::EXIT;
    bool dontAskAgain = false;
  };

  void CheckBoxClicked();
  void FiveStarsClicked() { Answer(ReviewManagerBase::AskForReviewViewResult::FIVE_STARS); }
  void FourOrLessClicked() { Answer(ReviewManagerBase::AskForReviewViewResult::FOUR_OR_LESS); }
  void DismissClicked() { Answer(ReviewManagerBase::AskForReviewViewResult::EXIT); }

  Ref<SceneObject> checkBoxOn;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;

 private:
  void Answer(ReviewManagerBase::AskForReviewViewResult result);
};

}  // namespace tobrin::support
