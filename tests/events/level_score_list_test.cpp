/*
 * Shows the friends' score list of a level with a fake account and cloud, and reads back the rows
 * and pivots a player would see. SignIn sets up the player and friends, Show builds the list from
 * its template, and stepping frames lets the request finish. The tests cover order and naming, a
 * failed fetch, a signed-out player, and the strip's size as the screen turns.
 */
#include "events/leaderboards/level_score_list.h"

#include <gmock/gmock.h>

#include "boot/managers/manager_repository.h"
#include "cloud/api/tournaments.h"
#include "engine/assets/resources.h"
#include "fixtures/cloud/fake_cloud.h"
#include "fixtures/level/level_screens.h"
#include "ui/elements/ui_element.h"
#include "ui/scrolling/list_panels.h"
#include "ui/text/ui_label.h"
#include "views/manager/landscape_placement.h"

namespace tobrin::events {
namespace {

using testing::ElementsAre;

struct Account final : accounts::IAccount {
  bool HasValidCloudDevice() const override { return true; }
  std::optional<std::string> CloudDeviceCountryCode() const override { return std::nullopt; }
  std::optional<cloud::CloudUser> GetCloudUser() const override { return user; }
  std::optional<std::vector<cloud::CloudUser>> GetFriendsUsers() const override { return friends; }

  // Empty until SignIn fills it, and an empty user is what the list takes as signed out.
  std::optional<cloud::CloudUser> user;
  std::optional<std::vector<cloud::CloudUser>> friends;
};

class LevelScoreListTest : public level::LevelScreensTest {
 protected:
  LevelScoreListTest() {
    // Registered before any list is made, so that a list shown later finds this account and these
    // leaderboards.
    repository.Register<accounts::IAccount>(account);
    repository.Register(leaderboards);
  }

  // Sets the account and the cloud together, as the list needs both a user and a service that
  // accepts requests for one.
  void SignIn() {
    account->user = cloud::CloudUser{.CloudId = "me", .DisplayName = "Tilda Fenwright"};
    account->friends = std::vector<cloud::CloudUser>{{.CloudId = "a", .DisplayName = "Ann Lee"},
                                                     {.CloudId = "b", .DisplayName = "Bartholomew-Maximilian"},
                                                     {.CloudId = "c", .DisplayName = "Cy"}};
    cloud.hasUser = true;
  }

  Ref<LevelScoreList> Show(int level) {
    const Ref<LevelScoreList> list =
        Resources::Require<Template>("Level/Scores/Friends")->Instantiate<LevelScoreList>();
    Step();
    list->Initialize(level);
    return list;
  }

  // Reads the rows in the order they stand under the scroll root. Children without a
  // LevelScoreItem are passed over, so other objects in the panel don't count as rows.
  static std::vector<std::string> Names(const Ref<LevelScoreList>& list) {
    std::vector<std::string> names;
    for (const auto& child : list->Owner().GetComponent<ui::UIListPanel>()->ScrollRoot().Children()) {
      if (const auto item = child->GetComponent<LevelScoreItem>()) names.push_back(item->nameLabel->Text());
    }
    return names;
  }

