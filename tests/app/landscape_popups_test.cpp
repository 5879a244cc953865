#include <gtest/gtest.h>

#include "app/types.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/scene/scene_object.h"
#include "ui/elements/touch_margin.h"
#include "ui/elements/ui_element.h"
#include "views/dialogs/stock_views.h"
#include "views/manager/landscape_placement.h"
#include "views/manager/view_pool.h"
#include "views/view/popup_fit.h"
#include "views/view/ui_view.h"

namespace tobrin::app {
namespace {

// The popups that stand too tall for a landscape screen at their upright size: lists that give up rows there, and
// popups whose parts move beside the panel, or whose panel is wide and low there.
constexpr const char* kTallPopups[] = {
    "Views/AchievementsView",
    "Views/ConversationView",
    "Views/DeveloperView",
    "Views/SettingsView",
    "Views/InboxView",
    "CrossPromotion/QuorvelHub/Prefabs/QuorvelHubView",
    "Views/FacebookSelectFriendsAndRequestView",
    "Views/StarTournamentLeaderboardView",
    "Views/LevelDashLeaderboardView",
    "Views/TournamentLeaderboardView",
    "Views/LevelRushRewardView",
    "Views/OneLifeChallengeRewardView",
    "Views/TreasureHuntRewardView",
    "Views/PiggyBankCollectorView",
    "Views/LevelStartView",
    "Views/DailyQuestView",
    "Views/NoMoreLivesView",
    "Views/ShopView",
    "Views/SurveyQuestionnaireView",
};

// On a phone turned on its side such a popup reads at least nine tenths as large as it does upright.
TEST(LandscapePopups, ReadNearlyAsLargeAsUpright) {
  RegisterGameTypes(TypeRegistry::Global());
  const Vec2 upright(640, 1136), landscape(1136, 640);
  for (const char* name : kTallPopups) {
    SCOPED_TRACE(name);
    const Ref<SceneObject> object = Resources::Require<Template>(name)->Instantiate();
    const Ref<views::UIView> view = object->GetComponent<views::UIView>();
    ASSERT_TRUE(view);
    const float uprightScale = upright.x / view->CalculateViewSizeForScreen(upright).x;
    views::PlaceForOrientation(*object, true);
    if (const Ref<views::PopupFit> fit = object->GetComponent<views::PopupFit>()) fit->Fit(true);
    EXPECT_GE(landscape.y / view->CalculateViewSizeForScreen(landscape).y, .9f * uprightScale);
    object->DestroyImmediate();
  }
}

// The close button of every popup in the shared frame takes a touch of the finger's size where a landscape screen shows
// the popup smaller, its cross drawn as large as upright. The views are made without running their hooks, which would
// look for the game's managers.
TEST(LandscapePopups, TheirCloseButtonsKeepTheTouchSize) {
  RegisterGameTypes(TypeRegistry::Global());
  const Vec2 landscape(1136, 640);
  const views::ViewCatalog catalog;
  int dialogs = 0;
  for (const auto& [name, path] : catalog.Paths()) {
    const Ref<SceneObject> object = Resources::Require<Template>(path)->InstantiateInactive();
    const Ref<views::UIView> view = object->GetComponent<views::UIView>();
    const Ref<views::Dialog> dialog = object->GetComponent<views::Dialog>();
    if (view && dialog && dialog->button && dialog->button->Owner().IsActiveSelf()) {
      SCOPED_TRACE(name);
      ++dialogs;
      views::PlaceForOrientation(*object, true);
      if (const Ref<views::PopupFit> fit = object->GetComponent<views::PopupFit>()) fit->Fit(true);
      const float pixelsPerUnit = landscape.y / view->CalculateViewSizeForScreen(landscape).y;
      const SceneObject& close = dialog->button->Owner();
      const Ref<ui::TouchMargin> margin = close.GetComponent<ui::TouchMargin>();
      const Vec2 touch = (ui::GetElementSize(close) + 2.f * (margin ? margin->margin : Vec2(0))) *
                         Vec2(close.LossyScale() / object->LossyScale());
      EXPECT_GE(std::min(touch.x, touch.y) * pixelsPerUnit, 88);
    }
    object->DestroyImmediate();
  }
  EXPECT_GT(dialogs, 50);
}

}  // namespace
}  // namespace tobrin::app
