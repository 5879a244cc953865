#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/date_time.h"
#include "base/object.h"
#include "base/ref.h"
#include "base/routine.h"
#include "base/type_builder.h"
#include "platform/configuration/configuration_manager.h"
#include "support/user_support/cloud_requests.h"
#include "support/user_support/user.h"

namespace tobrin::map {
class MapView;
}  // namespace tobrin::map

// Now and then asks a progressing player how much they like the game: five stars go to the store's page, fewer offer
// to write to support, and a dismissal may silence the question until the next version.
namespace tobrin::support {

struct ReviewConfig {
  static void Describe(TypeBuilder<ReviewConfig>& type);
  int AskForReviewEveryNthRun = 0;  // marked runs between prompts; below 0 the prompt is off
  int AskForReviewMinInterval = 0;  // seconds since the last prompt
};

class ReviewManagerBase : public Object {
 public:
  static constexpr std::string_view PREFS_PERSISTED_RUNS_COUNT = "ReviewManagerRunsCount";
  static constexpr std::string_view PREFS_LAST_ASK_TIME = "ReviewManagerLastAskTime";
  static constexpr std::string_view PREFS_SHOULD_ASK_AGAIN = "ReviewManagerShouldAskAgain";
  static constexpr std::string_view PREFS_LAST_VERSION = "ReviewManagerLastVersion";

  enum class AskForReviewViewResult { FIVE_STARS = 0, FOUR_OR_LESS = 1, EXIT = 2 };
  enum class FeedbackResult { NOW = 0, NOT_NOW = 1, NEVER = 2 };
  enum class FeedbackKeyboardResult { ENTERED = 0, CANCELLED = 1 };

  // A new version of the game starts counting afresh and lets the prompt ask again.
  ReviewManagerBase(int askEveryNthRun, int minIntervalSeconds, std::shared_ptr<UserSupport::IUser> user,
                    std::shared_ptr<UserSupport::Cloud::ICloudRequestFactory> requestFactory);

  // Counts a run, asks when it is due, then tells `didShow` whether it asked.
  Routine MarkRun(std::function<void(bool)> didShow);

  void UpdateConfig(int askEveryNthRun, int minIntervalSeconds);

  // The stored time of the last prompt, in its stored form, and back.
  static std::string EncodeAskTime(DateTime utc);
  static DateTime DecodeAskTime(std::string_view text);

 protected:
  virtual Routine ShowAskForReviewView(std::function<void(AskForReviewViewResult, bool)> callback) = 0;
  virtual Routine ShowRewardForReviewView() = 0;
  virtual Routine ShowAskForFeedbackView(std::function<void(FeedbackResult)> callback) = 0;
  virtual Routine ShowThankYouView() = 0;
  // The keyboard, whose every entered message goes to `SubmitFeedback`.
  virtual Routine ShowFeedbackEntry(std::function<void(FeedbackKeyboardResult)> callback) = 0;
  // The store's page of this game.
  virtual void OpenStorePage() = 0;

  // Sends the player's feedback to support, without waiting for the answer.
  void SubmitFeedback(const std::string& message);

 private:
  bool CountRun();
  Routine AskSequence();
  Routine AskForFeedback();

  int askEveryNthRun;
  int minIntervalSeconds;
  std::shared_ptr<UserSupport::IUser> user;
  std::shared_ptr<UserSupport::Cloud::ICloudRequestFactory> requestFactory;
};

// The game's prompt: its own view, the stock message boxes, the feedback keyboard and the store launcher.
class ReviewManager final : public ReviewManagerBase {
 public:
  static void Describe(TypeBuilder<ReviewManager>& type);

  ReviewManager(IConfigurationManager& configurationManager, std::shared_ptr<UserSupport::IUser> user,
                std::shared_ptr<UserSupport::Cloud::ICloudRequestFactory> requestFactory);

  // The main map's arrival after a won level counts a run, which may ask for a review; `shown` tells whether it did.
  static Routine PromptOnArrival(Ref<map::MapView> map, EnumeratorResult<bool> shown);

 protected:
  Routine ShowAskForReviewView(std::function<void(AskForReviewViewResult, bool)> callback) override;
  Routine ShowRewardForReviewView() override { co_return; }
  Routine ShowAskForFeedbackView(std::function<void(FeedbackResult)> callback) override;
  Routine ShowThankYouView() override;
  Routine ShowFeedbackEntry(std::function<void(FeedbackKeyboardResult)> callback) override;
  void OpenStorePage() override;

 private:
  void ReadConfig();

  IConfigurationManager& configurationManager;
};

}  // namespace tobrin::support
