#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/template.h"
#include "events/leaderboards/level_score_strip.h"
#include "events/tournament/tournament_cloud_manager.h"

namespace tobrin::ui {
class UIFontStyle;
class UISprite;
}  // namespace tobrin::ui

namespace tobrin::events {

// One competitor of a tournament level's strip: rank and first name, the points, the portrait, and the marks of
// first place and of the player's own entry.
class TournamentLevelScoreItem final : public LevelScoreEntry {
 public:
  static void Describe(TypeBuilder<TournamentLevelScoreItem>& type);

  void Initialize(const TournamentScore& entry, int rank);
  void UpdateStats(int rank);
  void AppearInPanel();
  bool IsMine() const;

  Ref<SceneObject> numberOneRoot;
  Ref<SceneObject> meRoot;
  Ref<ui::UISprite> frame;
  std::vector<std::shared_ptr<ui::UIFontStyle>> nameFontStyles;

  TournamentScore score;

 protected:
  void OnCreate() override;
  bool HasPortrait() const override;

 private:
  std::shared_ptr<const accounts::IAccount> cloudClient;
};

// Everyone's best on one level of the joined tournament, left to right, best first. Outside a running tournament it
// shows nothing and asks nothing.
class TournamentLevelScoreList final : public LevelScoreStrip {
 public:
  static void Describe(TypeBuilder<TournamentLevelScoreList>& type);

  void Initialize(int levelId) override;
  // No list shows the connection error; entries without points are left out but keep their places.
  void UpdateScores(const TournamentCloudManager::ScoreList* scores);

  std::shared_ptr<Template> elementPrefab;

 protected:
  void OnFirstFrame() override;

 private:
  Routine Refresh();
};

}  // namespace tobrin::events
