/*
 * Runs the screens that follow a won and a lost level. Each loads the flow's parameters, moves its
 * scenery out of place before it appears, slides it back in AnimateIn and closes with the int of a
 * LevelResultAction. On a win AnimateIn sets the order: the show, the ground, the stars with the
 * points counting beside them, then either the buttons or a timer that goes on by itself. With
 * coversScreen set, a screen leaves under the transition's clouds instead of by the base view's
 * own exit.
 */
#include "level/screens/level_result_views.h"

#include <cmath>

#include "accounts/account/account.h"
#include "ads/interstitial/interstitial_presenter.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "engine/assets/template.h"
#include "engine/audio/audio_source.h"
#include "engine/effects/particle_system.h"
#include "engine/scene/random.h"
#include "engine/scene/scene_object.h"
#include "engine/skeleton/animated_rig.h"
#include "level/hud/goal_texts.h"
#include "level/session/level_session.h"
#include "platform/database/curves_database.h"
#include "platform/database/database.h"
#include "platform/sound/game_music_manager.h"
#include "platform/sound/sound_database.h"
#include "puzzle/effects/effect_manager.h"
#include "puzzle/game_events.h"
#include "ui/common/shown.h"
#include "ui/text/ui_label.h"
#include "views/animation/transition_animation.h"
#include "views/localization/l.h"
#include "views/manager/landscape_placement.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::level {
namespace {

namespace Animation = boot::FiberAnimation;
using puzzle::GameEventManager;
using puzzle::GameEventType;

// ViewWillAppear shifts the scenery by this much and AnimateIn shifts it back by the same, so both
// must use one value, or the ground and clouds come to rest off their places.
constexpr float kGroundTravel = 1000;
// How far below its place the friends' scores come from, and go to.
constexpr float kLeaderboardTravel = 300;
constexpr float kOutSeconds = .15f;
// How far in front of the storm a notice that is still up stands.
constexpr float kNoticeAhead = 20;

const platform::CurvesDatabase& Curves() { return platform::Database::Curves(); }

void SetMusic(SoundDefinition* music) {
  if (auto* manager = ManagerRepository::Find<GameMusicManager>()) manager->SetBackgroundMusic(music);
}

void Emit(GameEventType type) {
  try {
    GameEventManager::Instance().Emit(type);
  } catch (const NullError&) {
    // No level has been set up yet, so nobody listens.
  }
}

// A running session decides; the number in the flow's parameters serves only where there is no
// session.
int StarsAchieved(const LevelFlowParameters& data) {
  if (const auto* session = ManagerRepository::Find<LevelSession>()) return session->StarsAchieved();
  return data.numberOfStars;
}

// The friends' scores drop away below their place as the screen goes.
Routine LowerLeaderboard(Ref<SceneObject> pivot) {
  // A missing or hidden strip ends the routine at once, so that the parallel run in AnimateOut
  // waits only for its other parts. The pivot is taken by value, which gives the coroutine its own
  // Ref across the yield.
  if (!pivot || !pivot->IsActiveInHierarchy()) co_return;
  const Vec3 from = pivot->LocalPosition();
  co_yield Animation::MoveLocalTransform(pivot, from, from - Vec3(0, kLeaderboardTravel, 0), Curves().easeOut,
                                         kOutSeconds);
}

}  // namespace

