#pragma once

#include <optional>

#include "boot/fibers/fiber.h"
#include "cloud/user/cloud_user.h"
#include "events/leaderboards/leaderboard_scores.h"
#include "ui/text/ui_label.h"
#include "ui/widgets/quads.h"
#include "views/view/ui_view.h"

// The player's score beside a friend's on a level, with a sign-in to share it.
namespace tobrin::features {

// One of the two: the portrait, the rank and first name, and the points.
class LevelFriendShareItem final : public Component {
 public:
  static void Describe(TypeBuilder<LevelFriendShareItem>& type);

  void Initialize(events::CloudScore score, int rank);

  Ref<UILabel> scoreLabel;
  Ref<UILabel> nameLabel;
  Ref<UITextureQuad> portraitQuad;
  Ref<SceneObject> loadingPivot;
  Ref<SceneObject> numberOneRoot;
  Ref<SceneObject> meRoot;
  Ref<SceneObject> vipCrown;

  events::CloudScore cloudScore;
  std::optional<cloud::CloudUser> cloudUser;
  bool portraitLoaded = false;
  bool isPortraitLoading = false;

 protected:
  void OnCreate() override { UpdateSpinner(); }
  void OnDestroy() override;

 private:
  bool IsMine() const;
  void UpdateStats(int rank);
  void UpdateSpinner();
  Routine LoadPortrait();

  std::optional<Fiber> fiber;
};

class FacebookShareBeatAFriendView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<FacebookShareBeatAFriendView>& type);

  void ShareButtonClicked();
  void DismissClicked();

  Ref<LevelFriendShareItem> friendItem;
  Ref<LevelFriendShareItem> user;
  events::CloudScore userScore;
  events::CloudScore friendScore;
  int level = 0;

 protected:
  // The friend's score and rank, the player's score and rank, and the level; of these types alone.
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillDisappear() override;

 private:
  Routine TryToShare();

  Fiber animationFiber;
};

}  // namespace tobrin::features