  ManagerRepository repository;
  // The account and the cloud stand before the leaderboards because members are initialised in
  // this order and the manager's initialiser uses both.
  std::shared_ptr<Account> account = std::make_shared<Account>();
  FakeCloud cloud;
  std::shared_ptr<LeaderboardManager> leaderboards =
      std::make_shared<LeaderboardManager>(account, cloud.requestFactory);
};

TEST_F(LevelScoreListTest, ThePlayerComesFirstAmongEqualScoresAndEveryRankIsItsOwn) {
  SignIn();
  // The service sends "b" before the player at 700 each, yet the player must come out second and
  // "b" third, with no shared rank. "zz" is not among the friends and so has no name to show.
  cloud.Answer<cloud::LeaderboardsGetRequest>(R"({"returnCode": 0, "scores": {"9": [
      {"score": 900, "userId": "a", "leaderboard": 9}, {"score": 700, "userId": "b", "leaderboard": 9},
      {"score": 700, "userId": "me", "leaderboard": 9}, {"score": 500, "userId": "zz", "leaderboard": 9}]}})");
  const Ref<LevelScoreList> list = Show(9);
  EXPECT_TRUE(list->loadingPivot->IsActiveSelf());
  ASSERT_TRUE(StepUntil([&] { return !list->loadingPivot->IsActiveSelf(); }, 5));
  // Names are cut to the first word, and a long one to 14 characters and an ellipsis.
  EXPECT_THAT(Names(list), ElementsAre("1. Ann", "2. Tilda", "3. Bartholomew-Ma\u2026", "4. Unknown"));
  // The manager's list has the same order, so the player's place agrees.
  EXPECT_EQ(leaderboards->GetPlacement(9), 2);
  EXPECT_FALSE(list->connectingErrorPivot->IsActiveSelf());
}

TEST_F(LevelScoreListTest, ALevelNeverFetchedSaysSoAndASignedOutPlayerSeesNothing) {
  SignIn();
  // No answer is set for this request, so it fails, and with no scores fetched before there is
  // nothing to show but the error.
  const Ref<LevelScoreList> failing = Show(4);
  ASSERT_TRUE(StepUntil([&] { return failing->connectingErrorPivot->IsActiveSelf(); }, 5));
  EXPECT_EQ(failing->connectionErrorLabel->Text(), "Something went wrong!");
  // The first list's fibers are stopped before the user is taken away, so that it does not go on
  // working under a changed account.
  failing->StopFibers();

  account->user.reset();
  const Ref<LevelScoreList> signedOut = Show(4);
  Step(3);
  EXPECT_FALSE(signedOut->loadingPivot->IsActiveSelf());
  EXPECT_FALSE(signedOut->playWithFriendsPivot->IsActiveSelf());
  EXPECT_FALSE(signedOut->connectingErrorPivot->IsActiveSelf());
  EXPECT_TRUE(Names(signedOut).empty());
}

// On a landscape screen the strip of the result views and of the level start view stands beside the panel, narrower
// and larger: the strip shown in its pivot takes the pivot's size there, and again upright, through any number of
// turns.
TEST_F(LevelScoreListTest, TheStripOfAResultViewTakesTheSizeOfItsPlaceThroughTurns) {
  for (const char* name : {"Views/LevelResultView", "Views/LevelFailedView", "Views/LevelStartView"}) {
    SCOPED_TRACE(name);
    const Ref<SceneObject> view = Resources::Require<Template>(name)->Instantiate();
    const Ref<SceneObject> pivot = view->Find("Leaderboard");
    ASSERT_TRUE(pivot);
    // Both sizes are read before the first turn, while the pivot still has its upright size.
    const Vec2 upright = ui::GetElementSize(*pivot), beside = pivot->GetComponent<views::LandscapePlacement>()->size;
    // If the two sizes were equal, the checks below would pass even for a strip that never
    // resized.
    ASSERT_NE(upright, beside);
    const Ref<level::LevelScoreListBase> strip = level::LevelScoreListBase::ShowUnder(
        {Resources::Require<Template>("Level/Scores/Friends")}, level::LevelType::Normal, pivot);
    ASSERT_TRUE(strip);
    // The second round shows that turning back restores the size in full and that nothing adds up
    // from turn to turn.
    for (int turn = 0; turn < 2; ++turn) {
      views::PlaceForOrientation(*view, true);
      EXPECT_EQ(ui::GetElementSize(*strip), beside);
      views::PlaceForOrientation(*view, false);
      EXPECT_EQ(ui::GetElementSize(*strip), upright);
    }
  }
}

}  // namespace
}  // namespace tobrin::events
