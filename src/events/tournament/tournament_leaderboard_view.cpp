/*
 * Shows the overall standings of the joined ticket tournament. UpdateTable creates a row for each
 * score in the cloud manager's sorted list and scrolls to the player's own. That row is also
 * repeated in myItem, a separate item which ViewLoad prepares beforehand. The rank in the subtitle
 * and the remaining time come from TournamentManager instead, and the view copes with either
 * manager being absent.
 */
#include "events/tournament/tournament_leaderboard_view.h"

#include "base/text.h"
#include "boot/managers/manager_repository.h"
#include "events/tournament/tournament_manager.h"
#include "ui/common/shown.h"
#include "ui/elements/ui_element.h"
#include "ui/scrolling/list_panels.h"
#include "ui/text/ui_font_style.h"
#include "ui/text/ui_label.h"
#include "views/instantiator/instantiator.h"
#include "views/localization/l.h"

namespace tobrin::events {
namespace {

// The player's ids as the standings know them.
std::pair<std::string, std::string> OwnIds() {
  const auto* cloud = ManagerRepository::Find<TournamentCloudManager>();
  return cloud ? std::pair{cloud->LocalDeviceId(), cloud->LocalUserId()} : std::pair{std::string(), std::string()};
}

// The player's row is drawn in front of its neighbours.
constexpr float kOwnRowZ = -8;

}  // namespace

void TournamentLeaderboardItem::Describe(TypeBuilder<TournamentLeaderboardItem>& type) {
  type.Base<LeaderboardItemBase>().Field("rankFontStyles", &TournamentLeaderboardItem::rankFontStyles);
}

// Must run before AppearInPanel, which reads the isMe and scoreInfo set here.
void TournamentLeaderboardItem::Init(int position, std::shared_ptr<const TournamentScore> info) {
  const auto [deviceId, userId] = OwnIds();
  isMe = info->IsOwnedByDeviceOrUser(deviceId, userId);
  if (isMe) {
    Vec3 place = Owner().LocalPosition();
    place.z = kOwnRowZ;
    Owner().SetLocalPosition(place);
  }
  // info is empty after the move, so the lines below read scoreInfo.
  scoreInfo = std::move(info);
  SetPosition(position, false);
  SetName(scoreInfo->FirstName(), isMe);
  score->SetText(views::L::FormatNumber(scoreInfo->score));
}

// The second argument is not used. Place 1 looks for the style "TournamentGold" and place 4 for
// plain "Tournament", so an item that is filled again after falling from third place can lose its
// bronze. If no style has the wanted name, the label keeps the one it has.
void TournamentLeaderboardItem::SetPosition(int position, bool) {
  positionNumber->SetText(std::to_string(position));
  const char* rank = position == 1 ? "Gold" : position == 2 ? "Silver" : position == 3 ? "Bronze" : "";
  const std::string wanted = std::string("Tournament") + rank;
  for (const auto& style : rankFontStyles) {
    if (style && style->name == wanted) {
      positionNumber->SetFontStyle(style);
      return;
    }
  }
}

void TournamentLeaderboardItem::AppearInPanel() {
  AppearAs(isMe, scoreInfo->facebookId.value_or(""), scoreInfo->deviceId);
}

void TournamentLeaderboardView::Describe(TypeBuilder<TournamentLeaderboardView>& type) {
  type.Base<TournamentLeaderboardViewBase>().Field("subtitle", &TournamentLeaderboardView::subtitle);
}

void TournamentLeaderboardView::ViewLoad(const views::ViewParameters& parameters) {
  SetShown(loadingSpinner, false);
  if (myItemObjectInstantiator) {
    // An instance that exists already is used again rather than doubled.
    if (!myItemObjectInstantiator->GetInstance()) myItemObjectInstantiator->CreateInstance();
    myItem = myItemObjectInstantiator->GetInstance<TournamentLeaderboardItem>();
    SetShown(myItem, true);
  }
  // Comes last, so that whatever the base class does while loading finds myItem set.
  TournamentLeaderboardViewBase::ViewLoad(parameters);
}

void TournamentLeaderboardView::ViewWillAppear() {
  const auto* manager = ManagerRepository::Find<TournamentManager>();
  const TournamentRank rank = manager ? manager->GetCurrentRank() : TournamentRank::None;
  subtitle->SetText(Format(views::L::Get("{0} Leaderboard"), TournamentManager::GetRankAsString(rank)));
}

std::string TournamentLeaderboardView::GetTimeRemainingAsString() const {
  const auto* manager = ManagerRepository::Find<TournamentManager>();
  return manager ? manager->GetTimeRemainingForTournamentAsString() : "";
}

void TournamentLeaderboardView::UpdateTable() {
  // Nothing returns between BeginTable and EndTable, so the pair is closed even when there are no
  // rows.
  BeginTable();
  const auto* cloud = ManagerRepository::Find<TournamentCloudManager>();
  // A copy of the list, which shares the scores, so the loop is not disturbed if the manager
  // rebuilds its own list.
  const TournamentCloudManager::ScoreList rows =
      cloud ? cloud->SortedOverallScores() : TournamentCloudManager::ScoreList();
  const auto [deviceId, userId] = OwnIds();
  for (size_t index = 0; index < rows.size(); ++index) {
    const Ref<TournamentLeaderboardItem> row =
        elementPrefab->Instantiate<TournamentLeaderboardItem>(itemList->ScrollRoot());
    row->Owner().SetActive(true);
    const Ref<ui::UIElement> cell = row->Owner().GetComponent<ui::UIElement>();
    itemList->AddToContent(cell);
    // The place comes from the order of the list, not from the score's position field: index 0 is
    // place 1, and equal scores still get different places.
    const int position = static_cast<int>(index) + 1;
    row->Init(position, rows[index]);
    row->AppearInPanel();
    if (rows[index]->IsOwnedByDeviceOrUser(deviceId, userId)) {
      // FocusOn gets the index from 0, while the row shows the place from 1. If both a device id
      // and a user id match different rows, the last match ends up in myItem.
      FocusOn(static_cast<int>(index), cell);
      if (myItem) {
        myItem->Init(position, rows[index]);
        myItem->AppearInPanel();
      }
    }
  }
  EndTable();
}

}  // namespace tobrin::events
