/*
 * Adds this folder's types in one call, UIView ahead of FeedbackKeyboardView, which names it as
 * its base.
 */
#include "views/view/types.h"

#include "base/type_builder.h"
#include "views/view/feedback_keyboard_view.h"
#include "views/view/popup_fit.h"
#include "views/view/ui_view.h"
#include "views/view/view_animator.h"

namespace tobrin::views {

void RegisterViewBaseTypes(TypeRegistry& types) {
  types.Add<UIView, BackfillStyle, PopupFit, UIViewAnimator, UIViewLayerAnimation, FeedbackKeyboardView>();
}

}  // namespace tobrin::views
