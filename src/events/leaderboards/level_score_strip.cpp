/*
 * Holds what level score strips share: entries that write their labels and load a portrait, and a
 * strip that drives its refresh and fills its panel. An entry's fiber is made at its first
 * portrait request and ended in OnDestroy, while two flags keep a picture from being loaded twice.
 * The strip's manual fiber is stepped from OnUpdate. To fill the panel, a derived strip calls
 * BeginEntries, then AddEntry for each score, then EndEntries.
 */
#include "events/leaderboards/level_score_strip.h"

#include <fmt/format.h>

#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "social/portraits/portraits.h"
#include "ui/common/shown.h"
#include "ui/elements/ui_element.h"
#include "ui/scrolling/list_panels.h"
#include "ui/text/ui_label.h"
#include "ui/widgets/quads.h"
#include "views/localization/l.h"

namespace tobrin::events {

// ---------------------------------------------------------------------------------------------------------------------
// LevelScoreEntry

void LevelScoreEntry::Describe(TypeBuilder<LevelScoreEntry>& type) {
  using T = LevelScoreEntry;
  type.Base<Component>()
      .Field("scoreLabel", &T::scoreLabel)
      .Field("nameLabel", &T::nameLabel)
      .Field("rankLabel", &T::rankLabel, MayBeEmpty())
      .Field("portraitQuad", &T::portraitQuad)
      .Field("loadingPivot", &T::loadingPivot);
}

void LevelScoreEntry::OnDestroy() {
  if (fiber) fiber->Terminate();
}

void LevelScoreEntry::ShowPointsAndName(std::int64_t points, int rank, std::string_view name) {
  scoreLabel->SetText(views::L::FormatNumber(points));
  nameLabel->SetText(fmt::format("{}. {}", rank, name));
  // The rank is already part of the name, as in "3. Ann" for rank 3, so a template's separate rank
  // label is blanked.
  if (rankLabel) rankLabel->SetText("");
}

void LevelScoreEntry::UpdateSpinner() { loadingPivot->SetActive(HasPortrait() && isPortraitLoading); }

void LevelScoreEntry::LoadPortraitOnce(std::string socialId) {
  if (portraitLoaded || isPortraitLoading) return;
  auto* loader = ManagerRepository::Find<social::IPortraitLoader>();
  if (!loader) return;
  // Set before the fiber starts, so that an UpdateSpinner or a second request right after this
  // call already sees the load.
  isPortraitLoading = true;
  if (!fiber) fiber.emplace(FiberBucket::Update);
  fiber->Start(LoadPortrait(loader, std::move(socialId)));
}

Routine LevelScoreEntry::LoadPortrait(social::IPortraitLoader* loader, std::string socialId) {
  co_yield loader->LoadPortrait(std::move(socialId), [self = Ref(this)](const std::optional<std::string>& error,
                                                                        std::shared_ptr<Texture> texture) {
    // The loader may call back after the entry is gone, so no member is touched before this test.
    if (!self) return;
    self->isPortraitLoading = false;
    // Worked out before the move below, which empties `texture`.
    self->portraitLoaded = !error && texture;
    if (self->portraitLoaded && self->portraitQuad) {
      self->portraitQuad->SetColor(Color::White());
      self->portraitQuad->SetTexture(std::move(texture));
    }
  });
  // Covers a loader that ends without calling back; otherwise the spinner would stay on and later
  // requests would be refused.
  isPortraitLoading = false;
  UpdateSpinner();
}

// ---------------------------------------------------------------------------------------------------------------------
// LevelScoreStrip

void LevelScoreStrip::Describe(TypeBuilder<LevelScoreStrip>& type) {
  using T = LevelScoreStrip;
  type.Base<level::LevelScoreListBase>()
      .Field("loadingPivot", &T::loadingPivot)
      .Field("connectingErrorPivot", &T::connectingErrorPivot)
      .Field("noScoresYet", &T::noScoresYet)
      .Field("connectionErrorLabel", &T::connectionErrorLabel);
}

// The panel is a component of the strip's own object, which must therefore have one.
ui::UIListPanel& LevelScoreStrip::Panel() const { return *Owner().GetComponent<ui::UIListPanel>(); }

Ref<SceneObject> LevelScoreStrip::PanelRoot() const { return Ref(&Panel().ScrollRoot()); }

void LevelScoreStrip::OnEnable() { fiber = Fiber(FiberBucket::Manual); }

void LevelScoreStrip::OnUpdate() {
  if (!fiber.IsTerminated()) fiber.Step();
}

// StopFibers is virtual, so the fibers that a derived strip adds end here as well.
void LevelScoreStrip::OnDestroy() { StopFibers(); }

void LevelScoreStrip::StopFibers() { fiber.Terminate(); }

void LevelScoreStrip::ShowConnectionError() {
  SetShown(connectingErrorPivot, true);
  SetShown(noScoresYet, false);
  connectionErrorLabel->SetText(views::L::Get("Something went wrong!"));
}

void LevelScoreStrip::BeginEntries() {
  SetShown(connectingErrorPivot, false);
  SetShown(noScoresYet, false);
  Panel().BeginAdding();
}

void LevelScoreStrip::Lay(SceneObject& entry) {
  entry.SetActive(true);
  Panel().AddToContent(entry.GetComponent<ui::UIElement>());
}

void LevelScoreStrip::EndEntries(std::optional<int> scrollTarget) {
  ui::UIListPanel& panel = Panel();
  panel.EndAdding();
  // Scrolling waits for EndAdding, when the entries have their places; without a target the scroll
  // position is not set here.
  if (scrollTarget) panel.SetScrollToItem(*scrollTarget);
}

}  // namespace tobrin::events
