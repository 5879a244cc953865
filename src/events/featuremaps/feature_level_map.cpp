/*
 * Runs the map of a live event: which dot starts a level, how dots look, where the avatar stands
 * and how the player gets back. Views and dots ask Feature() for the handler on each call and fall
 * back to an invalid level or to no progress when it is null. A tap on the next dot goes through
 * HandleScrollPanelClicked to the derived class's StartNextLevel, and ShowLevelStartView begins
 * the game flow. The exits share one path, BackToMainMap.
 */
#include "events/featuremaps/feature_level_map.h"

#include "base/enum_name.h"
#include "base/error.h"
#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "level/flow/game_flow.h"
#include "map/streaming/map_streamer.h"
#include "platform/database/database.h"
#include "platform/sound/game_music_manager.h"
#include "progression/levels/level_metadata.h"
#include "puzzle/databases/goals_database.h"
#include "shop/lives/no_more_lives_view.h"
#include "ui/common/serialize_property.h"
#include "ui/scrolling/ui_scrollable_panel.h"
#include "views/animation/transition_animation.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::events {

using progression::LevelProxy;

namespace {

bool IsReward(const LevelProxy& level) {
  // Validity is tested first, so that an invalid proxy is not asked for its asset.
  return level.IsValid() && std::dynamic_pointer_cast<progression::RewardLevelAsset>(level.LevelAsset()) != nullptr;
}

// The switch of maps waits for a transition that runs to end.
bool Switching() {
  const Ref<views::TransitionAnimation> transition = views::TransitionAnimation::Instance();
  // No transition object counts as none running.
  return transition && transition->IsRunning;
}

void BackToMainMap(const std::shared_ptr<IFeatureMap>& feature) {
  // A request made during a transition is dropped, not queued; the player has to tap again.
  if (feature && !Switching()) feature->MapHandler().SwitchToMainMapView();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------------
// FeatureLevelMapView

void FeatureLevelMapView::Describe(TypeBuilder<FeatureLevelMapView>& type) {
  type.Base<map::FeatureMapView>().Handler("ReturnToMainMapClicked", &FeatureLevelMapView::ReturnToMainMapClicked);
}

LevelProxy FeatureLevelMapView::FarthestUnlockedLevel() const {
  const auto feature = Feature();
  return feature ? feature->GetNextLevel() : LevelProxy::Invalid();
}

LevelProxy FeatureLevelMapView::FarthestCompletedLevel() const {
  const auto feature = Feature();
  const auto database = feature ? feature->MapLevelDatabase() : nullptr;
  return database ? LevelProxy(*database, {feature->FarthestCompletedLevel()}) : LevelProxy::Invalid();
}

void FeatureLevelMapView::OnAndroidBackButton() { BackToMainMap(Feature()); }

void FeatureLevelMapView::ReturnToMainMapClicked(const UIEvent&) { BackToMainMap(Feature()); }

void FeatureLevelMapView::HandleScrollPanelClicked(map::MapDotBase& mapDot) {
  const auto feature = Feature();
  if (!feature) return;
  const LevelProxy next = feature->GetNextLevel();
  // With level 4 as the farthest won, only the dot with id 5 gets past this test, and not even
  // that one when entry 5 is a reward.
  if (mapDot.LevelId() != next.Index() || IsReward(next)) return;
  StartNextLevel(next);
}

bool FeatureLevelMapView::LastPlayedLevelBelongsToCurrentMap() const {
  // Compared by name, so the text handed back by the flow has to match the enumerator's name
  // exactly.
  return lastLevelPlayedType == EnumName(FeatureLevelType());
}

void FeatureLevelMapView::ShowLevelStartView(const LevelProxy& levelProxy) {
  auto parameters = std::make_shared<level::LevelFlowParameters>();
  parameters->levelProxy = levelProxy;
  parameters->levelIndex = levelProxy.Index();
  parameters->levelType = FeatureLevelType();
  // The trailing space is part of the localization key.
  parameters->titleText = views::L::Get("Level ") + levelProxy.DisplayName();
  level::GameFlow::StartNewGameFlow(std::move(parameters));
}

Routine FeatureLevelMapView::AnimatePlayerAvatarIfProgress() {
  if (!didProgress) co_return;
  // The level to show at startup takes precedence; the focused level stands in when there is none.
  const LevelProxy& reached = levelToShowAtStartup.IsValid() ? levelToShowAtStartup : levelToFocus;
  if (!reached.IsValid()) co_return;
  // When level 5 was reached, the avatar walks from dot 4 to dot 5.
  co_yield MovePlayerAvatar(reached.PreviousLevel().Index(), reached.Index());
}

Routine FeatureLevelMapView::OpenMap() {
  // The music is switched before the first yield, so it changes as the opening begins. Without a
  // music manager the map still opens.
  if (auto* music = ManagerRepository::Find<GameMusicManager>()) {
    music->SetBackgroundMusic(platform::Database::Sounds().MenuMusic);
  }
  co_yield views::TransitionAnimation::AnimateOut(true);
}

std::shared_ptr<const map::MapAvatarController::IDataRetriever> FeatureLevelMapView::GetMapAvatarDataRetriever() {
  // The retriever keeps a reference to this view and reads the progress when asked, so it needs no
  // update after a win.
  return std::make_shared<MapAvatarDataRetriever>(Ref<FeatureLevelMapView>(this));
}

views::UIViewState FeatureLevelMapView::ShowNoMoreLivesView() {
  return views::UIViewManager::Instance().ShowView<shop::NoMoreLivesView>();
}

Ref<SceneObject> FeatureLevelMapView::MapAvatarDataRetriever::GetAvatarRoot() const {
  return mapViewBase ? Ref<SceneObject>(mapViewBase->ScrollPanel().ScrollRoot()) : nullptr;
}

int FeatureLevelMapView::MapAvatarDataRetriever::GetFarthestUnlockedLevel() const {
  const auto feature = mapViewBase ? mapViewBase->Feature() : nullptr;
  // Without a handler the avatar belongs at the first dot.
  return feature ? feature->GetNextLevel().Index() : 0;
}

AnimationCurve FeatureLevelMapView::MapAvatarDataRetriever::GetMovementCurve() const {
  return platform::Database::Curves().MapAvatarMovementCurve;
}

Vec3 FeatureLevelMapView::MapAvatarDataRetriever::GetDotPosition(int dotIndex) const {
  // This far-off depth is what the caller gets when there is no view or streamer to ask.
  Vec3 position(0, 0, -9999);
  if (mapViewBase && mapViewBase->mapStreamer) mapViewBase->mapStreamer->TryGetDotPosition(dotIndex, position);
  return position;
}

// ---------------------------------------------------------------------------------------------------------------------
// Dots

void FeatureMapDot::Describe(TypeBuilder<FeatureMapDot>& type) {
  type.Base<map::MapDotBase>().Property("LevelId", &FeatureMapDot::LevelId, &FeatureMapDot::SetLevelId,
                                        ui::SerializeProperty{});
}

void FeatureMapDot::SetLevelId(int value) {
  levelId = value;
  // An inactive dot only stores the id; there is no redraw here until the dot is active and
  // enabled.
  if (IsActiveAndEnabled()) UpdateUI();
}

LevelProxy FeatureMapDot::Level() const {
  const auto feature = Feature();
  return feature ? feature->GetLevel(levelId) : LevelProxy::Invalid();
}

bool FeatureMapDot::IsUnlocked() const {
  const auto feature = Feature();
  // With level 4 as the farthest won, dots 0 to 5 are unlocked. Without a handler the -1 still
  // unlocks dot 0, so a map has a first dot to show.
  return (feature ? feature->FarthestCompletedLevel() : -1) + 1 >= levelId;
}

bool FeatureMapDot::IsCompleted() const {
  const auto feature = Feature();
  // The same -1 leaves every dot from 0 up uncompleted when there is no handler.
  return (feature ? feature->FarthestCompletedLevel() : -1) >= levelId;
}

void FeatureLevelDotParts::Show(const FeatureMapDot& dot) const {
  const LevelProxy level = dot.Level();
  const bool completed = dot.IsCompleted(), unlocked = dot.IsUnlocked();
  // A completed dot is unlocked as well, so the enabled root has to exclude it. By FeatureMapDot's
  // own tests exactly one of the three roots shows: with level 4 won last, completed for dot 4,
  // enabled for dot 5, disabled for dot 6.
  enabledRoot->SetActive(unlocked && !completed);
  completedRoot->SetActive(completed);
  disabledRoot->SetActive(!unlocked);
  // Without a running instance the map shows by itself, as the first map of a new player.
  lvlNumber->SetText(std::to_string(level.IsValid() ? level.HumanNumber() : dot.LevelId() + 1));
  // The roots and the number are set by now, the number from the dot's id plus one; the icon stays
  // as it was, because there is no level to take a goal from.
  if (!level.IsValid()) return;
  const auto metaData = std::dynamic_pointer_cast<progression::NormalLevelMetaData>(level.LevelMetaData());
  // Metadata that is absent ends up here too, since the cast of a null pointer gives null.
  if (!metaData)
    throw InvalidCastError("The event map's dot " + std::to_string(dot.LevelId()) + " is no normal level.");
  // The goal's sprite as the main map's dots show it, at normal difficulty: the events' levels have no hard ones.
  objectiveIcon->SetSpriteName(platform::Database::Get<puzzle::GoalsDatabase>().GetSpriteNameForGoalType(
      metaData->goalType, platform::LevelDifficulty::Normal));
}

// ---------------------------------------------------------------------------------------------------------------------
// The button layer

void FeatureMapButtonView::Describe(TypeBuilder<FeatureMapButtonView>& type) {
  type.Base<map::MapButtonView>().Handler("ExitClicked", &FeatureMapButtonView::ExitClicked);
}

void FeatureMapButtonView::ExitClicked(const UIEvent&) { BackToMainMap(Feature()); }

void FeatureMapButtonView::OnUpdate() {
  const auto feature = Feature();
  // Set again on each update so that the time counts down. The label is optional, and without a
  // handler the last text stays.
  if (feature && timeLeftLabel) timeLeftLabel->SetText(feature->MapHandler().GetTimeLeftAsText());
}

}  // namespace tobrin::events
