/*
 * Fills the widgets of the tournament screen from TournamentManager and LivesManager, which are
 * looked up when needed and may be absent. A dot starts out locked and takes its real state in
 * UpdateUI, which Initialize calls once it has stored the index. The avatar widget shows a social
 * portrait or, failing that, a stock picture chosen from the device id. The life button repaints
 * its hearts on subscribed events between enable and disable, while its timer text is rebuilt on
 * each update.
 */
#include "events/tournament/tournament_map_elements.h"

#include <cstdlib>

#include <fmt/format.h>

#include "base/error.h"
#include "base/hash.h"
#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "core/json/json_marks.h"
#include "core/random/random_helper.h"
#include "engine/scene/scene_object.h"
#include "events/leaderboards/leaderboard_item_base.h"
#include "events/tournament/tournament_manager.h"
#include "level/hud/goal_texts.h"
#include "progression/levels/level_metadata.h"
#include "shop/lives/lives_manager.h"
#include "ui/common/shown.h"
#include "ui/controls/ui_button.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "ui/widgets/quads.h"
#include "views/localization/l.h"

namespace tobrin::events {
namespace {

// Gives null when no tournament manager is registered, so the callers below test the pointer and
// fall back to a locked dot, zero lives or "Full".
TournamentManager* Manager() { return ManagerRepository::Find<TournamentManager>(); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------------
// TournamentDot

void TournamentDot::Describe(TypeBuilder<TournamentDot>& type) {
  using T = TournamentDot;
  // Only objectiveIcon may be left empty, and UpdateUI tests it before use. The three roots and
  // the score label are used without a test, so the scene has to fill them.
  type.Base<Component>()
      .Field("enabledRoot", &T::enabledRoot)
      .Field("disabledRoot", &T::disabledRoot)
      .Field("completedRoot", &T::completedRoot)
      .Field("maxScoreLabel", &T::maxScoreLabel)
      .Field("stars", &T::stars)
      .Field("objectiveIcon", &T::objectiveIcon, MayBeEmpty())
      .Field("disabledIconColor", &T::disabledIconColor)
      .Field("LevelId", &T::LevelId)
      .Field("DotId", &T::DotId);
}

// Puts the dot in its locked look with no score and no stars, so that nothing left over from the
// scene shows before Initialize runs.
void TournamentDot::OnCreate() {
  enabledRoot->SetActive(false);
  completedRoot->SetActive(false);
  disabledRoot->SetActive(true);
  maxScoreLabel->SetText("");
  for (const Ref<SceneObject>& star : stars) {
    SetShown(star, false);
  }
}

void TournamentDot::Initialize(int dotIndex) {
  index = dotIndex;
  UpdateUI();
}

// Compares the position given to Initialize, not LevelId or DotId. With a highest unlocked level
// of 2, the dots with index 0, 1 and 2 are open and 3 is locked. Without a manager the dot counts
// as locked.
bool TournamentDot::IsUnlocked() const {
  const auto* manager = Manager();
  return manager && manager->GetHighestUnlockedLevel() >= index;
}

bool TournamentDot::IsCompleted() const {
  const auto* manager = Manager();
  return manager && manager->IsDotCompleted(DotId);
}

void TournamentDot::UpdateUI() {
  // Set ahead of the manager test, so the button carries its level even when no tournament data is
  // there.
  if (const Ref<ui::UIButton> button = ui::GetButton(*this)) button->SetPayload(LevelId);
  const bool unlocked = IsUnlocked();
  enabledRoot->SetActive(unlocked);
  disabledRoot->SetActive(!unlocked);
  const auto* manager = Manager();
  // Stands as the text when there is no manager, because the method returns right after it; the
  // stars and the goal icon then stay as they were.
  maxScoreLabel->SetText("0");
  if (!manager) return;
  // Score and level are looked up by index, the stars further down by DotId, so a dot needs both
  // to be set for the same level.
  maxScoreLabel->SetText(views::L::FormatNumber(manager->GetScoreForDot(index)));
  const auto metaData =
      std::dynamic_pointer_cast<progression::NormalLevelMetaData>(manager->GetTournamentLevel(index).LevelMetaData());
  // The cast also yields null when the level has no metadata, so that case throws too. By then the
  // roots and the score have already been changed, while the stars and the icon have not.
  if (!metaData) throw InvalidOperationError("Tournament levels can be only have NormalLevelMetaData");
  const int shownStars = manager->GetStarsForDot(DotId);
  // With three stars in the list and two earned, positions 0 and 1 are shown and 2 is hidden. An
  // earned count above the list's size simply shows them all.
  for (int star = 0; star < static_cast<int>(stars.size()); ++star) {
    SetShown(stars[star], star < shownStars);
  }
  if (objectiveIcon) level::ShowGoalIcon(*objectiveIcon, metaData->goalType);
}

// ---------------------------------------------------------------------------------------------------------------------
// TournamentMapAvatarToBeat

void TournamentMapAvatarToBeat::Describe(TypeBuilder<TournamentMapAvatarToBeat>& type) {
  using T = TournamentMapAvatarToBeat;
  type.Base<Component>()
      .Field("portrait", &T::portrait)
      .Field("portraitProgress", &T::portraitProgress, MayBeEmpty())
      .Field("playerScore", &T::playerScore, MayBeEmpty())
      .Field("avatarFB", &T::avatarFB)
      .Field("avatarNonFB", &T::avatarNonFB)
      .Field("nonFBPortraitTexture", &T::nonFBPortraitTexture)
      .Field("randomPortraitTextures", &T::randomPortraitTextures);
}

// Hidden again on each enable; UpdateUI never touches it.
void TournamentMapAvatarToBeat::OnEnable() { SetShown(portraitProgress, false); }

void TournamentMapAvatarToBeat::UpdateUI(const TournamentScore& score) {
  // Stored before anything else because GetRandomPortrait takes the device id from this copy, not
  // from the argument.
  scoreInfo = score;
  if (playerScore) playerScore->SetText(views::L::FormatNumber(score.score));
  // The result decides between the two avatar roots, so exactly one of them is active afterwards.
  // The stock picture is only looked up when the social one is refused.
  const bool social = LoadSocialPortrait(portrait, score.facebookId.value_or(""));
  avatarFB->SetActive(social);
  avatarNonFB->SetActive(!social);
  if (social) return;
  // Without a picture the quad keeps the texture it had.
  if (auto picture = GetRandomPortrait()) nonFBPortraitTexture->SetTexture(std::move(picture));
}

std::shared_ptr<engine::Texture> TournamentMapAvatarToBeat::GetRandomPortrait() const {
  // The early return also keeps the remainder below from dividing by zero.
  if (randomPortraitTextures.empty()) return core::RandomHelper::PortraitOf(scoreInfo.deviceId);
  const int32_t hash = StringHash(scoreInfo.deviceId);
  const auto count = static_cast<int64_t>(randomPortraitTextures.size());
  // The remainder is taken first and its sign dropped after, which keeps the result between 0 and
  // count - 1 for negative hashes as well. A hash of -7 with 3 textures gives -1 and so entry 1.
  // Changing the number or order of the textures changes which picture a device gets.
  return randomPortraitTextures[static_cast<size_t>(std::llabs(static_cast<int64_t>(hash) % count))];
}

// ---------------------------------------------------------------------------------------------------------------------
// TournamentLifeButton

void TournamentLifeButton::Describe(TypeBuilder<TournamentLifeButton>& type) {
  using T = TournamentLifeButton;
  type.Base<Component>()
      .Field("numberOfHeartsLabel", &T::numberOfHeartsLabel)
      .Field("timerLabel", &T::timerLabel)
      .Field("infinitySprite", &T::infinitySprite);
}

void TournamentLifeButton::OnEnable() {
  // Painted once at the start, since the subscriptions below report only later changes.
  RefreshLives(false);
  // Emptied before it is filled, so the list holds at most one subscription for each of the two
  // managers however often the button is enabled.
  subscriptions.clear();
  if (auto* manager = Manager()) {
    // The handler holds a Ref and tests it at each call instead of relying on a bare this.
    subscriptions.push_back(manager->LivesChanged.Subscribe([self = Ref(this)](bool changed) {
      if (self) self->RefreshLives(changed);
    }));
  }
  if (auto* lives = ManagerRepository::Find<shop::LivesManager>()) {
    subscriptions.push_back(lives->InfiniteLivesChangedTournament.Subscribe([self = Ref(this)](bool changed) {
      if (self) self->RefreshLives(changed);
    }));
  }
}

void TournamentLifeButton::OnDisable() { subscriptions.clear(); }

// The flag is ignored: both events and OnEnable lead to a full repaint from the managers' current
// state, so calling it again does no harm.
void TournamentLifeButton::RefreshLives(bool) {
  const auto* lives = ManagerRepository::Find<shop::LivesManager>();
  if (lives && lives->HasInfiniteLives()) {
    infinitySprite->Owner().SetActive(true);
    numberOfHeartsLabel->Owner().SetActive(false);
    // The hearts label is hidden with its old text; the number is written anew once the lives are
    // limited again.
    return;
  }
  infinitySprite->Owner().SetActive(false);
  numberOfHeartsLabel->Owner().SetActive(true);
  const auto* manager = Manager();
  numberOfHeartsLabel->SetText(std::to_string(manager ? manager->State()->Lives : 0));
}

// Unlimited lives win over a running regeneration, and "Full" is also the answer when there is no
// manager to ask.
std::string TournamentLifeButton::TimerText() {
  const auto* lives = ManagerRepository::Find<shop::LivesManager>();
  if (lives && lives->HasInfiniteLives()) {
    const int left = lives->GetTimeLeftForInfiniteLives();
    // 93784 seconds read "26:03:04": 26 whole hours, 1563 minutes of which 3 are left over, and 4
    // seconds. Hours are not wrapped into days, and two digits are a minimum, so 100 hours print
    // as "100:00:00".
    return fmt::format("{:02}:{:02}:{:02}", left / 3600, left / 60 % 60, left % 60);
  }
  const auto* manager = Manager();
  if (manager && manager->LivesAreRegenerating()) {
    const int left = manager->GetSecondsUntilLifeHasRegenerated();
    // Minutes are not wrapped at the hour: 3725 seconds read "62:05".
    return fmt::format("{:02}:{:02}", left / 60, left % 60);
  }
  return views::L::Get("Full");
}

// Runs on each update because the countdown moves without any event being raised.
void TournamentLifeButton::OnUpdate() { timerLabel->SetText(TimerText()); }

// ---------------------------------------------------------------------------------------------------------------------
// TournamentPlayer

void TournamentPlayer::Describe(TypeBuilder<TournamentPlayer>& type) {
  using T = TournamentPlayer;
  // The JSON keys are given apart from the member names: "facebookPlayer" fills IsFacebookPlayer,
  // so renaming a member leaves the record's format alone.
  type.Json("id", &T::Id, NullOmissionOption::DefaultBehavior, core::kOutsideId)
      .Json("name", &T::Name, NullOmissionOption::DefaultBehavior, core::kOutsideName)
      .Json("score", &T::Score)
      .Json("facebookPlayer", &T::IsFacebookPlayer);
}

}  // namespace tobrin::events
