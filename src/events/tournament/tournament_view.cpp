/*
 * Shows the tournament's level map with the overlay and tutorial over it. Loading builds the dots,
 * appearing subscribes to account and cloud events and fills dots and avatar, and ViewDidAppear
 * starts StartupSequence, which leads through the popups in order: ended tournament, unsubmitted
 * score or rank selection, completion, tutorial, first level. The popup steps report through a
 * shared flag whether the player goes on or leaves for the map. An ended event restarts the
 * sequence. The overlay polls score and time from TournamentManager each frame. State is shared
 * through the managers, which are looked up when needed and may be missing.
 */
#include "events/tournament/tournament_view.h"

#include "accounts/account/account.h"
#include "base/text.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/managers/manager_repository.h"
#include "engine/scene/scene_object.h"
#include "events/tournament/tournament_info_view.h"
#include "events/tournament/tournament_leaderboard_view.h"
#include "events/tournament/tournament_manager.h"
#include "events/tournament/tournament_map_elements.h"
#include "events/tournament/tournament_notices.h"
#include "events/tournament/tournament_select_view.h"
#include "events/tournament/tournament_sprites.h"
#include "level/flow/game_flow.h"
#include "level/session/level_flow_parameters.h"
#include "map/avatar/main_map_avatar_data.h"
#include "map/avatar/map_avatar.h"
#include "map/effects/map_effects.h"
#include "map/views/map_view.h"
#include "platform/database/database.h"
#include "platform/sound/game_music_manager.h"
#include "platform/storage/player_prefs.h"
#include "shop/lives/ask_friends_views.h"
#include "shop/lives/no_more_lives_view.h"
#include "social/facebook/facebook_cache.h"
#include "ui/common/shown.h"
#include "ui/controls/ui_button.h"
#include "ui/elements/ui_element.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "views/animation/transition_animation.h"
#include "views/localization/l.h"
#include "views/manager/landscape_placement.h"
#include "views/manager/ui_view_layer.h"
#include "views/manager/ui_view_manager.h"
#include "views/tutorial/mask_overlay.h"