void LevelResultView::Describe(TypeBuilder<LevelResultView>& type) {
  using T = LevelResultView;
  // Fields marked MayBeEmpty can come unset: groundPivot is tested where it is moved, and
  // LowerLeaderboard tests the leaderboard's pivot. Fields without the mark, such as buttons and
  // pointsLabel, are used without a test.
  type.Base<views::UIView>()
      .FullName("TobrinNomwick.LevelResultView")
      .Field("starsPivot", &T::starsPivot)
      .Field("pointsLabel", &T::pointsLabel)
      .Field("hideUntilAnimated", &T::hideUntilAnimated)
      .Field("skipHint", &T::skipHint, MayBeEmpty())
      .Field("buttons", &T::buttons)
      .Field("groundPivot", &T::groundPivot, MayBeEmpty())
      .Field("leaderBoards", &T::leaderBoards)
      .Field("leaderboardPivot", &T::leaderboardPivot, MayBeEmpty())
      .Field("fireworksPivot", &T::fireworksPivot)
      .Field("kickAnimation", &T::kickAnimation)
      .Field("hammerBell1StarAnimation", &T::hammerBell1StarAnimation)
      .Field("hammerBell2StarsAnimation", &T::hammerBell2StarsAnimation)
      .Field("hammerBell3StarsAnimation", &T::hammerBell3StarsAnimation)
      .Field("kick1StarPivot", &T::kick1StarPivot)
      .Field("kick2StarsPivot", &T::kick2StarsPivot)
      .Field("kick3StarsPivot", &T::kick3StarsPivot)
      .Field("kick3StarsNoFallsPivot", &T::kick3StarsNoFallsPivot)
      .Field("hammerBell1StarPivot", &T::hammerBell1StarPivot)
      .Field("hammerBell2StarsPivot", &T::hammerBell2StarsPivot)
      .Field("hammerBell3StarsPivot", &T::hammerBell3StarsPivot)
      .Handler("SkipClicked", &T::SkipClicked)
      .Handler("DismissClicked", &T::DismissClicked)
      .Handler("RetryButtonClicked", &T::RetryButtonClicked)
      .Handler("NextButtonClicked", &T::NextButtonClicked);
}

LevelResultView::LevelResultAnimations LevelResultView::ChooseAnimationToShow(int levelNumber, int stars,
                                                                              const std::function<float()>& random) {
  using enum LevelResultAnimations;
  if (levelNumber > 29) {
    if (stars == 2) return random() < .5f ? Kick2Stars : HammerBell2Stars;
    if (stars == 1) return random() < .5f ? Kick1Star : HammerBell1Star;
    // Three stars may take two draws. The first gives the hammer bell from .5 up; below that, the
    // second picks the kick. Draws of .3 and .7 give Kick3StarV2, so with even draws each kick
    // comes up a quarter of the time.
    if (random() >= .5f) return HammerBell3Stars;
    return random() < .5f ? Kick3Stars : Kick3StarV2;
  }
  // Level 7 with two stars gives HammerBell2Stars and level 8 gives Kick2Stars, both without a
  // draw. Up to level 29 the random function is called only for an even level's three-star kick. A
  // count other than 1 or 2 gets a three-star show.
  if (levelNumber % 2 == 1) return stars == 1 ? HammerBell1Star : stars == 2 ? HammerBell2Stars : HammerBell3Stars;
  if (stars == 1) return Kick1Star;
  if (stars == 2) return Kick2Stars;
  return random() < .5f ? Kick3Stars : Kick3StarV2;
}

