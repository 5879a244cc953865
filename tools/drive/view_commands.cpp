#include <fstream>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "base/text.h"
#include "base/type_registry.h"
#include "boot/managers/manager_repository.h"
#include "drive/extensions.h"
#include "drive/layout_check.h"
#include "engine/assets/resources.h"
#include "engine/overlay/system_overlay.h"
#include "engine/render/clip_rect.h"
#include "engine/scene/scene.h"
#include "features/celebrations/celebration_manager.h"
#include "level/flow/game_flow.h"
#include "level/game/game_view.h"
#include "level/session/level_session.h"
#include "map/views/map_view.h"
#include "progression/gates/gate_manager.h"
#include "progression/main/main_progression.h"
#include "puzzle/effects/board_art.h"
#include "puzzle/effects/spawned_effect.h"
#include "shop/overlay/currency_overlay.h"
#include "shop/rewards/reward_view.h"
#include "ui/input/ui_camera.h"
#include "ui/text/ui_label.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"
#include "views/manager/view_pool.h"

namespace tobrin::drive {
namespace {

using views::UIView;
using views::UIViewManager;
using views::ViewParameters;

// What the gallery shows each view with, so that its texts and buttons are all there. Others take no parameters. The
// texts are the game's own, so that the gallery shows them in each of its languages.
const std::map<std::string, std::vector<std::string>, std::less<>> kSamples{
    {"MessageBoxView", {"Connection Failed", "Please check your internet connection and try again.", "Later", "Retry"}},
    {"MessageBoxLargeView",
     {"Unexpected Error",
      "Unfortunately an unexpected error occurred. The developers have been notified of the error. The game will now "
      "quit.",
      "OK"}},
    {"LoadingDialogueView", {"Loading..."}},
    {"ProgressView", {"Loading..."}},
    {"InfoSlideInView", {}},
    {"PurchaseContinueView", {"ShopItemContinue"}},
    {"PurchaseSpecialContinueView", {"ShopItemContinueResetBombsSpecial"}},
    {"PurchaseProgressView", {"ShopItemBoosterPowerPieces"}},
    {"StarTournamentRewardView", {"2"}},
    {"LevelDashRewardView", {"1"}},
    {"LevelDashStartView", {"false", "12"}},
};

const std::set<std::string, std::less<>> kTranslatedSamples{"MessageBoxView", "MessageBoxLargeView",
                                                            "LoadingDialogueView", "ProgressView"};

// The views of a level present the play of a main level, as a player on the third level sees them.
constexpr int kSampleLevel = 3;
constexpr int kSamplePoints = 12480;
const std::set<std::string, std::less<>> kLevelViews{"GameView",          "LevelStartView", "LevelResultView",
                                                     "LevelFailedView",   "PauseMenuView",  "ObjectiveSlideInView",
                                                     "TestLevelEndedView"};
// The level screen plays its opening as the level's flow starts it, and waits for the player's first chain: its
// goal's slide-in closes by itself, and the offer of free boosters before the level is turned down.
constexpr std::string_view kLevelScreen = "GameView";
constexpr std::string_view kLevelOffer = "FreeGoodiesView";
constexpr double kOpeningSeconds = 30;

// Views whose own animation goes on after they have come in, with the seconds it takes.
// The goal's banner brings its goal in after it has slid in; the tournament test wobbles its many buttons in one by
// one; the daily quests' first opening plays the head start's days before the quest of the day shows, and their
// result stamps its word before the chest and the way on come.
const std::map<std::string, double, std::less<>> kSettling{{"IntroView", 2.5},
                                                           {"RewardView", 2.0},
                                                           {"ObjectiveSlideInView", 2.0},
                                                           {"PiggyBankCollectorView", 0.2},
                                                           {"TournamentTestView", 2.5},
                                                           {"DailyQuestView", 8.0},
                                                           {"DailyQuestResultView", 1.5}};

// Views that the game shows only over another one, with that one: the jar catches the coins of a level over its
// result, and is caught with its coin in the air; a feature map's buttons and its prize, and the tournament's buttons,
// stand over their own map, not the main one's.
const std::map<std::string, std::string, std::less<>> kShownOver{
    {"PiggyBankCollectorView", "LevelResultView"},
    {"OneLifeChallengeMapButtonView", "OneLifeChallengeMapView"},
    {"OneLifeChallengeRewardView", "OneLifeChallengeMapView"},
    {"TreasureHuntMapButtonView", "TreasureHuntMapView"},
    {"TreasureHuntRewardView", "TreasureHuntMapView"},
    {"TournamentViewButtons", "TournamentView"}};
// The seconds that the view below takes to count its score up.
constexpr double kBelowSettling = 2.5;

// The coin bar rides on the view that obtains it, in that view's layer and at its place there, as no screen of its own
// would show it: the gallery shows it as the map's buttons hold it.
constexpr std::string_view kOverlay = "CurrencyOverlay";

// The gallery's popups come up over the map, as they do in play.
const std::string kBackdrop{"MapView"};
constexpr double kMapSettling = 2;
// The most rounds that bring a popup, or find the map still on the move, before the gallery goes on regardless.
constexpr int kMapPopups = 24;

// A text on which this many of its own units are drawn shorter than a pixel, across or up, cannot be read; at its own
// size they are a few pixels.
constexpr float kReadable = 8;

// Long enough for any one-off effect, such as the fireworks of a won level.
constexpr int kEffectFrames = 600;

bool AnyEffectPlays() {
  return std::ranges::any_of(Scene::Current().FindComponents<puzzle::SpawnedEffect>(),
                             [](const Ref<puzzle::SpawnedEffect>& effect) { return effect->IsActiveAndEnabled(); });
}

std::shared_ptr<level::LevelFlowParameters> SampleLevel() {
  auto data = std::make_shared<level::LevelFlowParameters>();
  data->levelProxy = MainLevel(kSampleLevel);
  data->levelIndex = data->levelProxy.Index();
  data->levelType = level::LevelType::Normal;
  data->titleText = Format(views::L::Get("Level {0}"), data->levelProxy.DisplayName());
  data->points = kSamplePoints;
  data->previousPoints = kSamplePoints;
  data->numberOfStars = 2;
  return data;
}

// The session that the views of a level and the gate's result read, started on the sample level with those points
// unless a level is being played.
void StartSampleSession(const level::LevelFlowParameters& data, int points = kSamplePoints) {
  auto* session = ManagerRepository::Find<level::LevelSession>();
  if (!session || level::GameFlow::IsRunning()) return;
  session->StartNewGame(data, {}, session->CreateSessionID(), true);
  session->Points = points;
}

// The gate's views tell of the quests of the gate that the player stands on. A player who has not come so far is
// taken to the first gate, by winning the levels before it; one who has passed a gate keeps their progress.
void StandOnFirstGate() {
  const auto* gates = ManagerRepository::Find<progression::IGateManager>();
  if (!gates || gates->PlayerOnGate() || !progression::MainProgressionManager::HasInstance()) return;
  auto& progression = progression::MainProgressionManager::Instance();
  const auto database = progression.GetDatabase();
  if (!database) return;
  for (int index = 0; index < database->NumberOfAvailableLevels(); ++index) {
    if (!progression::IsGate(database->GetLevel(index))) continue;
    if (progression.GetFarthestUnlockedLevelIndex() < index) progression.Developer_CompleteLevels(index - 1, 3, true);
    return;
  }
}

ViewParameters SampleParameters(std::string_view name, const std::shared_ptr<level::LevelFlowParameters>& level) {
  if (kLevelViews.contains(name)) return ViewParameters(level);
  if (name == "CelebrationView") {
    // The celebration of a bought offer, with the boosters that it brought.
    auto rewards = std::make_shared<features::RewardCollection>();
    rewards->Set("ColorDestroyer", 1);
    rewards->Set("ExtraMoves", 1);
    rewards->Set("PiecePainter", 1);
    ViewParameters parameters;
    parameters.values.emplace_back(rewards);
    parameters.values.emplace_back(features::RewardType::Pack);
    return parameters;
  }
  if (name == "RewardView") {
    return ViewParameters(shop::Rewards::RewardView::Input{.title = views::L::Get("Rewards"),
                                                           .rewards = {{.ItemId = "Coin", .Amount = 200},
                                                                       {.ItemId = "ColorDestroyer", .Amount = 1},
                                                                       {.ItemId = "PiecePainter", .Amount = 2}}});
  }
  if (auto featureMap = FeatureMapSampleParameters(name)) return *std::move(featureMap);
  if (auto meta = MetaSampleParameters(name)) return *std::move(meta);
  if (auto tournament = TournamentSampleParameters(name)) return *std::move(tournament);
  if (name == "FacebookShareBeatAFriendView") return SocialShareSample();
  ViewParameters parameters;
  if (const auto sample = kSamples.find(name); sample != kSamples.end()) {
    // The dialogs show what they are given, which their callers have translated.
    const bool texts = kTranslatedSamples.contains(name);
    for (const std::string& text : sample->second) parameters.values.emplace_back(texts ? views::L::Get(text) : text);
  }
  return parameters;
}

// The sample level in play, as a player sees it before the first chain.
void PlaySampleLevel(Driver& driver, UIViewManager& manager, const views::UIViewState& shown) {
  const Ref<level::GameView> screen = shown.View().As<level::GameView>();
  if (!screen) return;
  driver.WaitUntil([] { return puzzle::BoardArtIsReady(); }, "the board's art");
  screen->Init();
  driver.WaitUntil(
      [&] {
        const Ref<UIView> top = manager.GetTopLayerView();
        if (top && top->Name() == kLevelOffer && !manager.AnyViewsAnimating() && !top->IsClosing()) top->Close();
        return screen && !screen->IsOpening() && ViewTakingInput() == kLevelScreen;
      },
      "the level's opening to end", kOpeningSeconds);
}

UIViewManager& Manager(Driver& driver) {
  driver.WaitUntil([] { return UIViewManager::HasInstance(); }, "the boot to end");
  return UIViewManager::Instance();
}

Ref<UIView> TopView() { return UIViewManager::HasInstance() ? UIViewManager::Instance().GetTopLayerView() : nullptr; }

// Whether the input camera of the layer that shows the object is on. An overlay is shown on the layer of a view that
// uses it; an object on no layer has nothing switched off.
bool TakesTouches(const SceneObject& object) {
  const Ref<views::UIViewLayer> layer = object.GetComponentInParent<views::UIViewLayer>();
  return !layer || layer->GetUICamera()->IsEnabled();
}

bool IsReady(const std::string& viewName) { return ViewTakingInput() == viewName; }

void Until(Driver& driver, const Arguments& arguments) {
  const std::string& view = arguments.Text(0);
  const double seconds = arguments.Count() > 1 ? arguments.Number(1) : Driver::kPatience;
  driver.WaitUntil([&] { return IsReady(view); }, fmt::format("{} to be on top and take input", view), seconds);
}

// A view's class when there is one of that name, or else the template of that name below Views/.
views::UIViewState Show(UIViewManager& manager, const std::string& view, ViewParameters parameters) {
  const Type* type = nullptr;
  try {
    type = TypeRegistry::Global().Find(view);
  } catch (const ArgumentError&) {
    // A name that two classes share: its template below Views/ says which.
  }
  if (type && type->IsA(TypeOf<UIView>())) {
    return manager.ShowView(type->id, std::move(parameters));
  }
  const views::ViewCatalog catalog;
  const auto path = catalog.Paths().find(view);
  if (path == catalog.Paths().end()) throw CommandError(fmt::format("There is no view {}.", view));
  manager.AddNewViewToPool(Resources::Require<Template>(path->second));
  return manager.ShowView(view, std::move(parameters));
}

ViewParameters ParametersOf(const Arguments& arguments) {
  // The live events' and the surveys' screens that need more than texts show with the gallery's samples.
  if (arguments.Count() == 1) {
    if (auto featureMap = FeatureMapSampleParameters(arguments.Text(0))) return *std::move(featureMap);
    if (arguments.Text(0).starts_with("Survey")) {
      if (auto survey = MetaSampleParameters(arguments.Text(0))) return *std::move(survey);
    }
  }
  ViewParameters parameters;
  for (int i = 1; i < arguments.Count(); ++i) parameters.values.emplace_back(arguments.Text(i));
  return parameters;
}

// The showings that scripts started, for `results`.
std::vector<std::pair<std::string, views::UIViewState>>& Shown() {
  static std::vector<std::pair<std::string, views::UIViewState>> shown;
  return shown;
}

void ShowCommand(Driver& driver, const Arguments& arguments) {
  UIViewManager& manager = Manager(driver);
  if (ShowCrossPromotionSample(arguments.Text(0)) || ShowAccountSample(arguments.Text(0)) ||
      ShowOffersSample(arguments.Text(0)) || ShowHardLevelsSample(arguments.Text(0))) {
    return driver.Step();
  }
  const bool records = arguments.Count() == 1 && arguments.Text(0) == "FacebookShareBeatAFriendView";
  Shown().emplace_back(arguments.Text(0),
                       Show(manager, arguments.Text(0), records ? SocialShareSample() : ParametersOf(arguments)));
  // A survey's screens alone show the shipped survey, as in the gallery.
  if (arguments.Count() == 1) FillMetaSample(arguments.Text(0), Shown().back().second);
  FillSupportSample(Shown().back().second);
  driver.Step();
}

// "MessageBoxView 1" once it has closed with 1, "MessageBoxView open" until then.
JsonValue Results() {
  ArrayList results;
  for (const auto& [name, state] : Shown()) {
    results.Add(fmt::format("{} {}", name, state.IsClosed() ? ViewParameters(state.ClosingResult()).Text(0) : "open"));
  }
  return results;
}

// The map, with the views that come with it, shown once and kept under every other view of the gallery; none when
// the game has no map.
std::vector<Ref<UIView>> ShowBackdrop(Driver& driver, UIViewManager& manager, const views::ViewCatalog& catalog) {
  if (!catalog.Paths().contains(kBackdrop)) return {};
  const auto showMap = [&] {
    Show(manager, kBackdrop, {});
    driver.WaitUntil([&] { return !manager.AnyViewsAnimating() && !manager.IsFading(); }, "the map to come in");
  };
  // The map's arrival, in which it goes to the player's level, brings its popups as it ends. What a closed popup went
  // on to may still play on the map, as the piggy bank's pan to the level where its jar opens and back: the map
  // stands still once the player may touch it again.
  const auto atRest = [&] {
    const auto map = manager.FindView<map::MapViewBase>();
    return !map ||
           (!map->IsStartupSequenceRunning() && !map->ScrollPanel().IsAnimating() && !ui::UICamera::InputDisabled());
  };
  showMap();
  // The popups that the map brings up on its own, an offer say, one after another, are not part of it. One of them
  // may take the player on to another screen, a tournament's say, from which the map is shown again. Each comes a
  // little after the last has closed, so the map has settled once two rounds running have brought none.
  std::vector<Ref<UIView>> backdrop;
  for (int round = 0, quiet = 0; round < kMapPopups && quiet < 2; ++round) {
    driver.Wait(kMapSettling);
    backdrop.clear();
    for (int index = 0; index < manager.StackCount(); ++index) {
      const Ref<UIView> view = manager.GetAtIndex(index);
      if (view->Name().starts_with(kBackdrop)) backdrop.push_back(view);
    }
    const bool alone = !backdrop.empty() && std::cmp_equal(backdrop.size(), manager.StackCount());
    quiet = alone && atRest() ? quiet + 1 : 0;
    if (alone) continue;
    manager.CloseAll(backdrop);
    if (backdrop.empty()) {
      driver.WaitUntil([&] { return manager.StackCount() == 0 && !manager.IsFading(); }, "the views to close");
      showMap();
    }
  }
  return backdrop;
}

// A stand-in's sheet that a view brought up, such as the social network's sign-in that the friend selection asks for
// when nobody is signed in, is cancelled as the back button would, so that it stands over no later picture.
void CancelSheets(Driver& driver) {
  if (!SystemOverlay::CurrentSheet()) return;
  while (const auto sheet = SystemOverlay::CurrentSheet()) {
    SystemOverlay::Dismiss(sheet);
    if (sheet->onAnswer) sheet->onAnswer(std::nullopt);
  }
  driver.Step();
}

// What the last gallery's layout check found, a line each: "ShopView overlap ShopView/A ShopView/B".
std::vector<std::string>& GalleryFindings() {
  static std::vector<std::string> found;
  return found;
}

void Gallery(Driver& driver, const Arguments& arguments) {
  const std::filesystem::path folder = arguments.Text(0);
  std::filesystem::create_directories(folder);
  // Each view's picture, and what the layout check finds on it.
  std::ofstream table(folder / "layout.tsv");
  table << kLayoutTableHeader;
  int views = 0;
  GalleryFindings().clear();
  const auto shoot = [&](const std::string& name) {
    driver.SaveScreenshot(folder / (name + ".png"));
    const std::vector<LayoutFinding> found = CheckLayoutOnTop();
    table << LayoutTable(name, found);
    ++views;
    for (const LayoutFinding& finding : found) {
      GalleryFindings().push_back(fmt::format("{} {} {}", name, finding.kind, fmt::join(finding.elements, " ")));
    }
  };
  UIViewManager& manager = Manager(driver);
  const views::ViewCatalog catalog;
  const std::shared_ptr<level::LevelFlowParameters> level = SampleLevel();
  manager.CloseAll();
  driver.WaitUntil([&] { return manager.StackCount() == 0 && !manager.IsFading(); }, "the views to close");
  StandOnFirstGate();
  StartSampleSession(*level);
  std::vector<Ref<UIView>> backdrop = ShowBackdrop(driver, manager, catalog);
  const auto onlyBackdrop = [&] {
    for (int index = 0; index < manager.StackCount(); ++index) {
      if (std::ranges::count(backdrop, manager.GetAtIndex(index)) == 0) return false;
    }
    return !manager.IsFading();
  };
  for (const auto& [name, path] : catalog.Paths()) {
    manager.CloseAll(backdrop);
    driver.WaitUntil(onlyBackdrop, "the views to close");
    CancelSheets(driver);
    // A screen that went on to another, as the story goes on to the map, took the map with it.
    if (manager.StackCount() != static_cast<int>(backdrop.size())) {
      manager.CloseAll();
      driver.WaitUntil([&] { return manager.StackCount() == 0 && !manager.IsFading(); }, "the views to close");
      backdrop = ShowBackdrop(driver, manager, catalog);
    }
    // A view's effects outlive it for a moment, and would show in the next one's picture.
    for (int frame = 0; frame < kEffectFrames && AnyEffectPlays(); ++frame) driver.Step();
    const bool inBackdrop =
        std::ranges::any_of(backdrop, [&](const Ref<UIView>& view) { return view->Name() == name; });
    if (inBackdrop) {
      driver.Wait(0.5);
      shoot(name);
      continue;
    }
    if (name == kOverlay && !backdrop.empty()) {
      manager.ObtainOverlay<shop::CurrencyOverlay>(backdrop.back());
      driver.Wait(0.5);
      shoot(name);
      manager.ReleaseOverlay<shop::CurrencyOverlay>();
      continue;
    }
    const std::function<void()> forgetTournament = FillTournamentSample(name);
    const std::function<void()> forgetCompetition = FillCompetitionSample(name);
    const std::function<void()> forgetStreak = FillStreakSample(name);
    const std::function<void()> forgetEvent = FillRunningEventSample(name);
    if (const auto below = kShownOver.find(name); below != kShownOver.end()) {
      Show(manager, below->second, SampleParameters(below->second, level));
      driver.WaitUntil([&] { return !manager.AnyViewsAnimating(); }, below->second + " to come in");
      driver.Wait(kBelowSettling);
    }
    // The level screen plays the sample level from its start, its board's art back whole, as the level's flow starts
    // it.
    if (name == kLevelScreen) {
      StartSampleSession(*level, 0);
      puzzle::ReadyBoardArt();
    }
    const views::UIViewState shown = Show(manager, name, SampleParameters(name, level));
    FillCompetitionSample(shown);
    FillMetaSample(name, shown);
    FillOffersSample(name, shown);
    FillSupportSample(shown);
    // A view that closes as soon as it is in stays a moment on its way out.
    const auto closing = [&] { return shown.IsClosed() || (shown.View() && shown.View()->IsClosing()); };
    driver.WaitUntil([&] { return !manager.AnyViewsAnimating() || closing(); }, name + " to come in");
    if (name == kLevelScreen) PlaySampleLevel(driver, manager, shown);
    FillSocialSample(driver, shown);
    const auto settling = kSettling.find(name);
    driver.Wait(closing() ? 0.2 : settling == kSettling.end() ? 0.5 : settling->second);
    shoot(name);
    forgetTournament();
    forgetCompetition();
    forgetStreak();
    forgetEvent();
    // The views of a level after it read the sample's points, not what its play left.
    if (name == kLevelScreen) StartSampleSession(*level);
  }
  // The views that only their own flows fill, shown as those flows would show them, with the seconds that each
  // family takes to settle (the accounts' ticks fade in).
  const struct {
    const std::vector<std::string>& names;
    bool (*show)(const std::string&);
    double settling;
  } filled[] = {{CrossPromotionSampleNames(), ShowCrossPromotionSample, 0.5},
                {OffersSampleNames(), ShowOffersSample, 0.5},
                {AccountSampleNames(), ShowAccountSample, 1.2},
                {HardLevelsSampleNames(), ShowHardLevelsSample, 0.5}};
  for (const auto& family : filled) {
    for (const std::string& name : family.names) {
      manager.CloseAll(backdrop);
      driver.WaitUntil(onlyBackdrop, "the views to close");
      CancelSheets(driver);
      family.show(name);
      driver.WaitUntil([&] { return !manager.AnyViewsAnimating(); }, name + " to come in");
      driver.Wait(family.settling);
      shoot(name);
    }
  }
  manager.CloseAll();
  driver.Step();
  driver.Print(Hashtable{{"views", views}, {"layout_findings", GalleryFindings().size()}});
}

// A view that blocks the others takes every touch: the buttons of the views below it do not answer. Nor do those of a
// view whose input is switched off for a while, as the map's is during its arrival.
void DropBlockedButtons(Sight& sight) {
  if (!UIViewManager::HasInstance()) return;
  const UIViewManager& manager = UIViewManager::Instance();
  int lowestAnswering = 0;
  for (int index = manager.StackCount() - 1; index >= 0; --index) {
    if (!manager.GetAtIndex(index)->BlockOtherViews) continue;
    lowestAnswering = index;
    break;
  }
  std::erase_if(sight.buttons, [&](const Sight::Button& button) {
    if (button.object && !TakesTouches(*button.object)) return true;
    const Ref<UIView> view = button.object ? button.object->GetComponentInParent<UIView>() : nullptr;
    for (int index = 0; view && index < lowestAnswering; ++index) {
      if (manager.GetAtIndex(index).Get() == view.Get()) return true;
    }
    return false;
  });
}

// The texts on show: of every label that a camera draws, where it is drawn.
void AddLabels(Sight& sight) {
  DropBlockedButtons(sight);
  const std::span<const Ref<Camera>> cameras = Camera::All();
  for (const Ref<UILabel>& label : Scene::Current().FindComponents<UILabel>()) {
    if (!label->IsActiveAndEnabled() || label->Text().empty() || label->Alpha() <= 0) continue;
    const auto camera = std::ranges::find_if(cameras, [&](const Ref<Camera>& it) {
      return !it->targetTexture && HasLayer(it->cullingMask, label->Owner().Layer());
    });
    if (camera == cameras.end()) continue;
    // A list's rows that are scrolled out of it are cut away.
    if (ClipRect::Hides(label->Owner(), label->Owner().Position())) continue;
    const Vec3 place = (*camera)->WorldToScreenPoint(label->Owner().Position());
    // A button that waits for its turn to wobble in is shrunk to nothing: its title cannot be read, nor the button hit.
    const auto drawn = [&](Vec3 side) {
      return glm::length(Vec2((*camera)->WorldToScreenPoint(label->Owner().TransformPoint(side)) - place));
    };
    if (std::min(drawn({kReadable, 0, 0}), drawn({0, kReadable, 0})) < 1) continue;
    if ((*camera)->PixelArea().Contains(Vec2(place))) sight.texts.push_back({label->Text(), Vec2(place)});
  }
}

}  // namespace

std::string ViewTakingInput() {
  const Ref<UIView> top = TopView();
  const bool ready = top && !UIViewManager::Instance().AnyViewsAnimating() && !UIViewManager::Instance().IsFading() &&
                     !UICamera::InputDisabled() && TakesTouches(top->Owner());
  return ready ? top->Name() : "";
}

void AddViewCommands(Driver& driver) {
  driver.OnLook.Add(&driver, AddLabels);
  driver.AddCommand("until VIEW [SECONDS]", std::bind_front(Until, std::ref(driver)));
  driver.AddCommand("show VIEW [\"TEXT\"] ...", std::bind_front(ShowCommand, std::ref(driver)));
  driver.AddCommand("gallery DIR", std::bind_front(Gallery, std::ref(driver)));
  driver.AddDumpKey("results", Results);
  driver.AddDumpKey("layoutFindings", [] { return JsonValue(ArrayList::From(GalleryFindings())); });
  driver.AddDumpKey("views", [] {
    if (!UIViewManager::HasInstance()) return JsonValue(ArrayList{});
    return JsonValue(ArrayList::From(UIViewManager::Instance().GetViewNameStack()));
  });
}

}  // namespace tobrin::drive
