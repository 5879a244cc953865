#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/types.h"
#include "base/type.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/render/camera.h"
#include "engine/render/clip_rect.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "fixtures/ui/ui_fixture.h"
#include "shop/overlay/currency_overlay.h"
#include "ui/elements/ui_element.h"
#include "ui/widgets/ui_widget.h"
#include "views/localization/localization_system.h"
#include "views/manager/landscape_placement.h"
#include "views/manager/ui_view_layer.h"
#include "views/manager/ui_view_manager.h"
#include "views/manager/view_pool.h"
#include "views/view/popup_fit.h"

namespace tobrin::app {
namespace {

using views::PopupFit;
using views::UIView;
using views::UIViewManager;

// The popups that show the coin bar over themselves, and those too tall to stand clear of it as authored.
constexpr const char* kPopupsUnderTheBar[] = {
    "AchievementsView",
    "CelebrationView",
    "LevelDashRewardView",
    "StarTournamentRewardView",
    "SurveyRewardView",
    "DailyQuestView",
    "ConversationView",
    "DeveloperView",
    "SettingsView",
    "InboxView",
    "StarTournamentLeaderboardView",
    "LevelDashLeaderboardView",
    "TournamentLeaderboardView",
    "LevelRushRewardView",
    "OneLifeChallengeRewardView",
    "PiggyBankCollectorView",
    "NoMoreLivesView",
    "LevelStartView",
};

// The members of a view that size it for a screen.
template <class T>
void CopyMember(const UIView& from, UIView& to, std::string_view name) {
  const Type& type = TypeOf<UIView>();
  const Member& member = *type.FindMember(name);
  type.Read(&from, member, [&](void* value) {
    type.Write(&to, member, [&](void* target) { *static_cast<T*>(target) = *static_cast<const T*>(value); });
  });
}

// A shipped view with its content and its sizing, but none of its behaviour, which would need the whole game.
Ref<UIView> StandIn(const std::string& path) {
  const Ref<SceneObject> object = Resources::Require<Template>(path)->Instantiate();
  const Ref<UIView> shipped = object->GetComponent<UIView>();
  const Ref<UIView> view = object->AddComponent<UIView>();
  for (const char* name : {"useFixedWidth", "fillToAspect"}) CopyMember<bool>(*shipped, *view, name);
  for (const char* name : {"maxAjustedWidth", "minAdjustedHeight"}) CopyMember<float>(*shipped, *view, name);
  shipped->DestroyComponentImmediate();
  view->BlockOtherViews = false;
  views::PlaceForOrientation(*object, Screen::Width() > Screen::Height());
  return view;
}

Rect OnScreen(const SceneObject& object, const Camera& camera) {
  const Ref<ui::UIElement> element = ui::GetElement(object);
  const Vec2 half = element->Size() / 2.f;
  Vec2 low(1e9f), high(-1e9f);
  for (const Vec2 corner : {half, Vec2(half.x, -half.y), -half, Vec2(-half.x, half.y)}) {
    const Vec2 point(camera.WorldToScreenPoint(object.TransformPoint(Vec3(corner, 0))));
    low = glm::min(low, point);
    high = glm::max(high, point);
  }
  return Rect::FromMinMax(low, high);
}

bool FollowsAnEdge(const SceneObject& object) {
  const Ref<ui::UIElement> element = ui::GetElement(object);
  return element && element->autoSizing != ui::UIAutoSizing::None;
}

// A see-through picture behind the content, such as the rays around a prize, may pass under the bar.
bool IsGlow(const SceneObject& object) {
  const Ref<ui::UIWidget> widget = object.GetComponent<ui::UIWidget>();
  return widget && widget->Alpha() <= .5f && object.ChildCount() == 0;
}

// What the popup shows on the screen: every active part with a size that keeps its place, save a backdrop over the
// whole view, a glow and what a list holds out of sight.
void AddShown(const SceneObject& object, const UIView& view, const Camera& camera, std::vector<Rect>& shown,
              std::vector<std::string>& names) {
  for (const std::shared_ptr<SceneObject>& child : object.Children()) {
    if (!child->IsActiveSelf() || FollowsAnEdge(*child) || IsGlow(*child)) continue;
    const Ref<ui::UIElement> element = ui::GetElement(*child);
    if (element && element->SizeIsValid()) {
      const Rect rect = OnScreen(*child, camera);
      const Rect whole = OnScreen(view.Owner(), camera);
      if (rect.width >= whole.width && rect.height >= whole.height) continue;
      shown.push_back(rect);
      names.push_back(child->name);
    }
    if (!child->GetComponent<ClipRect>()) AddShown(*child, view, camera, shown, names);
  }
}

struct CoinBarOverPopups : UiFixture {
  CoinBarOverPopups() {
    RegisterGameTypes(TypeRegistry::Global());
    views::LocalizationSystemBuilder::Build({});
    UIViewManager::CreateInstance([](std::string_view text) { return std::string(text); }, true, 20, 0.3f);
    Step();
  }