std::shared_ptr<TrackEntry> LevelResultView::SetAnimation(LevelResultAnimations choice) {
  using enum LevelResultAnimations;
  auto& sounds = platform::Database::Sounds();
  struct Show {
    const std::shared_ptr<Template>* source;
    Ref<SceneObject> pivot;
    SoundDefinition* sound;
    const char* intro;
    const char* idle;
  };
  // Gathers everything that differs between the shows, so that the code below can place and start
  // each of them in the same way. A new show needs its template, pivot, sound and both animation
  // names here.
  const Show show = [&]() -> Show {
    switch (choice) {
      case Kick1Star: return {&kickAnimation, kick1StarPivot, &sounds.Kick1Star, "one_star", "one_star_idle"};
      case Kick2Stars: return {&kickAnimation, kick2StarsPivot, &sounds.Kick2Stars, "two_stars", "two_stars_idle"};
      case Kick3Stars: return {&kickAnimation, kick3StarsPivot, &sounds.Kick3Stars, "three_stars", "three_stars_idle"};
      case HammerBell1Star:
        return {&hammerBell1StarAnimation, hammerBell1StarPivot, &sounds.HammerBell1Star, "1_star_Back_To_Normal",
                "1_star_idle_Back_To_Normal"};
      case HammerBell2Stars:
        return {&hammerBell2StarsAnimation, hammerBell2StarsPivot, &sounds.HammerBell2Stars, "2_star", "2_star_idle"};
      case HammerBell3Stars:
        return {&hammerBell3StarsAnimation, hammerBell3StarsPivot, &sounds.HammerBell3Stars, "3_star_Bell_Falls",
                "3_star_idle_Bell_Falls"};
      // Leaves the switch for the return below, which also gives the lambda a result on every
      // path.
      case Kick3StarV2: break;
    }
    return {&kickAnimation, kick3StarsNoFallsPivot, &sounds.Kick3StarsNoFalls, "three_stars_v2", "three_stars_v2_idle"};
  }();
  const Ref<SceneObject> copy = (*show.source)->Instantiate(show.pivot);
  // The template may come with layers of its own; this puts the copy and everything under it on
  // the view's layer.
  copy->SetLayerRecursively(Owner().Layer());
  backgroundMusic = show.sound->Play();
  rig = copy->GetComponentInChildren<AnimatedRig>();
  // Kept because AutoClose recognises the balancing kick by this name; renaming that animation
  // means changing the comparison there too.
  introName = show.intro;
  auto entry = rig->State().SetAnimation(0, show.intro, false);
  // Queued on the same track with no delay of its own, the idle takes over when the intro ends and
  // then loops. The intro's entry is what goes back to the caller, because AutoClose needs its end
  // time.
  rig->State().AddAnimation(0, show.idle, true, 0);
  return entry;
}

// There is no bounds test: the first three children of starsPivot must be the stars, in the order
// they are earned. Anything else under the pivot has to come after them, since AnimateOut hides
// the children from index 3 on when the stars fly.
SceneObject& LevelResultView::Star(int i) const { return *starsPivot->Children()[static_cast<size_t>(i)]; }

void LevelResultView::ViewLoad(const views::ViewParameters& parameters) {
  if (auto* interstitials = ManagerRepository::Find<ads::InterstitialPresenter>()) interstitials->RequestInterstitial();
  data = FlowParametersOf(parameters);
  animatedOut = false;
  coversScreen = false;
  // No background music is set for this screen; the show starts its own sound in SetAnimation.
  SetMusic(nullptr);
  for (int i = 0; i < 3; ++i) Star(i).SetActive(false);
  buttons->SetActive(false);
  for (const Ref<SceneObject>& object : hideUntilAnimated) object->SetActive(false);
  // Before the layer sizes the view to its content, which stands elsewhere on a landscape screen.
  views::PlaceForScreen(Owner());
}

void LevelResultView::ViewWillAppear() {
  Emit(GameEventType::LevelResultViewEntered);
  // The strip of scores is made only where the player will be given the buttons. A best of 5000
  // beaten with 8000 makes one; a first win, or 5000 after a best of 8000, does not. In those
  // cases leaderboard stays empty, which is why later uses test it.
  if (!DirectToMap(data->previousPoints, data->points)) {
    leaderboard = LevelScoreListBase::ShowUnder(leaderBoards, data->levelType, leaderboardPivot);
  }
  SetShown(leaderboardPivot, false);  // it comes with the buttons
  buttons->SetActive(false);
  if (groundPivot) groundPivot->SetLocalPosition(groundPivot->LocalPosition() - Vec3(0, kGroundTravel, 0));
  pointsLabel->SetText("0");
}

void LevelResultView::ScreenSizeChanged() { views::PlaceForScreen(Owner()); }

