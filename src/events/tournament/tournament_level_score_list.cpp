#include "events/tournament/tournament_level_score_list.h"

#include <fmt/format.h>

#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "events/tournament/tournament_sprites.h"
#include "social/portraits/portraits.h"
#include "ui/elements/ui_element.h"
#include "ui/scrolling/list_panels.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_font_style.h"
#include "ui/text/ui_label.h"
#include "ui/widgets/quads.h"
#include "views/localization/l.h"

namespace tobrin::events {
namespace {

constexpr std::string_view kOwnNameStyle = "OrangeHeavyStroked";
constexpr std::string_view kOwnFrame = "profilepic_frame_me_neutral";

void SetActive(const Ref<SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}

TournamentCloudManager* Cloud() { return ManagerRepository::Find<TournamentCloudManager>(); }

bool IsActive() {
  const auto* cloud = Cloud();
  return cloud && cloud->TournamentActive();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------------
// TournamentLevelScoreItem

void TournamentLevelScoreItem::Describe(TypeBuilder<TournamentLevelScoreItem>& type) {
  using T = TournamentLevelScoreItem;
  type.Base<Component>()
      .Field("scoreLabel", &T::scoreLabel)
      .Field("nameLabel", &T::nameLabel)
      .Field("rankLabel", &T::rankLabel, MayBeEmpty())
      .Field("portraitQuad", &T::portraitQuad)
      .Field("loadingPivot", &T::loadingPivot)
      .Field("numberOneRoot", &T::numberOneRoot, MayBeEmpty())
      .Field("meRoot", &T::meRoot, MayBeEmpty())
      .Field("frame", &T::frame)
      .Field("nameFontStyles", &T::nameFontStyles, MayBeEmpty());
}

void TournamentLevelScoreItem::OnCreate() {
  if (ManagerRepository::Has<accounts::IAccount>()) cloudClient = ManagerRepository::GetShared<accounts::IAccount>();
}

void TournamentLevelScoreItem::OnDestroy() {
  if (fiber) fiber->Terminate();
}

bool TournamentLevelScoreItem::IsMine() const {
  const std::string device = cloudClient ? cloudClient->GetCloudDeviceId().value_or("") : "";
  const auto user = cloudClient ? cloudClient->GetCloudUser() : std::nullopt;
  return score.IsOwnedByDeviceOrUser(device, user ? user->CloudId : "");
}

void TournamentLevelScoreItem::Initialize(const TournamentScore& entry, int rank) {
  portraitLoaded = false;
  score = entry;
  UpdateStats(rank);
}

void TournamentLevelScoreItem::UpdateStats(int rank) {
  if (numberOneRoot) numberOneRoot->SetActive(rank < 2);
  scoreLabel->SetText(views::L::FormatNumber(score.score));
  nameLabel->SetText(fmt::format("{}. {}", rank, score.FirstName()));
  if (rankLabel) rankLabel->SetText("");
  if (!meRoot) return;
  const bool mine = IsMine();
  meRoot->SetActive(mine);
  // The player without a name is "You", in the player's own colours.
  if (!mine || !score.FirstName().empty()) return;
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

void TournamentLevelScoreItem::AppearInPanel() {
  const std::string facebookId = score.facebookId.value_or("");
  if (!facebookId.empty() && !portraitLoaded && !isPortraitLoading) {
    if (auto* loader = ManagerRepository::Find<social::IPortraitLoader>()) {
      isPortraitLoading = true;
      if (!fiber) fiber.emplace(FiberBucket::Update);
      fiber->Start(LoadPortrait(loader, facebookId));
    }
  }
  UpdateSpinner();
}

// A failed load keeps the template's picture, and the next showing tries again.
Routine TournamentLevelScoreItem::LoadPortrait(social::IPortraitLoader* loader, std::string facebookId) {
  co_yield loader->LoadPortrait(std::move(facebookId), [self = Ref(this)](const std::optional<std::string>& error,
                                                                          std::shared_ptr<Texture> texture) {
    if (!self) return;
    self->isPortraitLoading = false;
    self->portraitLoaded = !error && texture;
    if (self->portraitLoaded && self->portraitQuad) {
      self->portraitQuad->SetColor(Color::White());
      self->portraitQuad->SetTexture(std::move(texture));
    }
  });
  isPortraitLoading = false;
  UpdateSpinner();
}

void TournamentLevelScoreItem::UpdateSpinner() {
  loadingPivot->SetActive(score.facebookId && !score.facebookId->empty() && isPortraitLoading);
}

// ---------------------------------------------------------------------------------------------------------------------
// TournamentLevelScoreList

void TournamentLevelScoreList::Describe(TypeBuilder<TournamentLevelScoreList>& type) {
  using T = TournamentLevelScoreList;
  type.Base<level::LevelScoreListBase>()
      .Field("elementPrefab", &T::elementPrefab)
      .Field("loadingPivot", &T::loadingPivot)
      .Field("connectingErrorPivot", &T::connectingErrorPivot)
      .Field("noScoresYet", &T::noScoresYet)
      .Field("connectionErrorLabel", &T::connectionErrorLabel);
}

ui::UIListPanel& TournamentLevelScoreList::Panel() const { return *Owner().GetComponent<ui::UIListPanel>(); }

void TournamentLevelScoreList::OnEnable() { fiber = Fiber(FiberBucket::Manual); }

void TournamentLevelScoreList::OnFirstFrame() {
  SetActive(connectingErrorPivot, false);
  SetActive(noScoresYet, false);
  SetActive(loadingPivot, IsActive());
}

void TournamentLevelScoreList::OnUpdate() {
  if (!fiber.IsTerminated()) fiber.Step();
}

void TournamentLevelScoreList::OnDestroy() { StopFibers(); }

void TournamentLevelScoreList::Initialize(int levelId) {
  levelID = levelId;
  if (IsActive()) fiber.Start(Refresh());
}

void TournamentLevelScoreList::StopFibers() { fiber.Terminate(); }

Routine TournamentLevelScoreList::Refresh() {
  auto* cloud = Cloud();
  if (!cloud) co_return;
  co_yield cloud->Update();
  UpdateScores(&cloud->GetSortedLeaderboardScores(levelID));
  SetActive(loadingPivot, false);
}

void TournamentLevelScoreList::UpdateScores(const TournamentCloudManager::ScoreList* scores) {
  if (!scores) {
    SetActive(connectingErrorPivot, true);
    SetActive(noScoresYet, false);
    connectionErrorLabel->SetText(views::L::Get("Something went wrong!"));
    return;
  }
  ui::UIListPanel& panel = Panel();
  panel.BeginAdding();
  if (scores->empty()) {
    SetActive(noScoresYet, true);
    panel.EndAdding();
    return;
  }
  SetActive(connectingErrorPivot, false);
  SetActive(noScoresYet, false);
  int shown = 0;
  int target = 0;
  for (size_t index = 0; index < scores->size(); ++index) {
    const auto& entry = (*scores)[index];
    if (!entry || entry->score <= 0) continue;
    const Ref<TournamentLevelScoreItem> item = elementPrefab->Instantiate<TournamentLevelScoreItem>(panel.ScrollRoot());
    item->Owner().SetActive(true);
    panel.AddToContent(item->Owner().GetComponent<ui::UIElement>());
    item->Initialize(*entry, static_cast<int>(index) + 1);
    if (shown == 0 || item->IsMine()) target = shown;
    ++shown;
    item->AppearInPanel();
  }
  panel.EndAdding();
  if (shown == 0) {
    SetActive(noScoresYet, true);
    return;
  }
  panel.SetScrollToItem(target);
}

}  // namespace tobrin::events
