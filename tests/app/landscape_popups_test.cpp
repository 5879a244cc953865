#include <gtest/gtest.h>

#include "app/types.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/scene/scene_object.h"
#include "views/manager/landscape_placement.h"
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

}  // namespace
}  // namespace tobrin::app
