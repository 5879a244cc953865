#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/event.h"
#include "boot/fibers/fiber.h"
#include "cloud/user/cloud_user.h"
#include "engine/assets/template.h"
#include "events/leaderboards/leaderboard_manager.h"
#include "level/screens/level_score_list_base.h"

namespace tobrin::ui {
class UILabel;
class UIListPanel;
class UITextureQuad;
}  // namespace tobrin::ui

namespace tobrin::events {

// One entry of a strip: rank and first name, the points, the portrait, and the marks of first place and of the
// player's own entry.
class LevelScoreItem final : public Component {
 public:
  static void Describe(TypeBuilder<LevelScoreItem>& type);

  void Initialize(const CloudScore& score, int rank);
  void AppearInPanel();
  void UpdateStats(int rank);
  void ToggleLifeIcon();
  void UpdateSpinner();
  void PortraitClicked();
  bool IsMine() const;

  Ref<ui::UILabel> scoreLabel;
  Ref<ui::UILabel> nameLabel;
  Ref<ui::UILabel> rankLabel;
  Ref<ui::UITextureQuad> portraitQuad;
  Ref<SceneObject> loadingPivot;
  Ref<SceneObject> numberOneRoot;
  Ref<SceneObject> meRoot;
  Ref<SceneObject> meFrame;
  Ref<SceneObject> lifeIcon;
  Ref<SceneObject> vipCrown;

  CloudScore cloudScore;
  std::optional<cloud::CloudUser> cloudUser;
  bool portraitLoaded = false;
  bool isPortraitLoading = false;
  Event<LevelScoreItem&, const cloud::CloudUser&> FriendPortraitClicked;

 protected:
  void OnDestroy() override;

 private:
  Routine LoadPortrait(std::string externalId);

  std::optional<Fiber> fiber;
};

// The friends' scores of a main level, left to right, best first. Signed out, it shows at most a call to sign in.
class LevelScoreList final : public level::LevelScoreListBase {
 public:
  static void Describe(TypeBuilder<LevelScoreList>& type);

  void Initialize(int levelId) override;
  void StopFibers() override;
  void FacebookPlayWithFriendsClicked();
  void ButtonAskOther();
  bool IsPlayWithFriendsAvailable() const;
  bool HasValidCloudUser() const;

  std::shared_ptr<Template> entryPrefab;
  std::shared_ptr<Template> inviteTilePrefab;
  Ref<SceneObject> loadingPivot;
  Ref<SceneObject> connectingErrorPivot;
  Ref<SceneObject> playWithFriendsPivot;
  Ref<SceneObject> noScoresYet;
  Ref<ui::UILabel> connectionErrorLabel;
  Ref<SceneObject> noScoresYetInviteButton;

  int levelID = 0;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  Routine UpdateScores();
  void ShowScores(LeaderboardManager::ScoreList* scores);
  Routine DoFacebookLogin();
  Routine HandleLevelScoreListInviteFriendsClickedCr();
  ui::UIListPanel& Panel() const;

  Fiber fiber{FiberBucket::Manual};
  std::optional<Fiber> loginFiber;
  std::optional<Fiber> inviteOthersFiber;
  bool processingInviteRequest = false;
};

}  // namespace tobrin::events
