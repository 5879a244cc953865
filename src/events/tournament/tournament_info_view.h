#pragma once

#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "engine/assets/template.h"
#include "engine/scene/component.h"
#include "events/tournament/tournament_rank.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
class UILabel;
class UISprite;
class UIGridLayout;
class UIElement;
}  // namespace tobrin::ui

namespace tobrin::events {

class TournamentRankGrid;

// One prize of a row: its picture, and "x3" for more than one.
class TournamentReward final : public Component {
 public:
  enum class RewardType {
    TicketBronze = 0,
    TicketSilver = 1,
    TicketGold = 2,
    ExtraMoves = 3,
    ColorDestroyer = 4,
    PiecePainter = 5,
    RadiusDestroyer = 6,
    PowerPieces = 7,
  };
  static void Describe(TypeBuilder<TournamentReward>& type);

  static constexpr float kTicketTilt = 30;

  void Init(std::string_view rewardAsString, int rewardAmount);

  Ref<ui::UILabel> amount;
  Ref<ui::UISprite> icon;
};

// A row of the prize table: the places and what each of them wins, laid from the right.
class TournamentRewardItem final : public Component {
 public:
  static void Describe(TypeBuilder<TournamentRewardItem>& type);

  static constexpr std::string_view kRewardTemplate = "Tournament/TournamentReward";

  void Init(std::string_view positionText, const OrderedMap<std::string, int>& rewardList);
  const std::vector<Ref<SceneObject>>& CreatedRewardIcons() const { return createdRewardIcons; }

  Ref<ui::UILabel> positionNumber;
  Ref<ui::UIElement> rewardsContainer;
  float rewardMargin = -5;

 protected:
  void OnDestroy() override;

 private:
  std::vector<Ref<SceneObject>> createdRewardIcons;
};

// What each band of final places wins in a bronze, silver or gold tournament, with the rank grid to compare them.
// Shown with the rank; closes with 0.
class TournamentInfoView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<TournamentInfoView>& type);

  void DismissClicked() { Close(0); }
  void HandleRankSelected(TournamentRank chosen);
  void UpdateRewardList(TournamentRank chosen);
  std::vector<Ref<TournamentRewardItem>> Rows() const;
  TournamentRank Rank() const { return rank; }

  std::shared_ptr<Template> rewardElement;
  Ref<ui::UILabel> title;
  Ref<ui::UILabel> numberOfParticipants;
  Ref<ui::UIGridLayout> grid;
  Ref<TournamentRankGrid> rankGridButtons;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ScreenSizeChanged() override;

 private:
  void PopulateRewardList();
  void SetTitle(TournamentRank shown);

  TournamentRank rank = TournamentRank::Bronze;
};

}  // namespace tobrin::events