namespace tobrin::events {
namespace {

using views::L;
using views::UIViewManager;

TournamentManager* Manager() { return ManagerRepository::Find<TournamentManager>(); }
TournamentCloudManager* Cloud() { return ManagerRepository::Find<TournamentCloudManager>(); }

constexpr std::string_view kTutorialTexts[] = {
    L::Source("Prrr! Welcome to the tournament. Play like a champion! "),
    L::Source("There are six levels in this tournament..."),
    L::Source("You have until the time runs out to score as many points as you can!"),
    L::Source("Good luck hunting one of the amazing prizes! Prrr!"),
};

constexpr float kAvatarLift = 36;

void ShowNoMoreLives() { UIViewManager::Instance().ShowView<shop::NoMoreLivesView>(true); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------------
// TournamentView

void TournamentView::Describe(TypeBuilder<TournamentView>& type) {
  using T = TournamentView;
  type.Base<views::UIView>()
      .Field("backgrounds", &T::backgrounds)
      .Field("dotPool", &T::dotPool)
      .Field("levelDotsPositions", &T::levelDotsPositions)
      .Field("dotPrefab", &T::dotPrefab)
      .Field("avatar", &T::avatar)
      .Field("flashAtCurrentLevel", &T::flashAtCurrentLevel)
      .Field("transitionBlackness", &T::transitionBlackness)
      .Field("tutorial", &T::tutorial)
      .Handler("DotClicked", &T::DotClicked);
}

bool TournamentView::HasTournamentCompletedViewBeenShown() {
  return platform::QuorvelPlayerPrefs::GetBool(PREFS_COMPLETED_SHOWN, false);
}

void TournamentView::SetHasTournamentCompletedViewBeenShown(bool shown) {
  platform::QuorvelPlayerPrefs::SetBool(PREFS_COMPLETED_SHOWN, shown);
}

void TournamentView::ViewLoad(const views::ViewParameters& parameters) {
  if (parameters.Has(0)) {
    // The level comes as an int or as text, so 3 and "3" both work; text that is no number gives
    // kNoLevel.
    const auto level = parameters[0].TryAs<int>();
    levelToShowAtStartup = level ? *level : TryParseInt(parameters.Text(0)).value_or(kNoLevel);
  }
  Initialize();
  views::PlaceForScreen(Owner());
}

void TournamentView::ScreenSizeChanged() { views::PlaceForScreen(Owner()); }

// The view is made for each showing, so its dots are made once.
void TournamentView::Initialize() {
  if (auto* manager = Manager()) manager->PlayingTournamentLevel = true;
  ChangeBackground();
  if (!levelDots.empty()) return;
  for (size_t index = 0; index < levelDotsPositions.size(); ++index) {
    const Ref<TournamentDot> dot = dotPrefab->Instantiate<TournamentDot>(levelDotsPositions[index]);
    dot->Owner().SetLocalPosition({0, 0, 0});
    dot->DotId = static_cast<int>(index);
    dot->LevelId = static_cast<int>(index);
    levelDots.push_back(dot);
  }
}

void TournamentView::ViewWillAppear() {
  const auto* manager = Manager();
  rank = manager ? manager->GetCurrentRank() : TournamentRank::None;
  ChangeBackground();
  // Dropping the old subscriptions first keeps a second appearance from handling each event twice.
  subscriptions.clear();
  if (auto* account = ManagerRepository::Find<accounts::IAccount>()) {
    subscriptions.push_back(account->FriendsAndSettingsSynced.Subscribe([self = Ref(this)] {
      if (self) self->UpdateAvatarsFromFacebook();
    }));
  }
  if (auto* cloud = Cloud()) {
    subscriptions.push_back(cloud->TournamentStateUpdatedEvent.Subscribe([self = Ref(this)] {
      if (self) self->TournamentStateUpdatedHandler();
    }));
    subscriptions.push_back(cloud->TournamentEndedEvent.Subscribe([self = Ref(this)] {
      if (self) self->TournamentEndedHandler();
    }));
    // Without an active tournament there is nothing to place yet; SelectionStep does the same
    // set-up after a join.
    if (cloud->TournamentActive()) {
      const auto* account = ManagerRepository::Find<accounts::IAccount>();
      avatar->Initialize(std::make_shared<map::BaseMapAvatarDataRetriever>(),
                         account ? account->GetCloudUser() : std::nullopt, std::nullopt);
      SetUpLevelDots();
      UpdateAvatarsFromFacebook();
      UpdatePlayerAvatar(0);
    }
  }
  avatar->Owner().SetActive(Cloud() && Cloud()->TournamentActive());
  flashAtCurrentLevel->Owner().SetActive(avatar->Owner().IsActiveSelf());
}

void TournamentView::ViewDidAppear() {
  tournamentFiber.Start(StartupSequence());
  GameMusicManager::Instance().SetBackgroundMusic(platform::Database::Sounds().MenuMusic);
}

void TournamentView::ViewWillDisappear() {
  subscriptions.clear();
  // The startup sequence waits on popups for long stretches, so it must end with the view, or it
  // would open further ones afterwards.
  tournamentFiber.Terminate();
  animationFiber.Terminate();
}

void TournamentView::OnDestroy() {
  tournamentFiber.Terminate();
  animationFiber.Terminate();
}

void TournamentView::ChangeBackground() {
  for (const Ref<SceneObject>& background : backgrounds) {
    SetShown(background, false);
  }
  // Backgrounds are ordered Bronze, Silver, Gold; None falls to index 0, and an index the template
  // does not fill leaves every background hidden.
  const size_t shown = rank == TournamentRank::Gold ? 2 : rank == TournamentRank::Silver ? 1 : 0;
  if (shown < backgrounds.size() && backgrounds[shown]) backgrounds[shown]->SetActive(true);
}

void TournamentView::SetUpLevelDots() {
  for (size_t index = 0; index < levelDots.size(); ++index) {
    const Ref<TournamentDot>& dot = levelDots[index];
    if (!dot) continue;
    dot->Initialize(static_cast<int>(index));
    if (const Ref<ui::UIButton> button = dot->GetComponent<ui::UIButton>()) {
      button->SetReceiver({Ref<SceneObject>(&Owner()), "DotClicked"});
    }
  }
}

void TournamentView::UpdateLevelIcons() {
  for (const Ref<TournamentDot>& dot : levelDots) {
    if (dot) dot->UpdateUI();
  }
}

void TournamentView::UpdateAvatarsFromFacebook() {
  const auto* cache = ManagerRepository::Find<social::IFacebookCache>();
  if (cache && cache->IsSessionValid() && avatar) avatar->UpdatePortrait();
}

void TournamentView::UpdatePlayerAvatar(int) {
  const auto* manager = Manager();
  // An empty position list must end here: the clamp below would get an upper bound of -1, under
  // its lower bound, which std::clamp does not allow.
  if (!manager || levelDotsPositions.empty()) return;
  // Both markers move under dotPool because their local positions are taken from the dot anchors;
  // anchors and pool must therefore share one coordinate frame.
  avatar->Owner().SetParent(dotPool);
  flashAtCurrentLevel->Owner().SetParent(dotPool);
  avatar->Owner().SetActive(true);
  flashAtCurrentLevel->Owner().SetActive(true);
  // The crown as every avatar of the game reads it, from the player's public settings.
  avatar->SetVIP(map::BaseMapAvatarDataRetriever().IsPlayerVIP());
  // With six positions the index is held to 0..5, so an answer of 6 still gives the last dot.
  const int highest =
      std::clamp(manager->GetHighestUnlockedLevel(), 0, static_cast<int>(levelDotsPositions.size()) - 1);
  const Vec3 at = levelDotsPositions[static_cast<size_t>(highest)]->LocalPosition();
  // The bubble's tip stands on the dot's cap, above its plaque.
  avatar->Owner().SetLocalPosition({at.x, at.y + kAvatarLift, 0});
  flashAtCurrentLevel->Owner().SetLocalPosition({at.x, at.y, -1});
}

void TournamentView::DotClicked(const ui::UIEvent& e) {
  const auto* cloud = Cloud();
  const auto* manager = Manager();
  if (!cloud || !manager || !cloud->TournamentActive()) return;
  platform::Database::Sounds().buttonTap.Play();
  // Lives are checked before the dot, so a tap on a locked dot without lives still brings up the
  // lives popup. With lives, a locked dot plays the sound and does nothing more.
  if (manager->State()->Lives < 1) {
    ShowNoMoreLives();
    return;
  }
  const Ref<TournamentDot> dot = e.sender ? e.sender->GetComponentInParent<TournamentDot>() : nullptr;
  if (!dot || !dot->IsUnlocked()) return;
  StartLevel(dot->DotId);
}

void TournamentView::StartLevel(int index) {
  const auto* manager = Manager();
  if (!manager) return;
  auto data = std::make_shared<level::LevelFlowParameters>();
  data->levelProxy = manager->GetTournamentLevel(index);
  data->levelIndex = index;
  data->titleText = L::Get("Tournament Level");
  data->numberOfStars = manager->GetStarsForDot(index);
  data->previousPoints = manager->GetScoreForDot(index);
  data->levelType = level::LevelType::Tournament;
  // While a game flow runs, the prepared data is dropped, so a double tap cannot start two levels.
  if (!level::GameFlow::IsRunning()) level::GameFlow::StartNewGameFlow(std::move(data));
}

void TournamentView::ChangeTournamentRank(TournamentRank newRank, float duration) {
  // Set at once, while the background follows in the middle of the fade, where ChangeBackground
  // reads this value.
  rank = newRank;
  animationFiber.Start(RankChangeFade(duration));
}

// Half the duration goes to black and the whole of it back, so 1 second asked for takes 1.5. The
// backgrounds are swapped between the two, behind full black.
Routine TournamentView::RankChangeFade(float duration) {
  const Ref<ui::UISprite> black = transitionBlackness;
  co_yield boot::FiberAnimation::Animate(duration / 2, [black](float t) {
    // The blend starts from the present alpha each time, so it runs ahead of a straight line: from
    // 0, t = 0.5 gives 0.5, and t = 0.6 then gives 0.5 + 0.5 * 0.6 = 0.8. A fade begun half dark
    // also goes on from there without a jump.
    if (black) black->SetAlpha(Lerp(black->GetColor().a, 1.f, t));
  });
  ChangeBackground();
  co_yield boot::FiberAnimation::Animate(duration, [black](float t) {
    if (black) black->SetAlpha(Lerp(black->GetColor().a, 0.f, t));
  });
}

void TournamentView::SetTutorialText() {
  // Stops at the shorter of the two lists; further steps keep the message from the template.
  for (size_t index = 0; index < tutorial.size() && index < std::size(kTutorialTexts); ++index) {
    tutorial[index].message = L::Get(kTutorialTexts[index]);
  }
}

void TournamentView::TournamentStateUpdatedHandler() {
  const auto* cloud = Cloud();
  if (cloud && cloud->TournamentActive()) SetUpLevelDots();
}

void TournamentView::TournamentEndedHandler() {
  const auto* cloud = Cloud();
  if (!cloud || !cloud->TournamentJoined()) return;
  // RestartSequence terminates tournamentFiber and therefore runs in the pool, outside the fiber
  // it stops.
  FiberCtrl::Pool().Run(RestartSequence());
}

Routine TournamentView::RestartSequence() {
  // This view is passed as the exception; the popups the old sequence waited for go, and the new
  // run opens its own.
  if (UIViewManager::HasInstance()) UIViewManager::Instance().CloseAll({Ref<views::UIView>(this)});
  tournamentFiber.Terminate();
  tournamentFiber.Start(StartupSequence());
  co_return;
}

void TournamentView::LeaveForMap() {
  if (auto* manager = Manager()) {
    manager->TransitionToMap();
  } else {
    views::TransitionAnimation::TransitionToView<map::MapView>();
  }
}

Routine TournamentView::StartupSequence() {
  co_yield views::TransitionAnimation::AnimateOut(true);
  // The overlay of an earlier run may still be up. The end of the tournament while the screen shows closes it with
  // every other view, and then it comes back, or the arena would have no way back to the map.
  if (!buttons || !UIViewManager::Instance().FindView<TournamentViewButtons>()) {
    buttons = UIViewManager::Instance().ShowView<TournamentViewButtons>().View();
  }
  // A Routine hands no value back to its caller here, so each step gets this flag and sets it
  // false when the player leaves for the map.
  const auto goOn = std::make_shared<bool>(true);
  if (const auto* cloud = Cloud(); cloud && cloud->TournamentJoined()) {
    if (cloud->TournamentEnded()) {
      co_yield EndedStep(goOn);
    } else {
      // Run in the pool without waiting, so that a slow service does not hold up the sequence.
      FiberCtrl::Pool().Run(Cloud()->Update());
    }
  }
  // A popup closed towards the map ends the sequence there, so that nothing of it runs under the way out: no level
  // starts, and no submit can overwrite a prize that is waiting.
  if (!*goOn) co_return;
  // A level asked for by the caller skips submit, selection and completion; EndedStep resets it to
  // kNoLevel, so this block does run after a tournament has been wound up.
  if (levelToShowAtStartup == kNoLevel) {
    if (const auto* cloud = Cloud(); cloud && cloud->TournamentJoined()) {
      if (const auto* manager = Manager(); manager && manager->PersistedUnsubmittedScore()) {
        co_yield SubmitStep(goOn);
        if (!*goOn) co_return;
      }
    } else {
      co_yield SelectionStep(goOn);
      if (!*goOn) co_return;
    }
    if (const auto* manager = Manager()) {
      // The flag is cleared while the tournament is incomplete and set before the popup opens, so
      // the popup shows once for each completion, even if the fiber is stopped while waiting.
      if (!manager->UserCompletedTournament()) {
        SetHasTournamentCompletedViewBeenShown(false);
      } else if (!HasTournamentCompletedViewBeenShown()) {
        SetHasTournamentCompletedViewBeenShown(true);
        co_yield UIViewManager::Instance().ShowView<TournamentCompletedView>().WaitForClose();
      }
    }
  }
  if (showTutorial && !tutorial.empty()) {
    showTutorial = false;
    // The third step speaks of the running time, so the countdown's parent in the overlay is added
    // as its mask object. The overlay is a view of its own, which is why the object is found at
    // run time.
    if (tutorial.size() >= 3 && buttons) {
      if (const auto overlay = Ref<TournamentViewButtons>(buttons.As<TournamentViewButtons>());
          overlay && overlay->countdown) {
        if (SceneObject* parent = overlay->countdown->Owner().Parent()) {
          tutorial[2].maskObjects.push_back(Ref<SceneObject>(parent));
        }
      }
    }
    SetTutorialText();
    UIViewManager::Instance().ShowView<TournamentTutorialMessage>(tutorial);
  }
  if (levelToShowAtStartup < 0) co_return;
  const auto* manager = Manager();
  if (!manager) co_return;
  if (manager->GetNumberOfLives() < 1) {
    ShowNoMoreLives();
    co_return;
  }
  StartLevel(levelToShowAtStartup);
}

Routine TournamentView::EndedStep(std::shared_ptr<bool> goOn) {
  const views::UIViewState ended = UIViewManager::Instance().ShowView<TournamentEndedView>();
  co_yield ended.WaitForClose();
  // A result of 0, or none that is an int, counts as leaving.
  if (ended.ClosingResult().TryAs<int>().value_or(0) == 0) {
    LeaveForMap();
    *goOn = false;
    co_return;
  }
  auto* cloud = Cloud();
  auto* manager = Manager();
  // A result that is not ready leaves tournament, dots and requested level as they are, and the
  // sequence goes on.
  if (!cloud || !manager || !cloud->IsTournamentResultReady()) co_return;
  co_yield manager->EndTournament(!cloud->TournamentResultPreviouslyPresented());
  // The requested level belonged to the tournament now over, and must not start in the next one.
  levelToShowAtStartup = kNoLevel;
  SetUpLevelDots();
  UpdateAvatarsFromFacebook();
  UpdatePlayerAvatar(0);
}

Routine TournamentView::SubmitStep(std::shared_ptr<bool> goOn) {
  const views::UIViewState submit = UIViewManager::Instance().ShowView<TournamentSubmitScoreView>();
  co_yield submit.WaitForClose();
  if (submit.ClosingResult().TryAs<int>().value_or(0) == 0) {
    LeaveForMap();
    *goOn = false;
  }
}

Routine TournamentView::SelectionStep(std::shared_ptr<bool> goOn) {
  // The view passes itself along, so that the selection can change the background through
  // ChangeTournamentRank while ranks are tried.
  const views::UIViewState select = UIViewManager::Instance().ShowView<TournamentSelectView>(Ref<TournamentView>(this));
  co_yield select.WaitForClose();
  if (select.ClosingResult().TryAs<int>().value_or(0) == 0) {
    LeaveForMap();
    *goOn = false;
    co_return;
  }
  const auto* manager = Manager();
  // Ranks tried in the selection may have overwritten `rank`, so the joined one is read back from
  // the manager before the background is drawn.
  rank = manager ? manager->GetCurrentRank() : rank;
  ChangeBackground();
  const auto* account = ManagerRepository::Find<accounts::IAccount>();
  avatar->Initialize(std::make_shared<map::BaseMapAvatarDataRetriever>(),
                     account ? account->GetCloudUser() : std::nullopt, std::nullopt);
  SetUpLevelDots();
  UpdateAvatarsFromFacebook();
  UpdatePlayerAvatar(0);
  // The tutorial shows once on a device, after its first join.
  if (!TournamentManager::TutorialShown()) {
    // Recorded before it is shown; StartupSequence picks showTutorial up once this step has
    // returned.
    TournamentManager::SetTutorialShown();
    showTutorial = true;
  }
}

// ---------------------------------------------------------------------------------------------------------------------
// TournamentViewButtons

void TournamentViewButtons::Describe(TypeBuilder<TournamentViewButtons>& type) {
  using T = TournamentViewButtons;
  type.Base<views::UIView>()
      .Field("countdown", &T::countdown)
      .Field("totalScore", &T::totalScore)
      .Field("rewardsButtonIcon", &T::rewardsButtonIcon)
      .Field("nextPlayerToBeat", &T::nextPlayerToBeat)
      .Handler("BackToMapViewClicked", &T::BackToMapViewClicked)
      .Handler("LivesClicked", &T::LivesClicked)
      .Handler("ShowRankRewardsClicked", &T::ShowRankRewardsClicked)
      .Handler("TournamentLeaderboardButtonClicked", &T::TournamentLeaderboardButtonClicked);
}

void TournamentViewButtons::OnEnable() {
  tournamentManager = Manager();
  tournamentCloudManager = Cloud();
}

void TournamentViewButtons::OnDisable() { showViewFiber.Terminate(); }

void TournamentViewButtons::ViewLoad(const views::ViewParameters&) {
  maxAjustedWidth = 1136;
  // The overlay also opens before a rank is chosen, when the current rank can be None; it then
  // shows the Bronze medal.
  const TournamentRank rank = tournamentManager ? tournamentManager->GetCurrentRank() : TournamentRank::None;
  ShowTournamentSprite(*rewardsButtonIcon, TournamentManager::GetRankMedalSpriteName(
                                               rank == TournamentRank::None ? TournamentRank::Bronze : rank));
}

void TournamentViewButtons::ViewWillAppear() {
  UpdateNextPlayerToBeatInfo();
  if (tournamentCloudManager) {
    subscription = tournamentCloudManager->TournamentStateUpdatedEvent.Subscribe([self = Ref(this)] {
      if (self && self->tournamentCloudManager && self->tournamentCloudManager->TournamentActive()) {
        self->UpdateNextPlayerToBeatInfo();
      }
    });
  }
}

void TournamentViewButtons::OnUpdate() {
  // Escape counts only when this layer is the one free to take it; the labels are left alone in
  // the frame that leaves.
  if (UIViewManager::HasInstance() && UIViewManager::Instance().IsEscapeKeyDownAndAvailable(Owner().Layer())) {
    GoToMapView();
    return;
  }
  if (!tournamentManager) return;
  totalScore->SetText(tournamentManager->GetTotalScoreForTournament());
  countdown->SetText(tournamentManager->GetTimeRemainingForTournamentAsString());
}

void TournamentViewButtons::GoToMapView() {
  if (tournamentManager) {
    tournamentManager->TransitionToMap();
  } else {
    views::TransitionAnimation::TransitionToView<map::MapView>();
  }
}

void TournamentViewButtons::LivesClicked() {
  if (tournamentManager && tournamentManager->State()->Lives >= 1) {
    UIViewManager::Instance().ShowView<shop::GetMoreLivesView>(true);
  } else {
    ShowNoMoreLives();
  }
}

void TournamentViewButtons::ShowRankRewardsClicked() {
  const TournamentRank rank = tournamentManager ? tournamentManager->GetCurrentRank() : TournamentRank::None;
  UIViewManager::Instance().ShowView<TournamentInfoView>(rank == TournamentRank::None ? TournamentRank::Bronze : rank);
}

void TournamentViewButtons::TournamentLeaderboardButtonClicked() { showViewFiber.Start(ShowLeaderboard()); }

Routine TournamentViewButtons::ShowLeaderboard() {
  co_yield UIViewManager::Instance().ShowView<TournamentLeaderboardView>().WaitForClose();
}

void TournamentViewButtons::UpdateNextPlayerToBeatInfo() {
  if (!tournamentCloudManager || !nextPlayerToBeat) return;
  const auto mine = tournamentCloudManager->GetMyOverallScore();
  TournamentScore shown = *mine;
  const auto& rows = tournamentCloudManager->SortedOverallScores();
  // Rows are expected highest first, so the walk from the end meets the nearest better player
  // first. With rows of 900, 700 and 500, the last being the player's own, 500 is passed over and
  // 700 shown; a leader finds none and sees their own row.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    if ((*row)->score > mine->score) {
      shown = **row;
      break;
    }
  }
  nextPlayerToBeat->Owner().SetActive(true);
  nextPlayerToBeat->UpdateUI(shown);
}

// ---------------------------------------------------------------------------------------------------------------------
// TournamentTutorialMessage

void TournamentTutorialMessage::Describe(TypeBuilder<TournamentTutorialMessage>& type) {
  type.Base<map::MapTutorialMessage>();
}

void TournamentTutorialMessage::ChangeStep(const map::MapTutorialStep& step, std::function<void()> dismissCallback) {
  MapTutorialMessage::ChangeStep(step, std::move(dismissCallback));
  auto& mask = views::MaskOverlay::Instance();
  const std::string layer(kMaskLayer);
  // Cutouts and mask of the previous step go first, so a step without mask objects ends up with
  // the mask off.
  mask.RemoveAllCutoutsFromLayer(layer);
  mask.Disable(layer);
  // One below the message's own layer number, so that the message stays above the mask.
  mask.SetDepth(static_cast<float>(Owner().Layer() - 1));
  if (step.maskObjects.empty()) return;
  mask.Enable(layer);
  for (const Ref<SceneObject>& object : step.maskObjects) {
    if (!object) continue;
    const Vec2 size = ui::GetElementSize(*object);
    // The third step gets a rectangular window 20 wider and higher than its object, so 200 x 60
    // becomes 220 x 80; other steps get an oval of the exact size.
    const bool framed = TutorialIndex() == 2;
    const auto cutout = mask.AddCutout(layer);
    cutout->SetOval(!framed);
    const Ref<views::UIViewLayer> viewLayer = object->GetComponentInParent<views::UIViewLayer>();
    const Vec2 shown = framed ? Vec2{size.x + 20, size.y + 20} : size;
    // The position is converted with the camera of the object's own view layer; null is passed for
    // an object outside any layer.
    cutout->SetFromWorldSpace(viewLayer ? viewLayer->ViewCamera() : nullptr, object->Position(), shown);
  }
}

void TournamentTutorialMessage::Close() {
  auto& mask = views::MaskOverlay::Instance();
  // The mask is a shared instance, so it must be emptied here or its cutouts would outlast the
  // tutorial.
  mask.RemoveAllCutoutsFromLayer(std::string(kMaskLayer));
  mask.Clear();
  MapTutorialMessage::Close();
}

}  // namespace tobrin::events