Routine LevelResultView::AnimateIn() {
  co_yield views::UIView::AnimateIn();
  co_yield FiberHelper::Wait(0.2f);
  {
    const auto* session = ManagerRepository::Find<LevelSession>();
    // The index counts from 0 and the choice goes by the number from 1: index 29 is level 30, the
    // first whose show is drawn at random.
    const int levelNumber = (session ? session->LevelId : data->levelIndex) + 1;
    intro = SetAnimation(ChooseAnimationToShow(levelNumber, StarsAchieved(*data), [] { return Random::Value(); }));
  }
  co_yield FiberHelper::Wait(0.1f);
  if (groundPivot) {
    const Vec3 from = groundPivot->LocalPosition();
    co_yield Animation::MoveLocalTransform(groundPivot, from, from + Vec3(0, kGroundTravel, 0), Curves().easeIn, 0.2f);
  }
  starsAchieved = StarsAchieved(*data);
  // The count runs on its own fiber beside the stars. For three stars it takes 1.5 s while the
  // stars need about 0.75 s, so the number can still be rising when the buttons come.
  pointsFiber.Start(AnimatePoints(data->points, starsAchieved));
  co_yield AnimateStars(starsAchieved);
  for (const Ref<SceneObject>& object : hideUntilAnimated) object->SetActive(true);
  // A touch goes on only where no buttons wait for the player.
  SetShown(skipHint, DirectToMap());
  // Two bursts for each star, so three stars give six, scattered up to 200 to either side of the
  // pivot and up to 70 below it. Nothing yields in between, so they all start in the same frame.
  for (int i = 0; i < 2 * starsAchieved; ++i) {
    const Vec3 at = fireworksPivot->Position() + Vec3(Random::Range(-200.f, 200.f), -Random::Range(0.f, 70.f), 0);
    puzzle::EffectManager::SpawnFireworks(at, Owner().Layer());
  }
  if (!DirectToMap()) {
    buttons->SetActive(true);
    SetShown(leaderboardPivot, true);
    co_yield Animation::ScaleTransform(buttons, Vec3(0), Vec3(1), Curves().easeOutBack, 0.32f);
  }
  // A player whose social network sign-in has lapsed is asked, at most once a week, to play with friends again.
  const auto* account = ManagerRepository::Find<accounts::IAccount>();
  auto* invitation = ManagerRepository::Find<IPlayWithFriendsInvitation>();
  if (account && account->HasValidCloudUser() && invitation && invitation->ShouldShowPopupInResultView()) {
    // Waiting here keeps the timer below from starting until the popup is done, so the view does
    // not go on to the next level underneath it.
    co_yield invitation->ShowResultScreenPopup();
  }
  if (!DirectToMap()) co_return;  // the buttons decide
  // On a fiber of its own, the wait does not hold up the end of AnimateIn.
  waitFiber.Start(AutoClose());
}

Routine LevelResultView::AutoClose() {
  // The show plays to its end, and a little more; the balancing kick is cut short.
  const bool v2 = introName == "three_stars_v2";
  // An intro that ends at 3 s gives a wait of 3.5 s, counted from here, after the stars have been
  // stamped in. Without an intro it is 1.5 s.
  const float left = intro ? intro->endTime + .5f : 1.5f;
  co_yield FiberHelper::Wait(v2 ? 4.3f : left);
  StartClose(LevelResultAction::PlayNext);
}

Routine LevelResultView::AnimateStars(int num) {
  // Cut short, the animation still leaves every earned star showing.
  co_yield Fiber::OnExit{[this, num] {
    for (int i = 0; i < num && i < 3; ++i) Star(i).SetActive(true);
  }};
  SoundDefinition* sounds[] = {&platform::Database::Sounds().resultStar1, &platform::Database::Sounds().resultStar2,
                               &platform::Database::Sounds().resultStar3};
  // There are three stars and three sounds, so a higher count is cut off at three; at 0 the loop
  // does nothing.
  for (int i = 0; i < num && i < 3; ++i) {
    Ref<SceneObject> star = &Star(i);
    star->SetActive(true);
    sounds[i]->Play();
    puzzle::EffectManager::SpawnBigStars(star->Position(), Owner().Layer());
    co_yield FiberHelper::Wait(0.05f);
    // Stamped in: from large to a little overshoot to its size, 250 ms apart.
    co_yield Animation::ScaleTransform(star, Vec3(1.6f), Vec3(1), {}, 0.2f);
  }
}

