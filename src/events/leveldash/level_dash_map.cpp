/*
 * Shows a running level dash on the main map. LevelDashMainMap listens to the map's appear and
 * disappear events and keeps one avatar handler for the visible map and one button handler per
 * button layer, so their lifetimes follow the map. The avatar handler adds trophies and faces as
 * the avatar controller reports updates, and asks for a new pass when a dash starts, refreshes or
 * ends. The info provider answers the map's queries by index. Standings are read from the shared
 * LevelDashManager on each call, so none are stored here.
 */
#include "events/leveldash/level_dash_map.h"

#include <fmt/format.h>

#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "core/random/random_helper.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "events/leveldash/level_dash_manager.h"
#include "events/leveldash/level_dash_views.h"
#include "map/views/map_view.h"
#include "progression/levels/level_database_collection.h"
#include "progression/levels/level_metadata.h"
#include "social/portraits/portraits.h"
#include "ui/elements/ui_element.h"
#include "ui/text/ui_label.h"
#include "ui/widgets/quads.h"

namespace tobrin::events::leveldash {

namespace {

// The key under which the trophy is put on an avatar. Adding and removing must use the same one,
// or an old trophy would stay beside the new.
constexpr std::string_view kIconType = "level-dash";

// Null when no manager is registered; the callers here treat that as there being no dash. The
// shared pointer keeps the manager alive while a caller works with it.
std::shared_ptr<LevelDashManager> Dash() {
  return ManagerRepository::Has<LevelDashManager>() ? ManagerRepository::GetShared<LevelDashManager>() : nullptr;
}

}  // namespace

bool MainMapLevelDashAvatarsInfoProvider::IsShowing() const {
  const auto dash = Dash();
  return dash && dash->IsActive();
}

// The count and the indices below refer to a list that is built anew on each call. A refresh
// between two calls can shorten it, so each lookup checks its index again.
int MainMapLevelDashAvatarsInfoProvider::GetAvatarsCount() const {
  const auto dash = Dash();
  return dash ? static_cast<int>(dash->GetAllOtherEntries().size()) : 0;
}

// Gives -1 for no dash, a stale index or an entry without a completed level. MaxLevel counts from
// 1 and the dots from 0, so level 12 is non-gate index 11; the database then turns that into a dot
// index, and without a database 11 is used as it is.
int MainMapLevelDashAvatarsInfoProvider::GetDotIndexForAvatar(int index) const {
  const auto dash = Dash();
  if (!dash) return -1;
  const std::vector<Entry> others = dash->GetAllOtherEntries();
  if (index < 0 || index >= static_cast<int>(others.size())) return -1;
  const int maxLevel = others[static_cast<size_t>(index)].MaxLevel;
  if (maxLevel < 1) return -1;
  auto* levels = ManagerRepository::Find<progression::ILevelDatabaseCollection>();
  const auto database = levels ? levels->GetLevelDatabase(progression::MapIdentifier::Main) : nullptr;
  // The farthest completed level's dot, gate dots counted.
  return database ? database->NonGateIndexToDotIndex(maxLevel - 1) : maxLevel - 1;
}

// Returns a copy, since GetCloudUser() points into the manager's local state, which a later update
// may replace. Empty also when the group's users hold no one with the entry's id.
std::optional<cloud::CloudUser> MainMapLevelDashAvatarsInfoProvider::GetCloudUser(int index) const {
  const auto dash = Dash();
  if (!dash) return std::nullopt;
  const std::vector<Entry> others = dash->GetAllOtherEntries();
  if (index < 0 || index >= static_cast<int>(others.size())) return std::nullopt;
  const cloud::CloudUser* user = dash->GetCloudUser(others[static_cast<size_t>(index)].UserId);
  return user ? std::optional(*user) : std::nullopt;
}

// Taken from the entry itself, so a competitor without a known cloud user still has one.
std::optional<std::string> MainMapLevelDashAvatarsInfoProvider::GetDeviceId(int index) const {
  const auto dash = Dash();
  if (!dash) return std::nullopt;
  const std::vector<Entry> others = dash->GetAllOtherEntries();
  if (index < 0 || index >= static_cast<int>(others.size())) return std::nullopt;
  return others[static_cast<size_t>(index)].DeviceId;
}

// Rank 1 gives "LevelDash/LevelDashTrophyIcon1". No range check is made here;
// GetAvatarLeaderIconPrefab() has already kept the rank within the prize places.
std::string LevelDashMapAvatarModifierProvider::GetAvatarLeaderIconPrefabPath(int rank) const {
  return fmt::format("LevelDash/LevelDashTrophyIcon{}", rank);
}

// The manager is looked up once, here. The lambdas hold a bare this, so the subscriptions are
// members; being declared last, they are destroyed before the pointers that the lambdas use.
LevelDashMapAvatarHandler::LevelDashMapAvatarHandler(Ref<map::MapAvatarController> controller,
                                                     std::shared_ptr<ILevelDashMapAvatarModifierProvider> modifier)
    : mapAvatarController(std::move(controller)), levelDashManager(Dash()), modifierProvider(std::move(modifier)) {
  if (!mapAvatarController) return;
  playerUpdated = mapAvatarController->OnPlayerAvatarUpdated.Subscribe(
      [this](map::MapAvatar& avatar) { ModifyAvatarForLevelDash(avatar, true); });
  otherUpdated = mapAvatarController->OnOtherAvatarUpdated.Subscribe(
      [this](map::MapAvatar& avatar) { ModifyAvatarForLevelDash(avatar, false); });
  if (!levelDashManager) return;
  const auto changed = [this](LevelDashManager&) { OnLevelDashActivationStateChanged(); };
  started = levelDashManager->OnLevelDashStarted.Subscribe(changed);
  refreshed = levelDashManager->OnLevelDashEntriesRefresh.Subscribe(changed);
  ended = levelDashManager->OnLevelDashEnded.Subscribe(changed);
}

LevelDashMapAvatarHandler::~LevelDashMapAvatarHandler() = default;

// No avatar is changed here. The icons are set in ModifyAvatarForLevelDash(), which the
// controller's update events call.
void LevelDashMapAvatarHandler::OnLevelDashActivationStateChanged() {
  if (mapAvatarController) mapAvatarController->UpdateAllAvatars();
}

// Runs on each avatar update, so it must give the same result when repeated. An avatar without a
// device id can't be matched to an entry and is left as it is.
void LevelDashMapAvatarHandler::ModifyAvatarForLevelDash(map::MapAvatar& mapAvatar, bool isMyAvatar) {
  const std::string deviceId = mapAvatar.DeviceId().value_or("");
  if (deviceId.empty() || !levelDashManager || !modifierProvider) return;
  if (!levelDashManager->IsActive()) {
    mapAvatar.RemoveAdditionalIcon(std::string(kIconType));
    return;
  }
  const auto& user = mapAvatar.CloudUser();
  if (const auto icon = GetAvatarLeaderIconPrefab(deviceId, user ? user->CloudId : "")) {
    // The earlier trophy goes first, so that repeated updates don't stack icons and a changed rank
    // replaces the old one.
    mapAvatar.RemoveAdditionalIcon(std::string(kIconType));
    mapAvatar.AddAdditionalIcon(std::string(kIconType), icon);
  }
  // The player's own avatar gets the trophy but keeps its portrait.
  if (isMyAvatar || !mapAvatar.portrait) return;
  // A competitor with a social network id shows that picture; everyone else the same stand-in every time.
  const std::string externalId = user ? user->ExternalId : "";
  auto* loader = ManagerRepository::Find<social::IPortraitLoader>();
  if (const auto widget = mapAvatar.portrait->GetComponent<social::FacebookPortraitWithProgress>();
      widget && loader && !externalId.empty()) {
    mapAvatar.portrait->SetActive(true);
    widget->Load(loader, externalId);
    return;
  }
  if (const Ref<ui::UITextureQuad> face = mapAvatar.portrait->GetComponentInChildren<ui::UITextureQuad>()) {
    if (auto picture = core::RandomHelper::PortraitOf(deviceId)) face->SetTexture(std::move(picture));
    mapAvatar.portrait->SetActive(true);
  }
}

// Expects levelDashManager and modifierProvider to be set, as its caller has checked. Ranks are
// dense, so players can share a trophy: levels 14, 14 and 12 give ranks 1, 1 and 2. A rank without
// a prize gives null.
std::shared_ptr<const Template> LevelDashMapAvatarHandler::GetAvatarLeaderIconPrefab(const std::string& deviceId,
                                                                                     const std::string& userId) {
  const int rank = levelDashManager->GetRank(deviceId, userId);
  if (rank < 1 || rank > levelDashManager->GetRewardsCount()) return nullptr;
  return Resources::Load<Template>(modifierProvider->GetAvatarLeaderIconPrefabPath(rank));
}

void LevelDashMapButton::Describe(TypeBuilder<LevelDashMapButton>& type) {
  type.FullName("QuorvelModules.PuzzleGames.LevelDash.Views.LevelDashMapButton")
      .Base<map::SideMapButton>()
      .Field("timerLabel", &LevelDashMapButton::timerLabel)
      .Handler("LevelDashButtonClicked", &LevelDashMapButton::LevelDashButtonClicked);
}

// The button knows nothing of the manager and asks these two functions instead. Until they are set
// it counts as hidden and its timer text is left alone.
void LevelDashMapButton::Init(std::function<std::string()> timeSource, std::function<bool()> shouldShow) {
  getTimeRemainingFunc = std::move(timeSource);
  shouldShowButtonFunc = std::move(shouldShow);
}

void LevelDashMapButton::Setup() {
  Clicked.Add(this, [this](SideMapButton&) { LevelDashButtonClicked(); });
}

// The time text is built while the button should show, not for a hidden one. VisibilityChecker()
// ignores its argument, hence the empty one.
void LevelDashMapButton::UpdateOncePerSecond() {
  if (timerLabel && getTimeRemainingFunc && VisibilityChecker({})) timerLabel->SetText(getTimeRemainingFunc());
}

bool LevelDashMapButton::VisibilityChecker(const std::any&) const {
  return shouldShowButtonFunc && shouldShowButtonFunc();
}

Vec2 LevelDashMapButton::Size() const { return ui::GetElementSize(*this); }

void LevelDashMapButton::LevelDashButtonClicked() {
  if (auto* controller = ManagerRepository::Find<LevelDashViewController>()) controller->OnSideButtonClicked();
}

LevelDashMapButtonHandler::LevelDashMapButtonHandler(Ref<map::SideButtonsArea> area, Ref<SceneObject> owner,
                                                     std::shared_ptr<const Template> buttonPrefab)
    : sideButtonsArea(std::move(area)), parent(std::move(owner)), buttonTemplate(std::move(buttonPrefab)) {
  TryToInitializeLevelDashButton();
}

LevelDashMapButtonHandler::~LevelDashMapButtonHandler() = default;

// A dash already presented gets its button at once; otherwise the start event brings it. One
// button serves later dashes too, because its visibility is asked from the manager each time.
void LevelDashMapButtonHandler::TryToInitializeLevelDashButton() {
  const auto dash = Dash();
  if (!dash) return;
  if (dash->IsActiveOnClient() && dash->HasPresentedStartView()) {
    CreateLevelDashButton(*dash);
  } else {
    started = dash->OnLevelDashStarted.Subscribe([this](LevelDashManager& manager) { CreateLevelDashButton(manager); });
  }
}

void LevelDashMapButtonHandler::CreateLevelDashButton(LevelDashManager& manager) {
  // The start event can come again while this layer lives, so an existing button ends the call.
  if (button || !sideButtonsArea || !buttonTemplate) return;
  button = buttonTemplate->Instantiate(parent);
  button->name = "LevelDashButton";
  const Ref<LevelDashMapButton> side = button->GetComponent<LevelDashMapButton>();
  if (!side) return;
  // The button's lambdas hold the manager weakly and don't keep it alive. Once it is gone the time
  // is empty and the button hides.
  const std::weak_ptr<LevelDashManager> dash = SharedFrom(manager);
  side->Init(
      [dash] {
        const auto locked = dash.lock();
        return locked ? locked->GetTimeRemainingAsString() : std::string();
      },
      [dash] {
        const auto locked = dash.lock();
        return locked && locked->ShouldShowMapButton();
      });
  // Comes after Init(), so that the area receives a button which can already answer whether it
  // should show.
  sideButtonsArea->InitButton(*side);
}

LevelDashMainMap::LevelDashMainMap() {
  map::MapView::MainMapViewWillAppear.Add(this, [this](map::MapView& view) {
    avatars = std::make_unique<LevelDashMapAvatarHandler>(view.mapAvatarController,
                                                          std::make_shared<LevelDashMapAvatarModifierProvider>());
  });
  map::MapView::MainMapViewWillDisappear.Add(this, [this](map::MapView&) { avatars.reset(); });
  map::MapViewButtons::LayerWillAppear.Add(this, [this](map::MapViewButtons& layer) {
    // A layer that appears again keeps its first handler; without this check a second one would be
    // built just to be thrown away by emplace().
    if (!layer.ButtonsArea() || !layer.levelDashMapButtonPrefab || buttons.contains(&layer)) return;
    buttons.emplace(&layer, std::make_unique<LevelDashMapButtonHandler>(layer.ButtonsArea(), Ref(&layer.Owner()),
                                                                        layer.levelDashMapButtonPrefab));
  });
  // The keys are bare pointers, so the entry has to go with the layer. A later layer at the same
  // address would otherwise be taken for one that already has its button.
  map::MapViewButtons::LayerDisabled.Add(this, [this](map::MapViewButtons& layer) { buttons.erase(&layer); });
}

}  // namespace tobrin::events::leveldash
