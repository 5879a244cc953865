#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boot/fibers/fiber.h"
#include "level/flow/game_flow.h"
#include "level/screens/level_score_list_base.h"
#include "level/session/level_flow_parameters.h"
#include "views/view/ui_view.h"

namespace tobrin::engine {
class AnimatedRig;
class AudioSource;
class ParticleSystem;
class Template;
class TrackEntry;
}  // namespace tobrin::engine
namespace tobrin::ui {
class UILabel;
class UISprite;
}  // namespace tobrin::ui

namespace tobrin::level {

// A notice that comes by itself over whatever is up, such as a mission completed in play, and goes by itself. The
// level failed view takes one that is still up into its own scene, in front, so that the storm does not cover it.
class IPassingNotice {
 public:
  virtual ~IPassingNotice() = default;
  virtual SceneObject& NoticeObject() = 0;
};

// The invitation to play with friends again, which the result of a won level shows a player whose sign-in to the
// social network has lapsed. The social screens register it; a game without them invites nobody.
class IPlayWithFriendsInvitation {
 public:
  virtual ~IPlayWithFriendsInvitation() = default;
  // At most once a week.
  virtual bool ShouldShowPopupInResultView() const = 0;
  virtual Routine ShowResultScreenPopup() = 0;
};

// After a won level: the points count up and the stars stamp in. A new best on a level that had points before lets the
// player choose replay, next or the map; otherwise the view goes on to the next level by itself. Closes with the int
// of a LevelResultAction.
class LevelResultView final : public views::UIView {
 public:
  // Tobrin's show for the stars earned.
  enum class LevelResultAnimations {
    Kick1Star,
    Kick2Stars,
    Kick3Stars,
    Kick3StarV2,
    HammerBell1Star,
    HammerBell2Stars,
    HammerBell3Stars
  };
  // Levels up to 29 alternate, odd numbers the hammer bell and even ones the kick; later levels mix them at random.
  // `random` gives the draws in [0, 1] where the choice needs them.
  static LevelResultAnimations ChooseAnimationToShow(int levelNumber, int stars, const std::function<float()>& random);

  static void Describe(TypeBuilder<LevelResultView>& type);

  // Only a new best on a level that already had points waits for the player.
  static bool DirectToMap(int previousPoints, int points) { return previousPoints >= points || previousPoints < 1; }

  // The stars that the best before this play gave, against the thresholds of this play.
  static int StarsForPoints(int points, const std::vector<int>& thresholds);
  // Stars that are new since the best before this play fly on to the map with the transition.
  bool StarsTravelToMap() const;

  // In a level's flow, which changes to the map once the view has gone, the view leaves under the change's clouds.
  void CoverScreenOnClose() { coversScreen = true; }

  void SkipClicked();
  void DismissClicked() { StartClose(LevelResultAction::Dismiss); }
  void RetryButtonClicked() { StartClose(LevelResultAction::Replay); }
  void NextButtonClicked() { StartClose(LevelResultAction::PlayNext); }

  Ref<SceneObject> starsPivot;
  Ref<ui::UILabel> pointsLabel;
  std::vector<Ref<SceneObject>> hideUntilAnimated;
  // "Tap to go on", one of those, where the buttons stand when they come.
  Ref<SceneObject> skipHint;
  Ref<SceneObject> buttons;
  Ref<SceneObject> groundPivot;
  // The strips of scores that this screen can show, by the kind of level, and where the chosen one goes.
  std::vector<std::shared_ptr<Template>> leaderBoards;
  Ref<SceneObject> leaderboardPivot;
  Ref<SceneObject> fireworksPivot;
  std::shared_ptr<Template> kickAnimation, hammerBell1StarAnimation, hammerBell2StarsAnimation,
      hammerBell3StarsAnimation;
  Ref<SceneObject> kick1StarPivot, kick2StarsPivot, kick3StarsPivot, kick3StarsNoFallsPivot, hammerBell1StarPivot,
      hammerBell2StarsPivot, hammerBell3StarsPivot;

  std::shared_ptr<LevelFlowParameters> data;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillAppear() override;
  void ScreenSizeChanged() override;
  void ViewDidAppear() override;
  void ViewWillDisappear() override;
  Routine AnimateIn() override;
  Routine AnimateOut() override;
  void OnDestroy() override;

 private:
  bool DirectToMap() const { return DirectToMap(data->previousPoints, data->points); }
  SceneObject& Star(int i) const;
  Routine AnimateStars(int num);
  Routine AnimatePoints(int target, int numStars);
  Routine AutoClose();
  // Places the chosen show and starts it; gives back the intro's entry.
  std::shared_ptr<TrackEntry> SetAnimation(LevelResultAnimations choice);
  Routine CloseCr(LevelResultAction action);
  void StartClose(LevelResultAction action);

  int starsAchieved = 0;
  bool animatedOut = false;
  bool coversScreen = false;
  Ref<AnimatedRig> rig;
  std::shared_ptr<TrackEntry> intro;
  std::string introName;
  Ref<AudioSource> backgroundMusic;
  Ref<LevelScoreListBase> leaderboard;
  Fiber closeFiber{FiberBucket::Update};
  Fiber pointsFiber{FiberBucket::Update};
  Fiber waitFiber{FiberBucket::Update};  // the automatic way on to the map
};

// After a lost level: the player tries again or goes back to the map. Closes with the int of a LevelResultAction, never
// PlayNext.
class LevelFailedView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<LevelFailedView>& type);

  void DismissClicked();
  void RetryButtonClicked();
  // Shown by a level's flow, whose change of screen follows: the screen stays until the clouds cover it.
  void CoverScreenOnClose() { coversScreen = true; }

  std::vector<Ref<SceneObject>> hideUntilAnimated;
  Ref<SceneObject> buttons;
  Ref<SceneObject> groundPivot;
  // The strips of scores that this screen can show, by the kind of level, and where the chosen one goes.
  std::vector<std::shared_ptr<Template>> leaderBoards;
  Ref<SceneObject> leaderboardPivot;
  Ref<SceneObject> topClouds;
  Ref<ParticleSystem> thunders;
  Ref<AnimatedRig> rig;

  std::shared_ptr<LevelFlowParameters> data;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillAppear() override;
  void ScreenSizeChanged() override;
  void ViewDidAppear() override;
  void ViewWillDisappear() override;
  Routine AnimateIn() override;
  Routine AnimateOut() override;
  Routine RevealLeaderboard(float delay);
  // The thunder rolls on for as long as the view is up.
  void OnUpdate() override;

 private:
  Ref<AudioSource> levelFailedMusic;
  Ref<LevelScoreListBase> leaderboard;
  bool coversScreen = false;
};

}  // namespace tobrin::level
