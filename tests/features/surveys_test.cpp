/*
 * Drives a SurveyManager against mocked features, kept popups, fake analytics and a real save
 * game, then checks the schedule on disk against the same survey records. The fixture builds the
 * manager and one activated instance; Serve decides which meta data that instance has, and the
 * tests then call the handler, the popup or the manager directly. The running survey is held in
 * the manager's currentSurveyData, so tests that skip RunSurvey set it themselves before finishing
 * or reporting. The last test uses no manager: it walks the JSON by hand and then decodes it with
 * the game's serializer.
 */
#include <set>

#include <gmock/gmock.h>

#include "base/files.h"
#include "base/json.h"
#include "boot/fibers/fiber.h"
#include "boot/managers/manager_repository.h"
#include "core/json/json_serializer.h"
#include "engine/assets/resources.h"
#include "features/surveys/survey_manager.h"
#include "features/types.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/economy/save_game.h"
#include "fixtures/liveops/mock_features.h"
#include "fixtures/map/kept_popups.h"
#include "fixtures/platform/fakes.h"

namespace tobrin::features {
namespace {

using testing::_;
using testing::ElementsAre;
using testing::Return;

// ON_CALL and EXPECT_CALL expand to a call of the gmock_ method on the mock object, so that method
// must be accessible from the tests; the using-declaration makes it public here.
struct Features : liveops::MockFeatures {
  using MockFeatures::gmock_GetFeatureInstanceMetaData;
};

// The service's survey: two groups of statements and 100 coins.
SurveyMetaData Survey(int firstGroupQuestions = 6) {
  SurveyMetaData survey;
  survey.Name = "player-survey-1";
  survey.Intro = {"Got a minute for us?", {{"Sure!", "continue"}, {"Not now", "cancel"}}};
  survey.Groups.resize(2);
  for (int i = 0; i < firstGroupQuestions; ++i)
    survey.Groups[0].Questions.push_back({"Statement " + std::to_string(i)});
  // These three questions have default contents; only their number matters, as a second page
  // behind the first.
  survey.Groups[1].Questions.resize(3);
  // PowerPieces stands beside the coins so that the payout test can show it is left out: 100 coins
  // arrive and the PowerPieces amount stays 0.
  survey.Reward = SurveyRewardData{"Thanks!", {{"PowerPieces", 1}, {"Coin", 100}}};
  return survey;
}

struct SurveyTest : testing::Test {
  static void SetUpTestSuite() { RegisterFeaturesTypes(TypeRegistry::Global()); }

  SurveyTest() {
    // The aliasing constructor with an empty owner gives a pointer that never deletes its target.
    // The save member keeps ownership; a plain shared_ptr would destroy the facade a second time.
    repository.Register<economy::IInventoryManager>(
        std::shared_ptr<economy::IInventoryManager>(std::shared_ptr<void>(), &save.Facade()));
    repository.Register<playerdata::IUserSettings>(
        std::shared_ptr<playerdata::IUserSettings>(std::shared_ptr<void>(), save.store.get()));
    // The first argument comes back as surveyId in the analytics events, while surveyName comes
    // from the meta data's Name.
    instance = liveops::MakeActivatedInstance("player-survey", "survey-normal",
                                              std::make_shared<liveops::FeatureInstanceCustomData>());
  }

  // Copies the meta data once and hands out that same object on each request; nullopt stands for
  // an instance without meta data and yields a null pointer. A later call replaces the earlier
  // answer.
  void Serve(std::optional<SurveyMetaData> meta) {
    ON_CALL(features, GetFeatureInstanceMetaData(_, _))
        .WillByDefault(Return(meta ? std::make_shared<SurveyMetaData>(*meta) : nullptr));
  }

