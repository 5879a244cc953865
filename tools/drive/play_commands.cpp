#include <algorithm>
#include <ranges>

#include <fmt/format.h>

#include "analytics/privacy/age_info.h"
#include "boot/managers/manager_repository.h"
#include "drive/extensions.h"
#include "engine/overlay/system_overlay.h"
#include "level/boosters/boost_manager.h"
#include "level/boosters/start_booster_button.h"
#include "level/screens/level_start_view.h"
#include "map/views/map_view.h"
#include "progression/gates/gate_manager.h"
#include "progression/main/main_progression.h"
#include "views/manager/ui_view_manager.h"

// A player's way through the game by real input: a new player's start, and level after level from the map.
namespace tobrin::drive {
namespace {

struct Answer {
  std::string control;
  bool byText = false;
};

// The views that come between one level and the next, and what the player taps on each: offers are turned down,
// celebrations taken, the choice of a tournament closed, a lost level is tried again and a won one goes on to the
// next. The daily quests, once they open, are looked at and left, and a survey is put off.
const std::map<std::string, Answer, std::less<>> kAnswers{{"UnlimitedLivesView", {"Close"}},
                                                          {"FreeGoodiesView", {"Dismiss"}},
                                                          {"CelebrationView", {"Ok"}},
                                                          {"GotPresentsView", {"Ok"}},
                                                          {"PurchaseContinueView", {"Close"}},
                                                          {"PurchaseSpecialContinueView", {"Close"}},
                                                          {"LevelFailedView", {"Try again", true}},
                                                          {"LevelResultView", {"Next"}},
                                                          {"MessageBoxLargeView", {"OK"}},
                                                          {"GetMoreLivesView", {"Close"}},
                                                          {"NoMoreLivesView", {"Close"}},
                                                          {"HardLevelsStartedView", {"Ok"}},
                                                          {"HardLevelsReminderView", {"Ok"}},
                                                          {"HardLevelsCompletedView", {"Ok"}},
                                                          {"HardLevelsExpiredView", {"Ok"}},
                                                          {"AskForReviewView", {"Close"}},
                                                          {"StarTournamentStartView", {"Close"}},
                                                          {"StarTournamentLeaderboardView", {"Close"}},
                                                          {"StarTournamentEndedView", {"Close"}},
                                                          {"StarTournamentRewardView", {"Claim"}},
                                                          {"LevelDashStartView", {"Close"}},
                                                          {"LevelDashLeaderboardView", {"Close"}},
                                                          {"LevelDashEndedView", {"Close"}},
                                                          {"LevelDashRewardView", {"Claim"}},
                                                          {"DailyQuestWelcomeView", {"Go"}},
                                                          {"DailyQuestInfoDaysView", {"Ok"}},
                                                          {"DailyQuestView", {"Close"}},
                                                          {"LastLevelCompletedView", {"Close"}},
                                                          {"EngagementRewardsClaimView", {"Claim"}},
                                                          {"EngagementRewardsAlreadyClaimedView", {"Ok"}},
                                                          {"EngagementRewardsFailedView", {"Ok"}},
                                                          {"ReengagementRewardsView", {"Ok"}},
                                                          {"ReengagementRewardsGateView", {"Ok"}},
                                                          {"TournamentSelectView", {"Close"}},
                                                          {"MessageBoxView", {"Button0"}},
                                                          {"SpecialOfferView", {"Close"}},
                                                          {"TreasureHuntRewardInfoView", {"Close"}},
                                                          {"TreasureHuntRewardView", {"Claim"}},
                                                          {"OneLifeChallengeStartInfoView", {"Close"}},
                                                          {"OneLifeChallengeRewardView", {"Claim"}},
                                                          {"OneLifeChallengeLevelResultView", {"Confirm"}},
                                                          {"LevelRushStartView", {"Go"}},
                                                          {"LevelRushEndedView", {"Ok"}},
                                                          {"LevelRushPresentInfoView", {"Ok"}},
                                                          {"LevelRushRewardView", {"Claim"}},
                                                          {"AskForNotificationView", {"Not now", true}},
                                                          {"ClaimEngagementRewardsView", {"Claim"}},
                                                          {"AvailableMessagesPopupView", {"Later"}},
                                                          {"SurveyIntroView", {"Not now", true}},
                                                          {"TNWHotStreakProgressView", {"Close"}},
                                                          {"PiggyBankTutorialView", {"Ok"}},
                                                          {"PiggyBankOfferView", {"Close"}},
                                                          {"PlayWithFriendsView", {"Close"}},
                                                          {"FacebookSelectFriendsAndRequestView", {"Close"}}};

// Views that are on their way somewhere else by themselves.
const std::set<std::string, std::less<>> kPassing{
    "MapView",        "CinematicView",         "GameBackgroundView",           "ProgressView",
    "AfterMathView",  "LoadingDialogueView",   "AchievementsNotificationView", "RewardView",
    "TournamentView", "TournamentViewButtons", "PiggyBankCollectorView"};

// A level that the bot loses so often needs boosters from the script.
constexpr int kMostTries = 6;
// How long the map stays as it is, once its arrival is over, before the player believes that nothing more opens.
constexpr double kMapSettles = 1;
// A player without lives waits for all five to come back.
constexpr double kFullRefill = 5 * 1200;
// A player whose next quest is not ready comes back after an hour.
constexpr double kQuestWait = 3600;

bool Shows(Driver& driver, const Answer& answer) {
  return Locate(driver.Look(), answer.control, answer.byText).has_value();
}

// What the player taps on the view on top, if it is one that waits for them. The piggy bank is closed, unless it
// opens for free, when the coins are taken.
std::optional<Answer> AnswerFor(Driver& driver, const std::string& top) {
  if (top == "PiggyBankView") {
    for (const Answer answer : {Answer{"Close"}, Answer{"Open"}}) {
      if (Shows(driver, answer)) return answer;
    }
    return std::nullopt;
  }
  // Every special offer is its own view, named after the offer; the player turns them all down.
  const auto found = kAnswers.find(top.starts_with("SpecialOfferView") ? std::string("SpecialOfferView") : top);
  if (found == kAnswers.end()) return std::nullopt;
  return found->second;
}

bool Waits(const std::string& top) {
  return top == "PiggyBankView" || kAnswers.contains(top.starts_with("SpecialOfferView") ? "SpecialOfferView" : top);
}

std::string Quoted(const Answer& answer) { return answer.byText ? "\"" + answer.control + "\"" : answer.control; }

// The map on its own, done with what it does on arrival (stars, doodads, popups, the next start view), and nothing
// opening on it for a while.
bool MapIsIdle(Driver& driver) {
  const auto settled = [] {
    const auto map = views::UIViewManager::Instance().FindView<map::MapViewBase>();
    return ViewTakingInput() == "MapViewButtons" && map && !map->IsStartupSequenceRunning();
  };
  for (int frame = RoundToInt(kMapSettles / Time::kFrame); frame > 0; --frame) {
    if (!settled()) return false;
    driver.Step();
  }
  return settled();
}

// On a start view: picks every start booster that the player has, as a second try does.
void PickBoosters(Driver& driver) {
  const auto view = views::UIViewManager::Instance().FindView<level::LevelStartView>();
  const auto& boosters = ManagerRepository::Get<level::BoostManager>();
  for (size_t index = 0; view && index < view->boostButtons.size(); ++index) {
    const Ref<level::StartBoosterButton>& button = view->boostButtons[index];
    if (!button->Unlocked() || button->Selected() || boosters.GetNumberOfBoosters(button->BoosterId()) < 1) continue;
    driver.Execute(fmt::format("tap Booster{}", index));
  }
}

// What the player is after: done() ends the play once the game waits for the player's next choice (a level's start
// view, the gate, or the idle map); onGate says whether a gate on the way has its quests played.
struct Aim {
  std::string what;
  std::function<bool()> done;
  bool playsQuests = false;
};

int Progress() {
  const auto* gates = ManagerRepository::Find<progression::IGateManager>();
  const int keys = gates && gates->PlayerOnGate() ? gates->CurrentGateKeys() : 0;
  return progression::MainProgressionManager::Instance().GetFarthestUnlockedLevelIndex() * 10 + keys;
}

bool NextQuestReady() {
  const auto* gates = ManagerRepository::Find<progression::IGateManager>();
  return gates && gates->PlayerOnGate() && gates->NextPlayReady();
}

// A stand-in's sheet, such as the reminders that a phone showed while the game was closed or an ad break, is read
// and closed. False when there is none.
bool CloseSheet(Driver& driver) {
  if (!SystemOverlay::CurrentSheet()) return false;
  if (Locate(driver.Look(), "OK", true)) {
    driver.Execute("tap \"OK\"");
  } else if (Locate(driver.Look(), "Close", true)) {
    driver.Execute("tap \"Close\"");
  }
  driver.Step();
  return true;
}

// Plays from where the player is, level after level and quest after quest, until the aim is reached. The player takes
// what comes up on the way, closes a stand-in's sheet, turns offers down, tries a lost level again with the start
// boosters that they have, and waits for lives when they run out and for the next quest when it is not ready.
void PlayTowards(Driver& driver, const Aim& aim) {
  int progress = -1;
  int tries = 0;
  for (int frames = RoundToInt(Driver::kPatience / Time::kFrame); frames > 0; --frames) {
    if (CloseSheet(driver)) continue;
    const std::string top = ViewTakingInput();
    const bool done = aim.done();
    const std::optional<Answer> answer = AnswerFor(driver, top);
    if (top == "GameView") {
      driver.Execute("autoplay");
    } else if (top == "LevelStartView") {
      if (done) return;
      tries = Progress() == progress ? tries + 1 : 1;
      progress = Progress();
      if (tries > kMostTries)
        throw CommandError(fmt::format("The bot has lost {} times on the way to {}.", kMostTries, aim.what));
      if (tries > 1) PickBoosters(driver);
      driver.Execute("tap \"Play\"");
    } else if (answer && Shows(driver, *answer)) {
      driver.Execute("tap " + Quoted(*answer));
      if (top == "NoMoreLivesView") driver.SkipTime(kFullRefill);
    } else if (top == "MapViewButtons" && MapIsIdle(driver)) {
      if (done) return;
      if (driver.Dump("lives").AsInt() < 1) driver.SkipTime(kFullRefill);
      driver.Execute(
          fmt::format("dot {}", progression::MainProgressionManager::Instance().GetFarthestUnlockedLevelIndex()));
    } else if (top == "UnlockMoreLevelsView" && (done || aim.playsQuests)) {
      if (done) return;
      driver.Execute("tap \"Play quests\"");
    } else if (top == "PlayQuestsInfoView" && aim.playsQuests) {
      if (Shows(driver, {"Go on", true})) {
        driver.Execute("tap \"Go on\"");
      } else if (NextQuestReady()) {
        driver.Execute("tap \"Play\"");
      } else {
        // The player comes back when the next quest is ready.
        driver.SkipTime(kQuestWait);
        driver.Wait(2);
      }
    } else if (top == "GateResultView" && aim.playsQuests) {
      driver.Execute("tap Continue");
    } else if (!top.empty() && top != "MapViewButtons" && !Waits(top) && !kPassing.contains(top)) {
      throw CommandError(fmt::format("On the way to {}, {} waits for the player.", aim.what, top));
    } else {
      driver.Step();
      continue;
    }
    frames = RoundToInt(Driver::kPatience / Time::kFrame);
  }
  throw CommandError(fmt::format("Gave up waiting for a view that takes input. {}", WriteJson(driver.Dump())));
}

// Until level LAST is won; a gate on the way stops the play.
void PlayOn(Driver& driver, const Arguments& arguments) {
  const progression::LevelProxy last = MainLevel(arguments.Int(0));
  PlayTowards(driver, {.what = fmt::format("level {}", arguments.Int(0)), .done = [last] { return last.Stars() > 0; }});
}

// Until the gate that the player stands at is open, by its quests.
void PlayQuests(Driver& driver) {
  const auto* gates = ManagerRepository::Find<progression::IGateManager>();
  if (!gates || !gates->PlayerOnGate()) throw CommandError("The player stands at no gate.");
  const int gate = gates->GetCurrentGate().Index();
  PlayTowards(
      driver,
      {.what = "the open gate",
       .done =
           [gate] { return progression::MainProgressionManager::Instance().GetFarthestUnlockedLevelIndex() > gate; },
       .playsQuests = true});
}

// A new player's start: the age gate answered with AGE (13 when left out), the terms accepted, the story woken, and
// the first two levels played, since the second's start view has no way back to the map. The player ends on the idle
// map, a start view closed on the way. Journeys that are about something else start with it.
void Onboard(Driver& driver, const Arguments& arguments) {
  if (arguments.Count() > 0 && (arguments.Int(0) < 0 || arguments.Int(0) > 99)) {
    throw CommandError("An age is 0 to 99.");
  }
  // What the player is asked first depends on their country: their age and the terms, the terms alone, or nothing.
  const auto asked = [] {
    const std::string top = ViewTakingInput();
    return top == "AgeInfoView" || top == "UserConsentView" || top == "CinematicView";
  };
  driver.WaitUntil(asked, "the consents or the first scene");
  // Without an age the player is 13, or as old as their country asks, 16 in Germany say.
  const auto* ages = ManagerRepository::Find<analytics::AgeInfo::AgeInfoManager>();
  const int age = arguments.Count() > 0 ? arguments.Int(0) : std::max(13, ages ? ages->GetAgeThreshold() : 0);
  if (ViewTakingInput() == "AgeInfoView") {
    for (int year = 0; year < age; ++year) driver.Execute("tap Plus");
  }
  if (ViewTakingInput() != "CinematicView") driver.Execute("tap Accept");
  driver.Execute("until CinematicView");
  driver.Execute("tap WakeUp");
  driver.Execute("playon 2");
  if (ViewTakingInput() == "LevelStartView") driver.Execute("tap Close");
  driver.WaitUntil([&] { return MapIsIdle(driver); }, "the idle map");
}

// Until VIEW, or one of the views "A|B", is on top and takes input, turning down the offers and taking the popups that
// come first, as `playon` does, in whatever order they come; a stand-in's sheet on the way is closed.
void Reach(Driver& driver, const Arguments& arguments) {
  const std::string wanted = arguments.Text(0);
  const double seconds = arguments.Count() > 1 ? arguments.Number(1) : Driver::kPatience;
  const auto isWanted = [&wanted](std::string_view top) {
    return !top.empty() && std::ranges::any_of(std::views::split(wanted, '|'), [top](const auto& name) {
      return std::string_view(name.begin(), name.end()) == top;
    });
  };
  for (int frames = RoundToInt(seconds / Time::kFrame); frames > 0; --frames) {
    if (CloseSheet(driver)) continue;
    const std::string top = ViewTakingInput();
    if (isWanted(top)) return;
    if (const std::optional<Answer> answer = AnswerFor(driver, top); answer && Shows(driver, *answer)) {
      driver.Execute("tap " + Quoted(*answer));
      continue;
    }
    driver.Step();
  }
  throw CommandError(fmt::format("Gave up waiting for {}. {}", wanted, WriteJson(driver.Dump())));
}

}  // namespace

void AddPlayCommands(Driver& driver) {
  driver.AddCommand("reach VIEW[|VIEW...] [SECONDS]", std::bind_front(Reach, std::ref(driver)));
  driver.AddCommand("onboard [AGE]", std::bind_front(Onboard, std::ref(driver)));
  driver.AddCommand("playon LAST", std::bind_front(PlayOn, std::ref(driver)));
  driver.AddCommand("quests", [&](const Arguments&) { PlayQuests(driver); });
  driver.AddCommand("pickboosters", [&](const Arguments&) {
    driver.Execute("until LevelStartView");
    PickBoosters(driver);
  });
}

}  // namespace tobrin::drive
