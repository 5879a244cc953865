#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boot/fibers/fiber.h"
#include "engine/assets/template.h"
#include "events/tournament/tournament_cloud_manager.h"
#include "level/screens/level_score_list_base.h"

namespace tobrin::ui {
class UIFontStyle;
class UILabel;
class UIListPanel;
class UISprite;
class UITextureQuad;
}  // namespace tobrin::ui

namespace tobrin::social {
class IPortraitLoader;
}  // namespace tobrin::social

namespace tobrin::events {

// One competitor of a tournament level's strip: rank and first name, the points, the portrait, and the marks of
// first place and of the player's own entry.
class TournamentLevelScoreItem final : public Component {
 public:
  static void Describe(TypeBuilder<TournamentLevelScoreItem>& type);

  void Initialize(const TournamentScore& entry, int rank);
  void UpdateStats(int rank);
  void AppearInPanel();
  void UpdateSpinner();
  bool IsMine() const;

  Ref<ui::UILabel> scoreLabel;
  Ref<ui::UILabel> nameLabel;
  Ref<ui::UILabel> rankLabel;
  Ref<ui::UITextureQuad> portraitQuad;
  Ref<SceneObject> loadingPivot;
  Ref<SceneObject> numberOneRoot;
  Ref<SceneObject> meRoot;
  Ref<ui::UISprite> frame;
  std::vector<std::shared_ptr<ui::UIFontStyle>> nameFontStyles;

  TournamentScore score;
  bool portraitLoaded = false;
  bool isPortraitLoading = false;

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  Routine LoadPortrait(social::IPortraitLoader* loader, std::string facebookId);

  std::optional<Fiber> fiber;
  std::shared_ptr<const accounts::IAccount> cloudClient;
};

// Everyone's best on one level of the joined tournament, left to right, best first. Outside a running tournament it
// shows nothing and asks nothing.
class TournamentLevelScoreList final : public level::LevelScoreListBase {
 public:
  static void Describe(TypeBuilder<TournamentLevelScoreList>& type);

  void Initialize(int levelId) override;
  void StopFibers() override;
  // No list shows the connection error; entries without points are left out but keep their places.
  void UpdateScores(const TournamentCloudManager::ScoreList* scores);

  std::shared_ptr<Template> elementPrefab;
  Ref<SceneObject> loadingPivot;
  Ref<SceneObject> connectingErrorPivot;
  Ref<SceneObject> noScoresYet;
  Ref<ui::UILabel> connectionErrorLabel;

  int levelID = 0;

 protected:
  void OnEnable() override;
  void OnFirstFrame() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  Routine Refresh();
  ui::UIListPanel& Panel() const;

  Fiber fiber{FiberBucket::Manual};
};

}  // namespace tobrin::events