Routine LevelResultView::AnimatePoints(int target, int numStars) {
  // Runs at the end of the count and also when AnimateOut terminates the fiber, so the label ends
  // on the full total. It formats the integer itself, whereas the float used while counting is
  // exact only up to 16,777,216.
  co_yield Fiber::OnExit{[this, target] { pointsLabel->SetText(L::FormatNumber(target)); }};
  // Half a second for each star, and the same half second for none, so that the duration never
  // falls to 0.
  const float duration = static_cast<float>(std::max(numStars, 1)) * 0.5f;
  co_yield Animation::Animate(duration, [this, target](float t) {
    // Halfway to 12,345 the product is 6172.5, which lround takes away from zero to 6173.
    pointsLabel->SetText(L::FormatNumber(std::lround(static_cast<float>(target) * t)));
  });
}

int LevelResultView::StarsForPoints(int points, const std::vector<int>& thresholds) {
  // Tries the highest star first, which relies on the thresholds rising. With 1000, 2000 and 3000,
  // a score of 2500 misses the third, meets the second and gives 2; exactly 3000 gives 3. A
  // shorter list caps the stars at its length, an empty one gives 0, and entries after the third
  // are ignored.
  for (int stars = std::min<int>(std::ssize(thresholds), 3); stars > 0; --stars) {
    if (points >= thresholds[static_cast<size_t>(stars - 1)]) return stars;
  }
  return 0;
}

bool LevelResultView::StarsTravelToMap() const {
  const auto* session = ManagerRepository::Find<LevelSession>();
  // The thresholds come from the session, so without one nothing can be compared and the stars
  // stay with the screen.
  if (!data || !session || session->levelType != LevelType::Normal) return false;
  // Strictly fewer: if the earlier best was already worth two stars, a play that gives two sends
  // none to the map and one that gives three does.
  return StarsForPoints(data->previousPoints, session->StarThresholds()) < data->numberOfStars;
}

void LevelResultView::SkipClicked() {
  // Where buttons are up, a touch beside them must not choose for the player. The fiber test drops
  // a second touch while a close is being started.
  if (DirectToMap() && closeFiber.IsTerminated()) StartClose(LevelResultAction::PlayNext);
}

void LevelResultView::StartClose(LevelResultAction action) {
  // The buttons, the touch and the timer all come through here, so whichever is first decides the
  // action and later ones are ignored once the view is closing.
  if (IsClosing()) return;
  closeFiber.Start(CloseCr(action));
}

Routine LevelResultView::CloseCr(LevelResultAction action) {
  Close(static_cast<int>(action));
  co_return;
}

Routine LevelResultView::AnimateOut() {
  // A repeated call ends at once after the first has run through; ViewLoad clears the flag for the
  // next showing.
  if (animatedOut) co_return;
  // Ending the count early puts the full total on the label, so the screen does not leave with a
  // number from midway.
  pointsFiber.Terminate();
  co_yield FiberHelper::RunParallel(
      LowerLeaderboard(leaderboardPivot),
      Animation::ScaleTransform(buttons, buttons->LocalScale(), Vec3(0), Curves().easeOut, kOutSeconds));
  if (coversScreen) {
    // The panel stays until the clouds cover it; stars that are new leave on the clouds and fly onto the level's dot
    // once the map is there.
    co_yield FiberHelper::Wait(.3f);
    std::vector<Ref<SceneObject>> carried;
    if (starsPivot && StarsTravelToMap()) {
      // Only the stars themselves fly; the sockets behind them stay with the screen.
      for (const Ref<SceneObject>& child : starsPivot->ChildRefs()) {
        if (child->SiblingIndex() >= 3) child->SetActive(false);
      }
      carried.push_back(starsPivot);
    }
    // The list lives in this coroutine's frame, which waits for the transition, so the pointer
    // stays valid for as long as the clouds come in. The list is empty when no star is new.
    co_yield views::TransitionAnimation::AnimateIn(&carried);
  } else {
    co_yield views::UIView::AnimateOut();
  }
  animatedOut = true;
  // Undoes the shrinking above, so that the buttons have their full size if the view is shown
  // again.
  buttons->SetLocalScale(Vec3(1));
}

void LevelResultView::ViewDidAppear() {
  if (leaderboard) leaderboard->Initialize(data->levelIndex);
}

