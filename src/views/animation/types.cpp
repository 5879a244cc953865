/*
 * Puts the enums, animators and small effect components of the view animations into the type
 * registry in a single call.
 */
#include "views/animation/types.h"

#include "base/type_builder.h"
#include "views/animation/small_animations.h"
#include "views/animation/trail_mesh.h"
#include "views/animation/transition_animation.h"
#include "views/animation/view_animators.h"

namespace tobrin::views {

// The types are template arguments, so a type added to this list also needs its declaring header
// among the includes above.
void RegisterAnimationTypes(TypeRegistry& types) {
  types.Add<SlideMode, ViewAnimatorSlideIn, ViewAnimatorWobble, ViewAnimatorScaleIn, ViewAnimatorAlpha,
            ViewAnimationWobbleInOut, WobbleAnimationComponent, ViewLayerSlideInAnimation, ViewLayerScaleAnimation,
            ViewAnimatorDummy, ColorPulsator, UIColorPulsator, StepRotator, RotateScript, ScalePulsator,
            BounceAnimation, HoverAnimation, RandomPivot, DisableSceneObject, PageCurl, MovementAnimation,
            TransitionAnimation, ColourChanger::ImageTargetType, ColourChanger, AnimationAlphaHelper, DestroyParticles,
            DizzyStars, SimpleTrailMesh>();
}

}  // namespace tobrin::views
