/*
 * Hands one registry to each folder's function in turn, then adds LandscapePlacement itself. The
 * UI types go in before either BeginModule call here, the analytics types between the two, and the
 * rest after the second.
 */
#include "views/types.h"

#include "ui/types.h"
#include "views/analytics/types.h"
#include "views/animation/types.h"
#include "views/dialogs/types.h"
#include "views/instantiator/types.h"
#include "views/manager/landscape_placement.h"
#include "views/rigs/types.h"
#include "views/view/types.h"

namespace tobrin::views {

void RegisterViewsTypes(TypeRegistry& types) {
  RegisterUiTypes(types);
  types.BeginModule("com.quorvelgames.views");
  RegisterViewAnalyticsTypes(types);
  types.BeginModule("Framework.Views");
  RegisterViewBaseTypes(types);
  RegisterRigTypes(types);
  RegisterAnimationTypes(types);
  RegisterInstantiatorTypes(types);
  RegisterDialogTypes(types);
  types.Add<LandscapePlacement>();
}

}  // namespace tobrin::views