void LevelResultView::ViewWillDisappear() {
  if (leaderboard) leaderboard->StopFibers();
  closeFiber.Terminate();
  // Stops the timer, so that AutoClose cannot ask for another close while the view is already
  // leaving.
  waitFiber.Terminate();
  if (backgroundMusic) backgroundMusic->Stop();
  backgroundMusic = nullptr;
}

void LevelResultView::OnDestroy() {
  // The routines on these fibers use the view's members, so none may run on after it is destroyed,
  // even if it never went through ViewWillDisappear.
  closeFiber.Terminate();
  waitFiber.Terminate();
  pointsFiber.Terminate();
}

void LevelFailedView::Describe(TypeBuilder<LevelFailedView>& type) {
  using T = LevelFailedView;
  type.Base<views::UIView>()
      .FullName("TobrinNomwick.LevelFailedView")
      .Field("hideUntilAnimated", &T::hideUntilAnimated)
      .Field("buttons", &T::buttons)
      .Field("groundPivot", &T::groundPivot, MayBeEmpty())
      .Field("leaderBoards", &T::leaderBoards)
      .Field("leaderboardPivot", &T::leaderboardPivot, MayBeEmpty())
      .Field("topClouds", &T::topClouds, MayBeEmpty())
      .Field("thunders", &T::thunders, MayBeEmpty())
      .Field("rig", &T::rig)
      .Handler("DismissClicked", &T::DismissClicked)
      .Handler("RetryButtonClicked", &T::RetryButtonClicked);
}

void LevelFailedView::ViewLoad(const views::ViewParameters& parameters) {
  if (auto* interstitials = ManagerRepository::Find<ads::InterstitialPresenter>()) interstitials->RequestInterstitial();
  data = FlowParametersOf(parameters);
  coversScreen = false;
  for (const Ref<SceneObject>& object : hideUntilAnimated) object->SetActive(false);
  views::PlaceForScreen(Owner());
}

void LevelFailedView::ViewWillAppear() {
  Emit(GameEventType::LevelFailedViewEntered);
  SetMusic(nullptr);
  levelFailedMusic = platform::Database::Sounds().levelFailedMusic.Play();
  rig->State().SetAnimation(0, "loose_screen_rainnin_umbrella", false);
  // The rain goes on under the umbrella at 9 s, not when the first part ends.
  rig->State().AddAnimation(0, "loose_screen_rainnin_umbrella_idle", true, 9);
  // Unlike the won screen, this one asks for the strip whatever the scores are; the kind of level
  // decides which.
  leaderboard = LevelScoreListBase::ShowUnder(leaderBoards, data->levelType, leaderboardPivot);
  SetShown(leaderboardPivot, false);  // until it rises into place
  if (groundPivot) groundPivot->SetLocalPosition(groundPivot->LocalPosition() - Vec3(0, kGroundTravel, 0));
  if (topClouds) topClouds->SetLocalPosition(topClouds->LocalPosition() + Vec3(0, kGroundTravel, 0));
  if (views::UIViewManager::HasInstance()) {
    if (const Ref<IPassingNotice> notice = views::UIViewManager::Instance().FindView<IPassingNotice>()) {
      SceneObject& object = notice->NoticeObject();
      object.SetLayerRecursively(Owner().Layer());
      // Taking the distance off z brings the notice forward; its layer has just been changed to
      // the view's, so that both are drawn in the same scene.
      object.SetLocalPosition(object.LocalPosition() - Vec3(0, 0, kNoticeAhead));
    }
  }
}

void LevelFailedView::ScreenSizeChanged() { views::PlaceForScreen(Owner()); }

