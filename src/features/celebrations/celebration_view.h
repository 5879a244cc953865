#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/any.h"
#include "base/ref.h"
#include "features/celebrations/celebration_manager.h"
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

// The popup of one celebration: its title, its description and the items, which leave with the panel once the player
// confirms. Opened with the manager's collection, the kind and the kind's own parameters; closes with 1.
class CelebrationView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<CelebrationView>& type);

  void OkClicked();

  RewardType Kind() const { return rewardType; }
  const std::vector<Any>& OtherParameters() const { return otherParameters; }
  const std::vector<Ref<CelebrationItem>>& RewardItems() const { return rewardItems; }

  Ref<SceneObject> panel;
  Ref<UILabel> title;
  Ref<UILabel> description;
  Ref<SceneObject> okButton;
  Ref<SceneObject> objPivot;
  Ref<SceneObject> characterPivot;
  std::vector<Ref<SceneObject>> unlockBoostersElements;

 private:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillAppear() override;

  void StandardItems(bool showCharacter);
  void PrepareItems(bool makeFirstItemVisible, bool showCharacter);
  Ref<CelebrationItem> CreateRewardObject(const std::string& name, int itemCount, bool showCharacter, float depth,
                                          int index, int amount, const std::string& identifier);
  Ref<SceneObject> PrepareBackgroundItem(const std::string& name, bool show, bool slideWithPanel);
  void UnlimitedLivesStep();
  void CoinStep();
  Routine FlyUnlimitedLives(Ref<SceneObject> lives);
  Routine FlyCoins(Ref<SceneObject> stack, int coins);
  Routine FlyItems(float seconds);
  Ref<shop::CurrencyOverlay> Overlay() const;
  Routine OkRoutine();
  Routine SlidePanel();
  Routine ShrinkItems(float seconds);

  std::shared_ptr<RewardCollection> rewards;
  RewardType rewardType = RewardType::QuestReward;
  std::vector<Any> otherParameters;
  std::vector<Ref<CelebrationItem>> rewardItems;
  std::vector<Routine> rewardSequence;
  bool confirmed = false;
};

}  // namespace tobrin::features
