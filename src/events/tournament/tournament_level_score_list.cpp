/*
 * Fills the strip that shows the standings of one tournament level. Initialize starts Refresh if
 * the tournament is active; Refresh waits for the cloud manager's update and passes the level's
 * board to UpdateScores. That creates an item for each positive score and picks the one to scroll
 * to. The items compare the score's ids with the account's to find the player's own row.
 */
#include "events/tournament/tournament_level_score_list.h"

#include <fmt/format.h>

#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "events/tournament/tournament_sprites.h"
#include "ui/common/shown.h"
#include "ui/scrolling/list_panels.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_font_style.h"
#include "ui/text/ui_label.h"
#include "views/localization/l.h"

namespace tobrin::events {
namespace {

constexpr std::string_view kOwnNameStyle = "OrangeHeavyStroked";
constexpr std::string_view kOwnFrame = "profilepic_frame_me_neutral";

TournamentCloudManager* Cloud() { return ManagerRepository::Find<TournamentCloudManager>(); }

// A missing manager counts as no active tournament.
bool IsActive() {
  const auto* cloud = Cloud();
  return cloud && cloud->TournamentActive();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------------
// TournamentLevelScoreItem

void TournamentLevelScoreItem::Describe(TypeBuilder<TournamentLevelScoreItem>& type) {
  using T = TournamentLevelScoreItem;
  type.Base<LevelScoreEntry>()
      .Field("numberOneRoot", &T::numberOneRoot, MayBeEmpty())
      .Field("meRoot", &T::meRoot, MayBeEmpty())
      .Field("frame", &T::frame)
      .Field("nameFontStyles", &T::nameFontStyles, MayBeEmpty());
}

void TournamentLevelScoreItem::OnCreate() {
  // Without an account cloudClient stays null, and IsMine then compares with two empty ids.
  if (ManagerRepository::Has<accounts::IAccount>()) cloudClient = ManagerRepository::GetShared<accounts::IAccount>();
}

bool TournamentLevelScoreItem::IsMine() const {
  const std::string device = cloudClient ? cloudClient->GetCloudDeviceId().value_or("") : "";
  const auto user = cloudClient ? cloudClient->GetCloudUser() : std::nullopt;
  return score.IsOwnedByDeviceOrUser(device, user ? user->CloudId : "");
}

void TournamentLevelScoreItem::Initialize(const TournamentScore& entry, int rank) {
  // Cleared so that an item given another entry can load that entry's portrait.
  portraitLoaded = false;
  score = entry;
  UpdateStats(rank);
}

void TournamentLevelScoreItem::UpdateStats(int rank) {
  // Ranks start at 1, so this marks the first place alone.
  SetShown(numberOneRoot, rank < 2);
  ShowPointsAndName(score.score, rank, score.FirstName());
  // A prefab without meRoot gets none of the player's special look, not even the "You" below.
  if (!meRoot) return;
  const bool mine = IsMine();
  // Set both ways, so an item that is filled again with someone else's score loses the mark.
  meRoot->SetActive(mine);
  // The player without a name is "You", in the player's own colours.
  if (!mine || !score.FirstName().empty()) return;
  // Replaces the text that ShowPointsAndName has just written: rank 4 gives "4. You" where the
  // word is not translated.
  nameLabel->SetText(fmt::format("{}. {}", rank, views::L::Get("You")));
  for (const auto& style : nameFontStyles) {
    if (style && style->name == kOwnNameStyle) {
      nameLabel->SetFontStyle(style);
      break;
    }
  }
  if (frame) {
    ShowTournamentSprite(*frame, kOwnFrame);
    frame->CorrectAspect(ui::AspectCorrection::Fit);
  }
}

bool TournamentLevelScoreItem::HasPortrait() const { return score.facebookId && !score.facebookId->empty(); }

void TournamentLevelScoreItem::AppearInPanel() {
  if (HasPortrait()) LoadPortraitOnce(*score.facebookId);
  UpdateSpinner();
}

// ---------------------------------------------------------------------------------------------------------------------
// TournamentLevelScoreList

void TournamentLevelScoreList::Describe(TypeBuilder<TournamentLevelScoreList>& type) {
  using T = TournamentLevelScoreList;
  type.Base<LevelScoreStrip>().Field("elementPrefab", &T::elementPrefab);
}

void TournamentLevelScoreList::OnFirstFrame() {
  SetShown(connectingErrorPivot, false);
  SetShown(noScoresYet, false);
  // Follows the same condition as Initialize, because it is Refresh that hides the spinner again.
  SetShown(loadingPivot, IsActive());
}

void TournamentLevelScoreList::Initialize(int levelId) {
  levelID = levelId;
  if (IsActive()) fiber.Start(Refresh());
}

Routine TournamentLevelScoreList::Refresh() {
  auto* cloud = Cloud();
  if (!cloud) co_return;
  co_yield cloud->Update();
  // levelID is read after the wait, so the board is that of the level set last. A level without a
  // board gives an empty list.
  UpdateScores(&cloud->GetSortedLeaderboardScores(levelID));
  SetShown(loadingPivot, false);
}

void TournamentLevelScoreList::UpdateScores(const TournamentCloudManager::ScoreList* scores) {
  // Null stands for a failed connection, an empty list for a board without scores.
  if (!scores) {
    ShowConnectionError();
    return;
  }
  if (scores->empty()) {
    Panel().BeginAdding();
    SetShown(noScoresYet, true);
    Panel().EndAdding();
    return;
  }
  BeginEntries();
  int shown = 0;
  int target = 0;
  for (size_t index = 0; index < scores->size(); ++index) {
    const auto& entry = (*scores)[index];
    // Skipped entries still count towards the rank, which comes from the index: the entry at index
    // 2 is third even if one before it was left out.
    if (!entry || entry->score <= 0) continue;
    const Ref<TournamentLevelScoreItem> item = AddEntry<TournamentLevelScoreItem>(*elementPrefab);
    item->Initialize(*entry, static_cast<int>(index) + 1);
    // Counts shown items, not list indexes. The first item is the default and the player's own
    // replaces it: at index 4, with one entry skipped before it, the target is 3.
    if (shown == 0 || item->IsMine()) target = shown;
    ++shown;
    item->AppearInPanel();
  }
  EndEntries(shown > 0 ? std::optional(target) : std::nullopt);
  // Reached with a list that is not empty but holds no positive score.
  if (shown == 0) SetShown(noScoresYet, true);
}

}  // namespace tobrin::events