  ManagerRepository repository;
  SaveGame save;
  FakeAnalytics analytics;
  testing::NiceMock<Features> features;
  map::KeptPopups popups;
  // Declared after the members whose addresses it takes, so they exist when it is built and are
  // still alive when it is destroyed.
  SurveyManager manager{&features, &popups, std::make_shared<SurveyManagerProvider>(), &analytics};
  liveops::InstancePtr instance;
};

TEST_F(SurveyTest, TheManagerNeedsItsPartsAndOffersEachActiveSurveyAsAPopup) {
  EXPECT_THROW(SurveyManager(nullptr, &popups, std::make_shared<SurveyManagerProvider>(), &analytics), ArgumentError);
  EXPECT_THROW(SurveyManager(&features, nullptr, std::make_shared<SurveyManagerProvider>(), &analytics), ArgumentError);
  EXPECT_THROW(SurveyManager(&features, &popups, nullptr, &analytics), ArgumentError);
  // Two of the failed constructions above were given this same popups object, so a count of one
  // also shows that a constructor that throws leaves no popup registered.
  ASSERT_EQ(popups.registered.size(), 1U);
  const auto handler = manager.GetHandler<SurveyNormalFeatureTypeHandler>();
  EXPECT_EQ(handler->FeatureType(), "survey-normal");
  EXPECT_TRUE(handler->AllowMultipleFeatureInstances());

  // Each case has a flow of its own, so a popup offered in one cannot be counted in the other.
  views::PopupFlow none(*popups.registered[0]);
  ON_CALL(features, GetActivatedFeatures(_)).WillByDefault(Return(liveops::InstanceList{}));
  popups.registered[0]->TryShowPopup(4, none);
  EXPECT_TRUE(none.GetPopups().empty());
  views::PopupFlow one(*popups.registered[0]);
  ON_CALL(features, GetActivatedFeatures(_)).WillByDefault(Return(liveops::InstanceList{instance}));
  popups.registered[0]->TryShowPopup(-1, one);
  EXPECT_EQ(one.GetPopups().size(), 1U);
}

TEST_F(SurveyTest, OlderMetaDataComesUpUnchangedButNeverReachesTheThirdVersion) {
  const auto handler = manager.GetHandler<SurveyNormalFeatureTypeHandler>();
  const Hashtable meta{{"Name", "old"}};
  EXPECT_TRUE(handler->UpgradeMetaData(meta, 0, 1).has_value());
  EXPECT_TRUE(handler->UpgradeMetaData(meta, 1, 2).has_value());
  // An empty optional means that the step cannot be made, so data of version 2 or below has no way
  // up to version 3, the one the handler reports.
  EXPECT_FALSE(handler->UpgradeMetaData(meta, 2, 3).has_value());
  EXPECT_EQ(handler->MetaDataVersion(), 3);
}

TEST_F(SurveyTest, EverySurveyThatMayStartIsActivatedAtTheFadeToBlack) {
  const auto handler = manager.GetHandler<SurveyNormalFeatureTypeHandler>();
  // Both hold default data and differ only by address: the matchers below compare the shared
  // pointers, not the contents.
  auto open = std::make_shared<liveops::FeatureData>();
  auto closed = std::make_shared<liveops::FeatureData>();
  ON_CALL(features, GetFeatures(_)).WillByDefault(Return(liveops::FeatureList{open, closed}));
  EXPECT_CALL(features, CanActivateFeature(_, open)).WillOnce(Return(true));
  EXPECT_CALL(features, CanActivateFeature(_, closed)).WillOnce(Return(false));
  EXPECT_CALL(features, ActivateFeature(_, open)).Times(1);
  EXPECT_CALL(features, ActivateFeature(_, closed)).Times(0);
  handler->FadeToBlack();
}

TEST_F(SurveyTest, ASurveyWithoutQuestionsEndsAtOnceSoThatItHoldsBackNoOther) {
  SurveyMetaData empty = Survey();
  // Only the first group is emptied. The second keeps its three questions, and the survey must
  // still end at once.
  empty.Groups[0].Questions.clear();
  for (const std::optional<SurveyMetaData>& meta :
       {std::optional<SurveyMetaData>(empty), std::optional<SurveyMetaData>(SurveyMetaData{}),
        std::optional<SurveyMetaData>()}) {
    Serve(meta);
    EXPECT_CALL(features, DeactivateFeature(_, instance)).Times(1);
    // Nothing else steps a fiber in the manual bucket, so the whole routine runs to its end inside
    // this statement.
    boot::Fiber(manager.RunSurvey(instance), boot::FiberBucket::Manual).StepUntilTerminated();
    // Checks this round's single deactivation before the next round sets its own expectation; a
    // miss would otherwise show only when the mock is destroyed. Defaults set with ON_CALL survive
    // this.
    testing::Mock::VerifyAndClearExpectations(&features);
    EXPECT_EQ(manager.currentSurveyData, nullptr);
  }
  // The first case still carried the 100 coin reward, so ending a survey this way must not pay it.
  EXPECT_EQ(save.Facade().Coins(), 0);
}

TEST_F(SurveyTest, TheEndPaysOnlyTheCoinsAndEndsTheSurveyInTheSameStep) {
  Serve(Survey());
  EXPECT_CALL(features, DeactivateFeature(_, instance)).Times(1);
  manager.currentSurveyData = instance;
  // A direct call with no fiber to step: payment, deactivation and the clearing of
  // currentSurveyData must all be done when it returns.
  manager.FinishSurvey(instance, Survey().Reward);
  EXPECT_EQ(save.Facade().Coins(), 100);
  EXPECT_EQ(save.Facade().GetAmount("PowerPieces"), 0);
  EXPECT_EQ(manager.currentSurveyData, nullptr);
}

TEST_F(SurveyTest, EachPageIsReportedWithItsAnswersInOrder) {
  Serve(Survey());
  // The two calls below take no instance, so the survey they report on has to be set here.
  manager.currentSurveyData = instance;
  manager.SendIntroAnswer("Got a minute for us?", "Sure!");
  // Statement 3 goes before Statement 0 on purpose: the event must keep the order given, not the
  // order of the questions in the group.
  manager.SendPageAnswers(1, {{"Statement 3", "Agree"}, {"Statement 0", "Disagree"}});
  const auto logged = analytics.Logged<SurveyResultsEvent>();
  ASSERT_EQ(logged.size(), 2U);
  EXPECT_EQ(*logged[0].surveyId, "player-survey");
  EXPECT_EQ(*logged[0].surveyName, "player-survey-1");
  EXPECT_EQ(*logged[0].surveyPage, 0);
  // Compared as raw text, which also fixes the key order and the absence of spaces.
  EXPECT_EQ(*logged[0].surveyAnswers, R"([{"question":"Got a minute for us?","answer":"Sure!"}])");
  EXPECT_EQ(*logged[1].surveyPage, 1);
  const JsonValue answers = ParseJson(*logged[1].surveyAnswers);
  ASSERT_TRUE(answers.IsList());
  ASSERT_EQ(answers.AsList().size(), 2U);
  EXPECT_EQ(answers.AsList()[0]["question"].ToString(), "Statement 3");
  EXPECT_EQ(answers.AsList()[1]["answer"].ToString(), "Disagree");
}

// What the service schedules for every player must read as a survey: an intro with a way on and a way out, pages of
// statements each answered with the three answers, and a reward of coins, the only item that a survey pays.
TEST(ShippedSurveys, EachHoldsToTheSurveyRecords) {
  // This test does not use the fixture, so it registers the types itself; the decoding at the end
  // relies on them. In one process this can follow the fixture's own registration.
  RegisterFeaturesTypes(TypeRegistry::Global());
  const auto schedule = TryReadFile(Resources::Folder() / "Service/Schedule.json");
  ASSERT_TRUE(schedule);
  const std::set<std::string> kAnswers{"Disagree", "Neither agree nor disagree", "Agree"};
  const auto filled = [](const JsonValue& value) { return value.IsString() && !value.AsString().empty(); };
  int surveys = 0;
  for (const auto& [name, entry] : ParseJson(*schedule).AsMap()) {
    if (entry["type"].TryString() != "survey-normal") continue;
    ++surveys;
    SCOPED_TRACE(name);
    EXPECT_EQ(entry["metaVersion"].TryInt(), 3);
    const JsonValue& meta = entry["meta"];
    ASSERT_TRUE(meta.IsMap());
    EXPECT_TRUE(filled(meta["Name"]));
    EXPECT_TRUE(filled(meta["Intro"]["Text"]));
    // As a set, the buttons may come in either order, but a missing action or a third kind fails.
    std::set<std::string> actions;
    for (const JsonValue& button : meta["Intro"]["Buttons"].AsList()) {
      EXPECT_TRUE(filled(button["Label"]));
      actions.insert(button["Action"].AsString());
    }
    EXPECT_EQ(actions, (std::set<std::string>{std::string(SurveyButtonData::ACTION_CONTINUE),
                                              std::string(SurveyButtonData::ACTION_CANCEL)}));
    ASSERT_FALSE(meta["Groups"].AsList().empty());
    for (const JsonValue& group : meta["Groups"].AsList()) {
      EXPECT_TRUE(filled(group["Header"]));
      EXPECT_TRUE(filled(group["Subheader"]));
      ASSERT_FALSE(group["Questions"].AsList().empty());
      for (const JsonValue& question : group["Questions"].AsList()) {
        EXPECT_TRUE(filled(question["Question"]));
        std::set<std::string> answers;
        for (const JsonValue& answer : question["Answers"].AsList()) answers.insert(answer["Answer"].AsString());
        EXPECT_EQ(answers, kAnswers);
      }
    }
    EXPECT_TRUE(filled(meta["Reward"]["Text"]));
    for (const JsonValue& item : meta["Reward"]["Items"].AsList()) {
      EXPECT_EQ(item["Type"].TryString(), economy::InventoryItem::Coin);
      // A missing amount counts as 0 and fails like a zero one.
      EXPECT_GT(item["Amount"].TryInt().value_or(0), 0);
    }
    // And the game reads it so.
    const auto decoded = core::JsonSerializer::HashtableToObject<SurveyMetaData>(meta);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Groups.size(), meta["Groups"].AsList().size());
    // The item loop passes on an empty list; this line does not, since no reward or no coins gives
    // 0.
    EXPECT_GT(decoded->Reward ? decoded->Reward->Coins() : 0, 0);
  }
  // Without this, a schedule with no entry of the survey type would pass with nothing checked.
  EXPECT_GE(surveys, 1);
}

}  // namespace
}  // namespace tobrin::features
