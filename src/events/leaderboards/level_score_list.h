#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/event.h"
#include "boot/fibers/fiber.h"
#include "cloud/user/cloud_user.h"
#include "engine/assets/template.h"
#include "events/leaderboards/leaderboard_manager.h"
#include "events/leaderboards/level_score_strip.h"

namespace tobrin::events {

// One entry of a strip: rank and first name, the points, the portrait, and the marks of first place and of the
// player's own entry.
class LevelScoreItem final : public LevelScoreEntry {
 public:
  static void Describe(TypeBuilder<LevelScoreItem>& type);

  void Initialize(const CloudScore& score, int rank);
  void AppearInPanel();
  void UpdateStats(int rank);
  void ToggleLifeIcon();
  void PortraitClicked();
  bool IsMine() const;

  Ref<SceneObject> numberOneRoot;
  Ref<SceneObject> meRoot;
  Ref<SceneObject> meFrame;
  Ref<SceneObject> lifeIcon;
  Ref<SceneObject> vipCrown;

  CloudScore cloudScore;
  std::optional<cloud::CloudUser> cloudUser;
  Event<LevelScoreItem&, const cloud::CloudUser&> FriendPortraitClicked;

 protected:
  bool HasPortrait() const override { return cloudUser.has_value(); }
};

// The friends' scores of a main level, left to right, best first. Signed out, it shows at most a call to sign in.
class LevelScoreList final : public LevelScoreStrip {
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
  Ref<SceneObject> playWithFriendsPivot;
  Ref<SceneObject> noScoresYetInviteButton;

 protected:
  void OnCreate() override;

 private:
  Routine UpdateScores();
  void ShowScores(LeaderboardManager::ScoreList* scores);
  Routine DoFacebookLogin();
  Routine HandleLevelScoreListInviteFriendsClickedCr();

  std::optional<Fiber> loginFiber;
  std::optional<Fiber> inviteOthersFiber;
  bool processingInviteRequest = false;
};

}  // namespace tobrin::events
