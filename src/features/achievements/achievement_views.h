#pragma once

#include <memory>
#include <optional>

#include "base/event.h"
#include "base/routine.h"
#include "boot/fibers/fiber.h"
#include "engine/assets/template.h"
#include "engine/effects/particle_system.h"
#include "engine/scene/animation_curve.h"
#include "features/achievements/achievements_manager.h"
#include "level/screens/level_result_views.h"
#include "ui/scrolling/list_panels.h"
#include "ui/sprites/sprite_variants.h"
#include "ui/text/ui_label.h"
#include "views/view/ui_view.h"

namespace tobrin::shop {
class CurrencyOverlay;
}

namespace tobrin::features {

// One row of the achievements list: the mission, its progress, its reward and its claim.
class AchievementItem final : public Component {
 public:
  static void Describe(TypeBuilder<AchievementItem>& type);

  void AppearInPanel();
  void ClaimClicked();
  void ShowCheckMark();
  // Where the reward's flight starts.
  Vec3 SpawnPoint() const;

  Ref<UILabel> title, description, progress, reward;
  Ref<SceneObject> CheckMark, CoinBar, Coin, BronzeTicket, SilverTicket, GoldTicket, ClaimButton, StampEffect;
  Ref<UIFilledSprite> progressBar;
  AnimationCurve stampCurve;
  Event<Ref<AchievementItem>> OnClaimClick;
  std::optional<MissionDefinition> mission;
  AchievementRewardType rewardType = AchievementRewardType::Coin;

 private:
  void OnCreate() override;
  void OnEnable() override;
  Routine Stamp();
  static Routine PlayReceivedSound();
};

// Every mission, claimable ones first, then those in progress by their share, then the claimed ones.
class AchievementsView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<AchievementsView>& type);

  // The order of the table, as the player sees it.
  static std::vector<const MissionDefinition*> DisplayOrder(const AchievementsManager& manager,
                                                            const MissionDatabase& missions);
  void ButtonCloseClicked() { Close(0); }
  // The claim of a row: the mission and its reward in one step, then the flight and the check mark.
  static Routine Claim(Ref<AchievementsView> self, Ref<AchievementItem> row);

  std::shared_ptr<Template> rowTemplate;
  Ref<ui::UIListPanelBase> itemList;
  std::shared_ptr<Template> coinAnimationPrefab;

 protected:
  void ViewWillAppear() override;
  void ViewWillDisappear() override;
  void ViewDidDisappear() override;

 private:
  void OnUpdate() override { animCoinsFiber.Step(); }
  void BuildTable();
  void HandleClaim(Ref<AchievementItem> row);
  Routine Flight(int count, AchievementRewardType type, Vec3 spawn);

  Fiber animCoinsFiber{FiberBucket::Manual};
  Ref<shop::CurrencyOverlay> currencyOverlay;
};

// The short notice of a mission completed in play. It takes no touches and goes by itself.
class AchievementsNotificationView final : public views::UIView, public level::IPassingNotice {
 public:
  static void Describe(TypeBuilder<AchievementsNotificationView>& type);

  SceneObject& NoticeObject() override { return Owner(); }

  Ref<UILabel> title, subtitle;
  Ref<ParticleSystem> particles;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewUnload() override { animFiber.Terminate(); }
  void ScreenSizeChanged() override;

 private:
  void OnUpdate() override { animFiber.Step(); }
  Routine Timeline();
  Routine CycleColour(float seconds);

  Fiber animFiber{FiberBucket::Manual};
};

}  // namespace tobrin::features
