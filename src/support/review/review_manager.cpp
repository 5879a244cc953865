/*
 * Decides when the review prompt is due and leads the player through it. MarkRun is the way in:
 * CountRun checks the limits against the values kept in the player prefs, and AskSequence then
 * shows the views and stores what the answer means for later prompts. The base class holds these
 * rules and reaches the player only through virtual methods, which hand answers back by callback;
 * ReviewManager implements them with real views. Since the counters live in the prefs, they carry
 * over a restart, and the base constructor resets them when the version has changed.
 */
#include "support/review/review_manager.h"

#include "base/text.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/managers/manager_repository.h"
#include "map/views/map_view.h"
#include "platform/device/system_info_helper.h"
#include "platform/storage/player_prefs.h"
#include "platform/store/store_launcher.h"
#include "support/review/ask_for_review_view.h"
#include "views/dialogs/stock_views.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"
#include "views/view/feedback_keyboard_view.h"

namespace tobrin::support {
namespace {

using views::L;
using Prefs = QuorvelPlayerPrefs;

// A time of the stored form marks itself as UTC with this bit.
constexpr int64_t kUtcKind = int64_t{1} << 62;
// Bits 0 to 61, so masking with it removes the UTC mark and the sign bit and leaves the bare
// ticks.
constexpr int64_t kTicksMask = kUtcKind - 1;

std::string Key(std::string_view name) { return std::string(name); }

// A bundle version that does not parse as an integer counts as version 0.
int RunningVersion() { return TryParseInt(SystemInfoHelper::BundleVersion()).value_or(0); }

}  // namespace

void ReviewConfig::Describe(TypeBuilder<ReviewConfig>& type) {
  type.Mark(ConfigProvider{"ReviewConfig"})
      .Json("AskForReviewEveryNthRun", &ReviewConfig::AskForReviewEveryNthRun)
      .Json("AskForReviewMinInterval", &ReviewConfig::AskForReviewMinInterval);
}

ReviewManagerBase::ReviewManagerBase(int askEveryNthRun, int minIntervalSeconds,
                                     std::shared_ptr<UserSupport::IUser> user,
                                     std::shared_ptr<UserSupport::Cloud::ICloudRequestFactory> requestFactory)
    : askEveryNthRun(askEveryNthRun),
      minIntervalSeconds(minIntervalSeconds),
      user(std::move(user)),
      requestFactory(std::move(requestFactory)) {
  const int running = RunningVersion();
  // Without a stored version this is the first start that counts, and the version is kept for the next update.
  const bool known = Prefs::HasKey(PREFS_LAST_VERSION);
  // This check has to come before the stored version is overwritten below, or a change would go
  // unnoticed. The time of the last prompt is not reset, so the minimum interval still holds
  // across an update.
  if (known && Prefs::GetInt(Key(PREFS_LAST_VERSION), running) != running) {
    Prefs::SetInt(Key(PREFS_PERSISTED_RUNS_COUNT), 0);
    Prefs::SetBool(Key(PREFS_SHOULD_ASK_AGAIN), true);
  }
  if (!known || Prefs::GetInt(Key(PREFS_LAST_VERSION), running) != running) {
    Prefs::SetInt(Key(PREFS_LAST_VERSION), running);
  }
}

// Takes effect with the next CountRun; runs already counted are kept and measured against the new
// limits.
void ReviewManagerBase::UpdateConfig(int everyNthRun, int minInterval) {
  askEveryNthRun = everyNthRun;
  minIntervalSeconds = minInterval;
}

// The result is the decimal text of the ticks with bit 62 set, which DecodeAskTime masks off
// again.
std::string ReviewManagerBase::EncodeAskTime(DateTime utc) { return std::to_string(utc.Ticks() | kUtcKind); }

DateTime ReviewManagerBase::DecodeAskTime(std::string_view text) {
  // Text that does not parse becomes 0, as does the "0" that CountRun passes when nothing is
  // stored. Both decode to tick 0, so far back that an ordinary interval has long passed.
  const int64_t stored = TryParseLong(text).value_or(0);
  const int64_t ticks = stored & kTicksMask;
  if (ticks < 0 || ticks > DateTime::MaxValue().Ticks()) return DateTime::MinValue();
  return DateTime(ticks, DateTimeKind::Utc);
}

bool ReviewManagerBase::CountRun() {
  // While the prompt is off, runs are not even counted.
  if (askEveryNthRun < 0) return false;
  const int runs = Prefs::GetInt(Key(PREFS_PERSISTED_RUNS_COUNT), 0) + 1;
  // Stored before the checks below, so runs add up even while the player has silenced the prompt
  // or the interval has not passed.
  Prefs::SetInt(Key(PREFS_PERSISTED_RUNS_COUNT), runs);
  if (!Prefs::GetBool(Key(PREFS_SHOULD_ASK_AGAIN), true)) return false;
  // With askEveryNthRun at 3, runs 1 and 2 stop here and run 3 goes on. With 0 or 1, the first run
  // already passes.
  if (runs < askEveryNthRun) return false;
  const DateTime lastAsked = DecodeAskTime(Prefs::GetString(Key(PREFS_LAST_ASK_TIME), "0"));
  const DateTime now = DateTime::UtcNow();
  // The interval must be exceeded, not just reached. The count is kept here, so once the time has
  // passed the very next run can ask. A clock set back gives a negative difference, which also
  // waits.
  if ((now - lastAsked).TotalSeconds() <= minIntervalSeconds) return false;
  // Count and time are written before a view opens, so leaving the game in the middle of the
  // prompt still counts as having been asked.
  Prefs::SetInt(Key(PREFS_PERSISTED_RUNS_COUNT), 0);
  Prefs::SetString(Key(PREFS_LAST_ASK_TIME), EncodeAskTime(now));
  return true;
}

Routine ReviewManagerBase::MarkRun(std::function<void(bool)> didShow) {
  const bool due = CountRun();
  if (due) co_yield AskSequence();
  // Reached after the whole sequence has ended, including feedback and thanks, or straight away
  // when no prompt was due.
  if (didShow) didShow(due);
}

Routine ReviewManagerBase::AskSequence() {
  struct Answer {
    AskForReviewViewResult result = AskForReviewViewResult::EXIT;
    bool dontAskAgain = false;
  };
  // Shared with the callback, which fills it in while this routine is suspended. If the callback
  // never runs, the defaults stand: EXIT without the checkbox.
  const auto answer = std::make_shared<Answer>();
  co_yield ShowAskForReviewView(
      [answer](AskForReviewViewResult result, bool dontAskAgain) { *answer = {result, dontAskAgain}; });
  // The checkbox matters only for EXIT. Five stars silences the prompt regardless, and four or
  // less leaves the decision to AskForFeedback.
  switch (answer->result) {
    case AskForReviewViewResult::FIVE_STARS:
      OpenStorePage();
      Prefs::SetBool(Key(PREFS_SHOULD_ASK_AGAIN), false);
      co_yield ShowRewardForReviewView();
      break;
    case AskForReviewViewResult::FOUR_OR_LESS: co_yield AskForFeedback(); break;
    case AskForReviewViewResult::EXIT: Prefs::SetBool(Key(PREFS_SHOULD_ASK_AGAIN), !answer->dontAskAgain); break;
  }
}

Routine ReviewManagerBase::AskForFeedback() {
  const auto answer = std::make_shared<FeedbackResult>(FeedbackResult::NOT_NOW);
  co_yield ShowAskForFeedbackView([answer](FeedbackResult result) { *answer = result; });
  switch (*answer) {
    case FeedbackResult::NEVER: Prefs::SetBool(Key(PREFS_SHOULD_ASK_AGAIN), false); break;
    // The flag for asking again is untouched, so the prompt returns after another full count of
    // runs and the interval.
    case FeedbackResult::NOT_NOW: Prefs::SetInt(Key(PREFS_PERSISTED_RUNS_COUNT), 0); break;
    case FeedbackResult::NOW: {
      const auto entered = std::make_shared<FeedbackKeyboardResult>(FeedbackKeyboardResult::CANCELLED);
      co_yield ShowFeedbackEntry([entered](FeedbackKeyboardResult result) { *entered = result; });
      if (*entered == FeedbackKeyboardResult::ENTERED) co_yield ShowThankYouView();
      // Agreeing to write silences the prompt even if the keyboard is then cancelled; only the
      // thank-you depends on an entered message.
      Prefs::SetBool(Key(PREFS_SHOULD_ASK_AGAIN), false);
      break;
    }
  }
}

void ReviewManagerBase::SubmitFeedback(const std::string& message) {
  // Without a request factory the message is not sent. A missing user, by contrast, only leaves
  // the name empty.
  if (!requestFactory) return;
  const auto request = requestFactory->Create<UserSupport::Cloud::SubmitCloudRequestWithContext>();
  request->MessageData = {.Name = user ? user->GetName().value_or("") : std::string(),
                          .Message = message,
                          .Context = std::string(UserSupport::UserSupportMessageContext::Review)};
  FiberCtrl::Pool().Run(request->Execute());
}

void ReviewManager::Describe(TypeBuilder<ReviewManager>& type) { type.FullName("ReviewManager").Base<Object>(); }

ReviewManager::ReviewManager(IConfigurationManager& configurationManager, std::shared_ptr<UserSupport::IUser> user,
                             std::shared_ptr<UserSupport::Cloud::ICloudRequestFactory> requestFactory)
    : ReviewManagerBase(0, 0, std::move(user), std::move(requestFactory)), configurationManager(configurationManager) {
  // The base starts with limits of 0 and 0, so the real ones must be read here once; the
  // subscription then covers later configuration updates.
  ReadConfig();
  configurationManager.ConfigurationUpdated.Add(this, &ReviewManager::ReadConfig);
}

void ReviewManager::ReadConfig() {
  const auto config = configurationManager.GetConfig<ReviewConfig>();
  // A missing config gives 0 for both limits. That does not switch the prompt off, which takes a
  // negative run count.
  UpdateConfig(config ? config->AskForReviewEveryNthRun : 0, config ? config->AskForReviewMinInterval : 0);
}

Routine ReviewManager::ShowAskForReviewView(std::function<void(AskForReviewViewResult, bool)> callback) {
  const auto view = views::UIViewManager::Instance().ShowView<AskForReviewView>();
  co_yield view.WaitForClose();
  const auto result = view.ClosingResult().TryAs<AskForReviewView::Result>();
  // A view closed without a Result of its own counts as a dismissal with the box unticked, so the
  // prompt may come back.
  if (result) {
    callback(result->askForReviewViewResult, result->dontAskAgain);
  } else {
    callback(AskForReviewViewResult::EXIT, false);
  }
}

Routine ReviewManager::ShowAskForFeedbackView(std::function<void(FeedbackResult)> callback) {
  const auto box = views::UIViewManager::Instance().ShowView<views::MessageBoxView>(
      L::Get("Feedback"), L::Get("We want to hear from you. What would it take to make Tobrin Nomwick a 5 Star game?"),
      L::Get("Tell Us"), L::Get("Not Now"));
  co_yield box.WaitForClose();
  const auto result = box.ClosingResult().TryAs<int>();
  // Only a result of 0 means the player wants to write; any other result, or none, is NOT_NOW.
  // This implementation never answers NEVER.
  callback(result && *result == 0 ? FeedbackResult::NOW : FeedbackResult::NOT_NOW);
}

Routine ReviewManager::ShowFeedbackEntry(std::function<void(FeedbackKeyboardResult)> callback) {
  const auto view = views::UIViewManager::Instance().ShowView<views::FeedbackKeyboardView>();
  if (const auto keyboard = view.View()) {
    // Messages are sent from this event, not from the closing result, so the handler has to be
    // added before the wait below.
    keyboard->MessageEntered.Add(this, [this](const std::string& message) { SubmitFeedback(message); });
  }
  co_yield view.WaitForClose();
  const auto result = view.ClosingResult().TryAs<views::FeedbackKeyboardResult>();
  callback(result && *result == views::FeedbackKeyboardResult::Entered ? FeedbackKeyboardResult::ENTERED
                                                                       : FeedbackKeyboardResult::CANCELLED);
}

Routine ReviewManager::ShowThankYouView() {
  const auto box = views::UIViewManager::Instance().ShowView<views::MessageBoxView>(
      L::Get("Thank you!"), L::Get("Thank you for your feedback!"), L::Get("Ok"));
  co_yield box.WaitForClose();
}

void ReviewManager::OpenStorePage() {
  if (auto* launcher = ManagerRepository::Find<platform::AppStoreLauncher::IStoreLauncher>())
    launcher->OpenCurrentStore();
}

Routine ReviewManager::PromptOnArrival(Ref<map::MapView> map, EnumeratorResult<bool> shown) {
  auto* review = ManagerRepository::Find<ReviewManager>();
  // On these early exits no run is counted and `shown` is not set.
  if (!review || !map || !map->DidProgress()) co_return;
  co_yield review->MarkRun([shown](bool didShow) { shown.Set(didShow); });
}

}  // namespace tobrin::support
