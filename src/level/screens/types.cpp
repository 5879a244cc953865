/*
 * Hands the level's views and the legal-page component to the type registry in two batches; the
 * includes supply the complete class definitions that the template arguments name.
 */
#include "level/screens/types.h"

#include "base/type_builder.h"
#include "level/screens/aftermath_view.h"
#include "level/screens/level_result_views.h"
#include "level/screens/level_score_list_base.h"
#include "level/screens/level_start_view.h"
#include "level/screens/settings_view.h"
#include "level/screens/vip_info_view.h"

namespace tobrin::level {

void RegisterScreenTypes(TypeRegistry& types) {
  types.Add<LevelStartViewBase, LevelStartView, LevelResultView, LevelFailedView, AfterMathView>();
  types.Add<SettingsView, VIPInfoView, VashtorURL, LevelScoreListBase>();
}

}  // namespace tobrin::level