  UIViewManager& Manager() { return UIViewManager::Instance(); }

  Ref<UIView> Show(const std::string& name) {
    const Ref<UIView> view = StandIn(catalog.Paths().at(name));
    Manager().ShowViewInstance(view);
    for (int frame = 0; frame < 300 && (Manager().AnyViewsAnimating() || Manager().IsFading()); ++frame) Step();
    return view;
  }

  // The bar over the view, which shows it, on the screen.
  Rect Bar(UIView& view) {
    const Ref<shop::CurrencyOverlay> overlay = Manager().ObtainOverlay<shop::CurrencyOverlay>(Ref(&view));
    Step();
    return OnScreen(overlay->coinsButton->Owner(), *view.ViewCamera());
  }

  views::ViewCatalog catalog;
};

// The coin bar stays where the map shows it, and every popup that shows it stands clear of it, in either orientation,
// whether the map holds the bar below it or the popup alone does.
TEST_F(CoinBarOverPopups, NoPartOfAPopupStandsUnderTheBar) {
  for (const PixelSize screen : {PixelSize{640, 1136}, PixelSize{1136, 640}}) {
    Screen::SetWindowSize(screen);
    Step();
    for (const bool overTheMap : {true, false}) {
      std::optional<Rect> onTheMap;
      Ref<UIView> map;
      if (overTheMap) {
        map = Show("MapViewButtons");
        onTheMap = Bar(*map);
      }
      for (const char* name : kPopupsUnderTheBar) {
        SCOPED_TRACE(::testing::Message() << name << " on " << screen.width << "x" << screen.height
                                          << (overTheMap ? " over the map" : " alone"));
        const Ref<UIView> popup = Show(name);
        ASSERT_TRUE(popup->GetComponent<PopupFit>()) << "a popup fits itself to the screen";
        const Rect bar = Bar(*popup);
        if (onTheMap) {
          EXPECT_NEAR(bar.y, onTheMap->y, 1);
          EXPECT_NEAR(bar.height, onTheMap->height, 1);
        }
        std::vector<Rect> shown;
        std::vector<std::string> names;
        AddShown(popup->Owner(), *popup, *popup->ViewCamera(), shown, names);
        for (size_t index = 0; index < shown.size(); ++index) {
          EXPECT_FALSE(shown[index].Overlaps(bar) && shown[index].YMax() > bar.y + 0.5f)
              << names[index] << " stands under the coin bar";
        }
        Manager().ReleaseOverlay<shop::CurrencyOverlay>();
        Manager().CloseAll(map ? std::vector{map} : std::vector<Ref<UIView>>{});
        Step(60);
      }
      Manager().CloseAll();
      Step(60);
    }
  }
}

}  // namespace
}  // namespace tobrin::app