Routine LevelFailedView::AnimateIn() {
  // The base view's entrance and the two slides run side by side, so the ground rises as the
  // clouds come down. A pivot that is not set simply adds no part.
  std::vector<Routine> parts;
  parts.push_back(views::UIView::AnimateIn());
  if (groundPivot) {
    const Vec3 from = groundPivot->LocalPosition();
    parts.push_back(
        Animation::MoveLocalTransform(groundPivot, from, from + Vec3(0, kGroundTravel, 0), Curves().easeIn, 0.2f));
  }
  if (topClouds) {
    const Vec3 from = topClouds->LocalPosition();
    parts.push_back(
        Animation::MoveLocalTransform(topClouds, from, from - Vec3(0, kGroundTravel, 0), Curves().easeIn, 0.2f));
  }
  co_yield FiberHelper::RunParallel(std::move(parts));
  // Where there is a pivot for the scores, its .1 s wait and .4 s slide pass before the hidden
  // objects are shown.
  co_yield RevealLeaderboard(.1f);
  for (const Ref<SceneObject>& object : hideUntilAnimated) object->SetActive(true);
}

// With the thunder setting in, the friends' scores rise into place from below, also where the kind of level has none.
Routine LevelFailedView::RevealLeaderboard(float delay) {
  // Stands before the test of the pivot, so the thunder loop also starts on a screen that has no
  // place for scores.
  if (auto* music = ManagerRepository::Find<GameMusicManager>())
    music->SetBackgroundMusic(platform::Database::Sounds().LevelFailThunderLoop);
  if (!leaderboardPivot) co_return;
  const Vec3 place = leaderboardPivot->LocalPosition();
  const Vec3 below = place - Vec3(0, kLeaderboardTravel, 0);
  // Moved down while it is still hidden; switched on first, the strip would show at its final
  // place and then jump below.
  leaderboardPivot->SetLocalPosition(below);
  co_yield FiberHelper::Wait(delay);
  // Tested again because the object may have gone during the wait.
  if (!leaderboardPivot) co_return;
  leaderboardPivot->SetActive(true);
  co_yield Animation::MoveLocalTransform(leaderboardPivot, below, place, Curves().easeInOut, .4f);
  // A turn of the screen meanwhile placed the strip for the new shape, and the slide took it back to the old place.
  views::PlaceForScreen(Owner());
}

void LevelFailedView::DismissClicked() {
  // As on the won screen, the first press decides and later ones are dropped.
  if (!IsClosing()) Close(static_cast<int>(LevelResultAction::Dismiss));
}

void LevelFailedView::RetryButtonClicked() {
  if (!IsClosing()) Close(static_cast<int>(LevelResultAction::Replay));
}

Routine LevelFailedView::AnimateOut() {
  std::vector<Routine> parts;
  parts.push_back(LowerLeaderboard(leaderboardPivot));
  parts.push_back(Animation::ScaleTransform(buttons, buttons->LocalScale(), Vec3(0), Curves().easeOut, kOutSeconds));
  // Under a level's flow the rain stays in sight until the clouds of the way back cover it: it would otherwise shrink
  // away over the level's empty sky before they come.
  if (!coversScreen) parts.push_back(views::UIView::AnimateOut());
  co_yield FiberHelper::RunParallel(std::move(parts));
  // Comes after the parallel parts, so the buttons and scores are already gone when the clouds
  // close over the rain.
  if (coversScreen) co_yield views::TransitionAnimation::AnimateIn();
  buttons->SetLocalScale(Vec3(1));
}

void LevelFailedView::OnUpdate() {
  // Starts the particles again whenever a run has ended, and leaves them alone while their object
  // is hidden.
  if (thunders && thunders->Owner().IsActiveInHierarchy() && !thunders->IsPlaying()) thunders->Play();
}

void LevelFailedView::ViewDidAppear() {
  if (leaderboard) leaderboard->Initialize(data->levelIndex);
}

void LevelFailedView::ViewWillDisappear() {
  if (leaderboard) leaderboard->StopFibers();
  if (levelFailedMusic) levelFailedMusic->Stop();
  levelFailedMusic = nullptr;
  // Replaces the thunder loop that RevealLeaderboard set, which belongs to this screen and would
  // otherwise stay the background music after it.
  if (auto* music = ManagerRepository::Find<GameMusicManager>())
    music->SetBackgroundMusic(platform::Database::Sounds().MenuMusic);
}

}  // namespace tobrin::level
