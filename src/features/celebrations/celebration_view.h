#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/any.h"
#include "base/ref.h"
#include "engine/assets/template.h"
#include "engine/effects/particle_system.h"
#include "features/celebrations/celebration_manager.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "views/view/ui_view.h"

namespace tobrin::shop {
class CurrencyOverlay;
}

namespace tobrin::features {

// One item or picture of a celebration, from the templates "CelebrationPrefabs/<name>".
class CelebrationItem : public Component {
 public:
  static void Describe(TypeBuilder<CelebrationItem>& type);

  virtual void Init(const std::vector<Any>&) {}
  // The label shows "x 3"; an amount of 1 shows none.
  virtual void SetItemAmount(int newAmount);
  void SetAmount(int newAmount) {
    amount = newAmount;
    SetItemAmount(newAmount);
  }
  int Amount() const { return amount; }
  void SetCharacterActive();

  Ref<SceneObject> icon;
  Ref<SceneObject> character;
  Ref<SceneObject> animationPivot;
  Ref<UILabel> itemAmount;
  std::string RewardName;

 protected:
  void OnCreate() override;

 private:
  int amount = 0;
};

// The trophy of the tournament celebrations: the finishing place, and the medal of the player's rank.
class CelebrationTrophy final : public CelebrationItem {
 public:
  static void Describe(TypeBuilder<CelebrationTrophy>& type);
  void Init(const std::vector<Any>& parameters) override;
  // "#3"; the label never hides.
  void SetItemAmount(int newAmount) override;

  Ref<UISprite> rankIcon;
};

// A song's record sleeve, with its band and its title.
class CelebrationSongItem final : public CelebrationItem {
 public:
  static void Describe(TypeBuilder<CelebrationSongItem>& type);
  void UpdateUI(const std::string& band, const std::string& song);

  Ref<UILabel> bandName;
  Ref<UILabel> songName;
};

// The popup of one celebration: its title, its description and the items, which leave with the panel once the player
// confirms. Opened with the manager's collection, the kind and the kind's own parameters; closes with 1.
class CelebrationView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<CelebrationView>& type);

  void OkClicked();

  RewardType Kind() const { return rewardType; }
  const std::vector<Ref<CelebrationItem>>& RewardItems() const { return rewardItems; }

  Ref<SceneObject> panel;
  Ref<UILabel> title;
  Ref<UILabel> description;
  Ref<SceneObject> okButton;
  Ref<ParticleSystem> particles;
  Ref<ParticleSystem> starParticles;
  Ref<ParticleSystem> starStream;
  Ref<SceneObject> objPivot;
  Ref<SceneObject> characterPivot;
  std::shared_ptr<Template> coinAnimationTemplate;
  std::vector<Ref<SceneObject>> unlockBoostersElements;

 private:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillAppear() override;
  void ViewDidDisappear() override;
  void ScreenSizeChanged() override;

  void ObtainCurrencyOverlay();
  // Over the tournament's arena, whose way back, lives, time left, points and next player to overtake span an upright
  // screen's top, the coin bar stands below them.
  void StandClearOfTheArenaBar();
  void StandardItems(bool showCharacter);
  void PictureStep(const std::string& name);
  void TrophyStep();
  void UnlimitedLivesStep();
  void CoinStep();
  void QueueItemFlights();
  void PrepareItems(bool makeFirstItemVisible, bool showCharacter);
  Ref<CelebrationItem> CreateRewardObject(const std::shared_ptr<Template>& prefab, int itemCount, bool showCharacter,
                                          float depth, int index, int amount, const std::string& identifier);
  Ref<SceneObject> PrepareBackgroundItem(const std::string& name, bool show, bool slideWithPanel);
  Ref<SceneObject> PrepareItemAtZ(const std::string& name, float depth, bool show, bool slideWithPanel);
  Ref<shop::CurrencyOverlay> Overlay() const;
  int StillToCome(const std::string& identifier) const;
  int CoinsToCome() const;

  Routine OkRoutine();
  Routine SlidePanel();
  Routine AnimateReward(Ref<CelebrationItem> item, float delayFactor);
  Routine FlyUnlimitedLives(Ref<CelebrationItem> lives);
  Routine AnimateCoins(int coins);
  Routine ShrinkItems(float seconds);

  Ref<SceneObject> rewardTargetPos;
  Ref<SceneObject> targetPos;
  Ref<views::UIView> currencyOverlay;
  std::vector<Routine> rewardSequence;
  std::shared_ptr<RewardCollection> rewards;
  std::vector<Ref<CelebrationItem>> rewardItems;
  RewardType rewardType = RewardType::QuestReward;
  std::vector<Any> otherParameters;
  bool clearOfTheArenaBar = false;
  bool willGiveCoins = false;
  bool willGiveUnlimitedLives = false;
  bool confirmed = false;
};

}  // namespace tobrin::features
