/*
 * The answer buttons all end in Answer, which closes the view with a Result pairing the chosen
 * answer with the checkbox, whose state is held only in whether checkBoxOn is active.
 */
#include "support/review/ask_for_review_view.h"

namespace tobrin::support {

void AskForReviewView::Describe(TypeBuilder<AskForReviewView>& type) {
  using T = AskForReviewView;
  type.Base<views::UIView>()
      .FullName("AskForReviewView")
      .Field("checkBoxOn", &T::checkBoxOn)
      .Handler("CheckBoxClicked", &T::CheckBoxClicked)
      .Handler("FiveStarsClicked", &T::FiveStarsClicked)
      .Handler("FourOrLessClicked", &T::FourOrLessClicked)
      .Handler("DismissClicked", &T::DismissClicked);
}

void AskForReviewView::ViewLoad(const views::ViewParameters&) { checkBoxOn->SetActive(false); }

void AskForReviewView::CheckBoxClicked() { checkBoxOn->SetActive(!checkBoxOn->IsActiveSelf()); }

void AskForReviewView::Answer(ReviewManagerBase::AskForReviewViewResult result) {
  // A second tap during closing is dropped, so the first answer stands.
  if (IsClosing()) return;
  Close(Result{result, checkBoxOn->IsActiveSelf()});
}

}  // namespace tobrin::support
