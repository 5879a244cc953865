/*
 * Ties both animation classes to their engine base types and gives the layer animation routines
 * that end at once, so a subclass overrides only the direction it animates.
 */
#include "views/view/view_animator.h"

#include "base/type_builder.h"

namespace tobrin::views {

void UIViewAnimator::Describe(TypeBuilder<UIViewAnimator>& type) { type.Base<Component>(); }

void UIViewLayerAnimation::Describe(TypeBuilder<UIViewLayerAnimation>& type) { type.Base<Asset>(); }

Routine UIViewLayerAnimation::AnimateIn(Ref<UIView>) { co_return; }

Routine UIViewLayerAnimation::AnimateOut(Ref<UIView>) { co_return; }

}  // namespace tobrin::views
