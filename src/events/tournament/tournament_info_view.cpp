/*
 * Builds the prize table that shows what the places of a tournament rank win. ViewLoad takes the
 * rank from the view's parameters, creates the rows under the grid, fills them and then hooks up
 * the rank buttons. A click on one of those buttons comes back through HandleRankSelected, which
 * refills the same rows for the chosen rank. The rows are looked up among the grid's children when
 * needed, so the scene itself is the list of rows. A row in turn creates its reward icons from a
 * template and replaces them when it is filled again.
 */
#include "events/tournament/tournament_info_view.h"

#include "base/text.h"
#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/scene/scene_object.h"
#include "events/tournament/tournament_manager.h"
#include "events/tournament/tournament_rank_grid.h"
#include "events/tournament/tournament_sprites.h"
#include "ui/elements/ui_element.h"
#include "ui/layouts/box_layouts.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "views/localization/l.h"
#include "views/manager/landscape_placement.h"

namespace tobrin::events {
namespace {

using RewardType = TournamentReward::RewardType;

// Ties a reward's name in the prize tables to its sprite. The two can differ: "PiecePainter" is
// drawn with "BoostIcon_Painter". The type decides whether the icon is tilted.
struct RewardArt {
  std::string_view name;
  RewardType type;
  std::string_view sprite;
};
constexpr RewardArt kRewards[] = {
    {"TicketBronze", RewardType::TicketBronze, "TicketBronze"},
    {"TicketSilver", RewardType::TicketSilver, "TicketSilver"},
    {"TicketGold", RewardType::TicketGold, "TicketGold"},
    {"ExtraMoves", RewardType::ExtraMoves, "BoostIcon_ExtraMoves"},
    {"ColorDestroyer", RewardType::ColorDestroyer, "BoostIcon_ColorDestroyer"},
    {"PiecePainter", RewardType::PiecePainter, "BoostIcon_Painter"},
    {"RadiusDestroyer", RewardType::RadiusDestroyer, "BoostIcon_RadiusDestroy"},
    {"PowerPieces", RewardType::PowerPieces, "BoostIcon_PowerPieces"},
};

// "2-3" ends at 3, "1" at 1.
std::string LastPlace(std::string_view positionText) {
  // Empty pieces are dropped, so "4-10" gives "4" and "10" and the result is "10", while an empty
  // text gives no pieces and an empty result.
  const std::vector<std::string> pieces = Split(positionText, '-', EmptyPieces::Remove);
  if (pieces.empty()) return std::string();
  return pieces.size() >= 2 ? pieces[1] : pieces[0];
}

// Can be null, so callers test the result before they use it.
TournamentManager* Manager() { return ManagerRepository::Find<TournamentManager>(); }

}  // namespace

void TournamentReward::Describe(TypeBuilder<TournamentReward>& type) {
  type.Base<Component>().Field("amount", &TournamentReward::amount).Field("icon", &TournamentReward::icon);
}

void TournamentReward::Init(std::string_view rewardAsString, int rewardAmount) {
  amount->SetText(rewardAmount >= 2 ? "x" + std::to_string(rewardAmount) : "");
  // A name that is not in the table leaves the picture and its tilt as they were; the amount has
  // been set by then.
  for (const RewardArt& reward : kRewards) {
    if (reward.name != rewardAsString) continue;
    ShowTournamentSprite(*icon, reward.sprite);
    // Relies on the order of the enum, where the three tickets are 0 to 2. A new reward placed
    // before TicketGold would be tilted too.
    const bool ticket = reward.type <= RewardType::TicketGold;
    icon->Owner().SetLocalEulerAngles({0, 0, ticket ? kTicketTilt : 0});
    return;
  }
}

void TournamentRewardItem::Describe(TypeBuilder<TournamentRewardItem>& type) {
  using T = TournamentRewardItem;
  type.Base<Component>()
      .Field("positionNumber", &T::positionNumber)
      .Field("rewardsContainer", &T::rewardsContainer)
      .Field("rewardMargin", &T::rewardMargin);
}

// Only lets go of the refs. The icons were created as children of the container and are not
// destroyed here.
void TournamentRewardItem::OnDestroy() { createdRewardIcons.clear(); }

// May be called again on a filled row, as happens when another rank is chosen, so the old icons
// are destroyed before new ones are made.
void TournamentRewardItem::Init(std::string_view positionText, const OrderedMap<std::string, int>& rewardList) {
  positionNumber->SetText(positionText);
  for (const Ref<SceneObject>& icon : createdRewardIcons) {
    if (icon) icon->Destroy();
  }
  createdRewardIcons.clear();
  const auto prefab = Resources::Load<Template>(kRewardTemplate);
  if (!prefab) return;
  const Vec2 container = rewardsContainer->Size();
  float x = 0;
  float previousWidth = 0;
  for (const auto& [name, count] : rewardList) {
    // A count below 1 takes no place, so it leaves no gap between its neighbours.
    if (count < 1) continue;
    const Ref<SceneObject> icon = prefab->Instantiate(Ref<SceneObject>(&rewardsContainer->Owner()));
    icon->SetLocalScale({1, 1, 1});
    icon->SetLayerRecursively(rewardsContainer->Owner().Layer());
    // Without a UIElement on the icon the container's height serves as its width, as if it were
    // square.
    float width = container.y;
    if (const Ref<ui::UIElement> element = icon->GetComponent<ui::UIElement>()) {
      width = element->Size().x;
      element->SetSizeAndDoLayout({width, container.y});
    }
    // Icons run from right to left. In a container 200 wide, with icons 40 wide and a margin of
    // -5, the first is at 200 / 2 - 10 = 90 and the second at 90 - 20 + 5 - 20 = 55. A negative
    // margin therefore makes neighbours overlap, and a positive one parts them.
    x = createdRewardIcons.empty() ? container.x / 2 - 10 : x - previousWidth / 2 - rewardMargin - width / 2;
    icon->SetLocalPosition({x, 0, 0});
    if (const Ref<TournamentReward> reward = icon->GetComponent<TournamentReward>()) reward->Init(name, count);
    createdRewardIcons.push_back(icon);
    previousWidth = width;
  }
}

void TournamentInfoView::Describe(TypeBuilder<TournamentInfoView>& type) {
  using T = TournamentInfoView;
  type.Base<views::UIView>()
      .Field("rewardElement", &T::rewardElement)
      .Field("title", &T::title)
      .Field("numberOfParticipants", &T::numberOfParticipants)
      .Field("grid", &T::grid)
      .Field("rankGridButtons", &T::rankGridButtons)
      .Handler("DismissClicked", &T::DismissClicked);
}

void TournamentInfoView::ViewLoad(const views::ViewParameters& parameters) {
  views::PlaceForScreen(Owner());
  // Must be set before PopulateRewardList, which reads the member to know how many rows to make.
  rank = RankParameter(parameters, 0, TournamentRank::Bronze);
  PopulateRewardList();
  SetTitle(rank);
  // Filled at once, so that the table never waits on the grid's first report.
  UpdateRewardList(rank);
  rankGridButtons->Init(
      [self = Ref(this)](TournamentRank chosen) {
        // The choice comes later, when the view may be gone, so the ref is tested first.
        if (self) self->HandleRankSelected(chosen);
      },
      rank, nullptr);
}

void TournamentInfoView::ScreenSizeChanged() { views::PlaceForScreen(Owner()); }

void TournamentInfoView::SetTitle(TournamentRank shown) {
  title->SetText(TournamentManager::GetRankAsString(shown) + views::L::Get(" Prizes"));
}

// Makes one empty row for each band of the opening rank; UpdateRewardList writes their contents.
// Without a manager no rows are made.
void TournamentInfoView::PopulateRewardList() {
  const auto* manager = Manager();
  const size_t bands = manager ? manager->GetRewardsForTournamentRank(rank).size() : 0;
  for (size_t index = 0; index < bands; ++index) {
    const Ref<SceneObject> row = rewardElement->Instantiate(Ref<SceneObject>(&grid->Owner()));
    row->SetLocalScale({1, 1, 1});
    row->SetLayerRecursively(grid->Owner().Layer());
    row->name = "RewardRow" + std::to_string(index);
  }
}

// Changes the title and the rows but not the rank member, so Rank() still gives the rank that the
// view was opened with.
void TournamentInfoView::HandleRankSelected(TournamentRank chosen) {
  SetTitle(chosen);
  UpdateRewardList(chosen);
}

std::vector<Ref<TournamentRewardItem>> TournamentInfoView::Rows() const {
  std::vector<Ref<TournamentRewardItem>> rows;
  // Children without a TournamentRewardItem are skipped, so other objects may sit under the grid.
  // Hidden rows are expected here too, as UpdateRewardList shows them again.
  for (const Ref<SceneObject>& child : grid->Owner().ChildRefs()) {
    if (const auto row = child->GetComponent<TournamentRewardItem>()) rows.push_back(row);
  }
  return rows;
}

// A rank with more bands than there are rows gets rows added, one with fewer has the extra rows hidden, so that no
// row shows another rank's prizes.
void TournamentInfoView::UpdateRewardList(TournamentRank chosen) {
  const auto* manager = Manager();
  if (!manager) return;
  const auto table = manager->GetRewardsForTournamentRank(chosen);
  std::vector<Ref<TournamentRewardItem>> rows = Rows();
  // After this loop there are at least as many rows as bands, which keeps rows[index] below in
  // range.
  while (rows.size() < table.size()) {
    const Ref<SceneObject> row = rewardElement->Instantiate(Ref<SceneObject>(&grid->Owner()));
    row->SetLocalScale({1, 1, 1});
    row->SetLayerRecursively(grid->Owner().Layer());
    row->name = "RewardRow" + std::to_string(rows.size());
    rows.push_back(row->GetComponent<TournamentRewardItem>());
  }
  size_t index = 0;
  for (const auto& [positionText, rewards] : table) {
    // The row may have been hidden by an earlier rank with fewer bands.
    rows[index]->Owner().SetActive(true);
    rows[index]->Init(positionText, rewards);
    // Written again for each band, so the last one stands: bands "1", "2-3" and "4-10" leave a
    // count of 10. This needs the table to end with the lowest places.
    numberOfParticipants->SetText(Format(views::L::Get("{0} Contestants"), LastPlace(positionText)));
    ++index;
  }
  for (; index < rows.size(); ++index) rows[index]->Owner().SetActive(false);
  if (const auto element = grid->GetComponent<ui::UIElement>()) element->MarkNeedsLayout();
}

}  // namespace tobrin::events
