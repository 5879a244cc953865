#pragma once

#include <memory>
#include <string>
#include <vector>

#include "events/leaderboards/leaderboard_item_base.h"
#include "events/leaderboards/tournament_leaderboard_view_base.h"
#include "events/tournament/tournament_cloud_manager.h"

namespace tobrin::ui {
class UIFontStyle;
}

namespace tobrin::events {

// A row of the ticket tournament's overall standings.
class TournamentLeaderboardItem final : public LeaderboardItemBase {
 public:
  static void Describe(TypeBuilder<TournamentLeaderboardItem>& type);

  void Init(int position, std::shared_ptr<const TournamentScore> scoreInfo);
  // The first three places are written in gold, silver and bronze.
  void SetPosition(int position, bool isMe);
  void AppearInPanel();

  // "Tournament" followed by "Gold", "Silver", "Bronze" or nothing.
  std::vector<std::shared_ptr<ui::UIFontStyle>> rankFontStyles;
  std::shared_ptr<const TournamentScore> scoreInfo;
  bool isMe = false;
};

// The standings of the joined tournament, from the tournament screen. Always closes with 0.
class TournamentLeaderboardView final : public TournamentLeaderboardViewBase {
 public:
  static void Describe(TypeBuilder<TournamentLeaderboardView>& type);

  std::string GetTimeRemainingAsString() const override;
  void UpdateTable() override;

  Ref<ui::UILabel> subtitle;
  Ref<TournamentLeaderboardItem> myItem;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillAppear() override;
};

}  // namespace tobrin::events
