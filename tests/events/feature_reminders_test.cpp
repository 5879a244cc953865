/*
 * Checks the texts that remind a player of a running event: what stands for the name, how hours
 * are written and when a greeting is added. The fixture puts an account into the manager
 * repository, and the tests change that account's user between calls, since the text functions are
 * handed no account. The language is shared state too, which the last test switches and then
 * clears.
 */
#include <gmock/gmock.h>

#include "accounts/account/account.h"
#include "boot/managers/manager_repository.h"
#include "events/featuremaps/feature_notifications.h"
#include "events/levelrush/level_rush_views.h"
#include "fixtures/views/language_device.h"
#include "views/localization/localization_system.h"

namespace tobrin::events {
namespace {

using namespace std::chrono_literals;

// A player without a name until a test sets user; the reminders then fall back to "Tob-Friend" or
// leave the greeting out.
struct Account final : accounts::IAccount {
  bool HasValidCloudDevice() const override { return true; }
  std::optional<std::string> CloudDeviceCountryCode() const override { return std::nullopt; }
  std::optional<cloud::CloudUser> GetCloudUser() const override { return user; }
  std::optional<std::vector<cloud::CloudUser>> GetFriendsUsers() const override { return std::nullopt; }

  std::optional<cloud::CloudUser> user;
};

class FeatureReminders : public testing::Test {
 protected:
  FeatureReminders() {
    views::LocalizationSystemBuilder::Build({});
    repository.Register<accounts::IAccount>(account);
  }

  static std::string Hunt(std::chrono::seconds left) {
    return FeatureReminderText("Hurry up {0}, :) Only {1} hours left of the Treasure Hunt!", left);
  }

  ManagerRepository repository;
  std::shared_ptr<Account> account = std::make_shared<Account>();
};

// The events' reminders name the player as every other reminder of the game does, and count fractional hours.
TEST_F(FeatureReminders, NameThePlayerAsTheNotificationManagerDoes) {
  EXPECT_EQ(Hunt(2h), "Hurry up Tob-Friend, :) Only 2 hours left of the Treasure Hunt!");
  // 5400 s / 3600 = 1.5 hours, and {2} becomes the gift.
  EXPECT_EQ(FeatureReminderText("{0}: {1} h for a {2}", 5400s), "Tob-Friend: 1.5 h for a 🎁");
  account->user = cloud::CloudUser{.CloudId = "me", .DisplayName = "Bartholomew-Maximilian Fenwright"};
  // A long name keeps its first 19 characters and gets an ellipsis, 20 in all.
  EXPECT_EQ(Hunt(2h), "Hurry up Bartholomew-Maximil\u2026, :) Only 2 hours left of the Treasure Hunt!");
}

// Level rush greets only a player whose name the game knows.
TEST_F(FeatureReminders, LevelRushGreetsOnlyAKnownPlayer) {
  LevelRushManagerProvider provider;
  const liveops::ActivatedFeatureInstanceData instance;
  const std::string text = "Time to get going! You only have 2 hours left to complete the Level Rush!";
  EXPECT_EQ(provider.GetTextForNotification(2h, instance), text);
  account->user = cloud::CloudUser{.CloudId = "me", .DisplayName = "Tilda Fenwright"};
  // The greeting takes just the first word of the display name.
  EXPECT_EQ(provider.GetTextForNotification(2h, instance), "Hi Tilda. " + text);
}

// Every event's reminder writes its fractional hours as the player's language writes a decimal.
TEST_F(FeatureReminders, CountHoursInThePlayersLanguage) {
  views::SpeakShipped(views::LanguageCode::PL);
  const liveops::ActivatedFeatureInstanceData instance;
  EXPECT_EQ(LevelRushManagerProvider().GetTextForNotification(5400s, instance),
            "Czas ruszać! Na ukończenie Wyścigu poziomów zostało ci tylko 1,5\u00A0godz.");
  // This template stays in English, yet its number follows the language: 1.5 becomes "1,5".
  EXPECT_THAT(Hunt(5400s), testing::HasSubstr(":) Only 1,5 hours left of the Treasure Hunt!"));
  // Reached even when an expectation above fails, as EXPECT does not end a test.
  views::L::SetRuntime(nullptr);
}

}  // namespace
}  // namespace tobrin::events
