/*
 * Takes a survey from an activated live feature to its end. The handler activates what may start,
 * the map popup queues RunSurvey for the first active survey, and that routine shows intro,
 * questionnaire and reward in turn. The views hand their answers back to the manager, which sends
 * them as analytics events. Both sides meet in currentSurveyData: RunSurvey sets it before a view
 * opens and EndSurvey clears it, after which answers are no longer reported.
 */
#include "features/surveys/survey_manager.h"

#include "base/error.h"
#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "core/json/json_serializer.h"
#include "economy/inventory/inventory_manager.h"
#include "features/surveys/survey_views.h"
#include "playerdata/settings/user_settings.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::features {

void SurveyButtonData::Describe(TypeBuilder<SurveyButtonData>& type) {
  type.FullName("SurveyButtonData").Json("Label", &SurveyButtonData::Label).Json("Action", &SurveyButtonData::Action);
}

void SurveyIntroData::Describe(TypeBuilder<SurveyIntroData>& type) {
  type.FullName("SurveyIntroData").Json("Text", &SurveyIntroData::Text).Json("Buttons", &SurveyIntroData::Buttons);
}

void SurveyAnswerData::Describe(TypeBuilder<SurveyAnswerData>& type) {
  type.FullName("SurveyAnswerData").Json("Answer", &SurveyAnswerData::Answer);
}

void SurveyQuestionData::Describe(TypeBuilder<SurveyQuestionData>& type) {
  type.FullName("SurveyQuestionData")
      .Json("Question", &SurveyQuestionData::Question)
      .Json("Answers", &SurveyQuestionData::Answers);
}

void SurveyGroupData::Describe(TypeBuilder<SurveyGroupData>& type) {
  using T = SurveyGroupData;
  type.FullName("SurveyGroupData")
      .Json("Header", &T::Header)
      .Json("Subheader", &T::Subheader)
      .Json("Questions", &T::Questions);
}

void SurveyRewardData::Describe(TypeBuilder<SurveyRewardData>& type) {
  type.FullName("SurveyRewardData").Json("Text", &SurveyRewardData::Text).Json("Items", &SurveyRewardData::Items);
}

void SurveyMetaData::Describe(TypeBuilder<SurveyMetaData>& type) {
  using T = SurveyMetaData;
  type.FullName("SurveyMetaData")
      .Base<liveops::FeatureMetaData>()
      .Json("Name", &T::Name)
      .Json("Intro", &T::Intro)
      .Json("Groups", &T::Groups)
      .Json("Reward", &T::Reward);
}

namespace {

// One answer as the report lists it.
struct AnswerResultData {
  static void Describe(TypeBuilder<AnswerResultData>& type) {
    type.FullName("AnswerResultData")
        .Json("question", &AnswerResultData::Question)
        .Json("answer", &AnswerResultData::Answer);
  }
  std::string Question;
  std::string Answer;
};

}  // namespace

void SurveyResultsEvent::Describe(TypeBuilder<SurveyResultsEvent>& type) {
  using T = SurveyResultsEvent;
  type.Base<BasicEvent>()
      .Mark(EventAttribute{"surveyResults"})
      .Field("surveyId", &T::surveyId)
      .Field("surveyName", &T::surveyName)
      .Field("surveyPage", &T::surveyPage)
      .Field("surveyAnswers", &T::surveyAnswers);
}

void SurveyNormalFeatureTypeHandler::Describe(TypeBuilder<SurveyNormalFeatureTypeHandler>& type) {
  type.FullName("SurveyNormalFeatureTypeHandler").Base<Object>();
}

// Only the single steps 0 to 1 and 1 to 2 match; a direct jump such as 0 to 2 is refused like a
// step to 3.
std::optional<Hashtable> SurveyNormalFeatureTypeHandler::UpgradeMetaData(const Hashtable& metaData, int fromVersion,
                                                                         int toVersion) {
  if ((fromVersion == 0 && toVersion == 1) || (fromVersion == 1 && toVersion == 2)) return metaData;
  return std::nullopt;  // no step reaches version 3: such a survey ends
}

// Asks again before each activation, so a survey activated earlier in the loop can count in the
// answer for the next one. The handler passes itself on as a shared pointer and therefore has to
// be owned by one, as the SurveyManager constructor arranges.
void SurveyNormalFeatureTypeHandler::FadeToBlack() {
  for (const liveops::FeaturePtr& feature : featureManager.GetFeatures(*this)) {
    if (featureManager.CanActivateFeature(*this, feature)) {
      featureManager.ActivateFeature(std::static_pointer_cast<liveops::IFeatureTypeHandler>(SharedFrom(*this)),
                                     feature);
    }
  }
}

// Takes the reward by value, so the routine owns its copy however late it is resumed. A reward
// that has a text but no items shows nothing.
Routine SurveyManagerProvider::ShowRewards(std::optional<SurveyRewardData> reward) const {
  if (!reward || reward->Items.empty() || !views::UIViewManager::HasInstance()) co_return;
  co_yield views::UIViewManager::Instance().ShowView<SurveyRewardView>(*reward).WaitForClose();
}

void SurveyManager::Describe(TypeBuilder<SurveyManager>& type) { type.FullName("SurveyManager").Base<Object>(); }

namespace {

// Reads the number a view closed with. A result that is not an int counts as 0, which RunSurvey
// takes as a cancelled survey.
int ClosingNumber(const Any& result) {
  if (const auto number = result.TryAs<int>()) return *number;
  return 0;
}

}  // namespace

SurveyManager::SurveyManager(liveops::IFeatureManager* featureManager, map::IMapPopupManager* mapPopupManager,
                             std::shared_ptr<SurveyManagerProvider> provider, IAnalytics* analytics)
    : featureManager(liveops::RequiredFeatureManager(featureManager)),
      provider(std::move(provider)),
      analytics(analytics) {
  if (!mapPopupManager) throw ArgumentError("mapPopupManager");
  // Checks the member, because the parameter of the same name has already been moved from. A null
  // analytics is accepted: Report then does nothing.
  if (!this->provider) throw ArgumentError("provider");
  auto handler = std::make_shared<SurveyNormalFeatureTypeHandler>(*featureManager);
  featureHandlers.push_back(handler);
  // The popup keeps a reference to this manager, so the manager has to outlive it. Both share one
  // handler, so the survey the popup finds belongs to the handler that EndSurvey deactivates it
  // with.
  mapPopupManager->RegisterPopupObject(std::make_shared<SurveyNormalPopup>(*this, handler));
}

// Gives the first active survey or null. The others wait until it is deactivated and the list
// starts with another.
liveops::InstancePtr SurveyManager::GetSurveyToShow(const liveops::IFeatureTypeHandler& handler) const {
  const liveops::InstanceList active = featureManager.GetActivatedFeatures(handler);
  return active.empty() ? nullptr : active.front();
}

// Null stands for a missing instance, missing feature data and unreadable content alike, so
// callers need just one check.
std::shared_ptr<SurveyMetaData> SurveyManager::MetaDataOf(const liveops::InstancePtr& instance) const {
  if (!instance || !instance->FeatureData()) return nullptr;
  try {
    return featureManager.GetFeatureInstanceMetaData<SurveyMetaData>(*instance->FeatureData());
  } catch (const Error&) {
    return nullptr;  // a survey whose content cannot be read is ended as an empty one
  }
}

// Sends one event for a whole page, with its answers encoded into a single string. Without
// analytics or a current survey it returns silently, so it has to run before EndSurvey. If the
// content cannot be read, the event still goes out with an empty name.
void SurveyManager::Report(int page, const std::vector<std::pair<std::string, std::string>>& answers) {
  if (!analytics || !currentSurveyData) return;
  std::vector<AnswerResultData> results;
  // The shown texts go as they read, without the marks at which the labels break their lines.
  for (const auto& [question, answer] : answers)
    results.push_back({views::L::Plain(question), views::L::Plain(answer)});
  const auto meta = MetaDataOf(currentSurveyData);
  SurveyResultsEvent event;
  event.surveyId = currentSurveyData->Id();
  event.surveyName = meta ? meta->Name : std::string();
  event.surveyPage = page;
  event.surveyAnswers = core::JsonSerializer::Encode(results);
  analytics->LogEvent(event);
}

void SurveyManager::SendIntroAnswer(const std::string& question, const std::string& answer) {
  Report(0, {{question, answer}});
}

void SurveyManager::SendPageAnswers(int pageNumber, const std::vector<std::pair<std::string, std::string>>& answers) {
  Report(pageNumber, answers);
}

// Pass a separate pointer, not currentSurveyData itself: the parameter is a reference, and the
// first statement would null it before the deactivation.
void SurveyManager::EndSurvey(const liveops::InstancePtr& instance) {
  currentSurveyData = nullptr;
  if (instance) featureManager.DeactivateFeature(*featureHandlers.front(), instance);
}

void SurveyManager::FinishSurvey(const liveops::InstancePtr& instance, const std::optional<SurveyRewardData>& reward) {
  EndSurvey(instance);
  const int coins = reward ? reward->Coins() : 0;
  if (coins > 0) {
    if (auto* inventory = ManagerRepository::Find<economy::IInventoryManager>()) {
      inventory->Add(economy::InventoryItem::Coin, coins, std::string(kRewardTag), std::nullopt, std::nullopt);
    }
  }
  // Runs after the coins are added, so that the save is asked for when the inventory already holds
  // them, and also when there were none to pay.
  if (auto* settings = ManagerRepository::Find<playerdata::IUserSettings>()) settings->SaveLocalSettings();
}

// The instance comes by value, since the routine goes on using it after its caller has returned.
// The shared pointer to the content likewise keeps the texts alive across the waits.
Routine SurveyManager::RunSurvey(liveops::InstancePtr instance) {
  currentSurveyData = instance;
  const auto meta = MetaDataOf(instance);
  // A survey without questions ends at once, so that it holds back no later one.
  if (!meta || meta->Groups.empty() || meta->Groups.front().Questions.empty() || !views::UIViewManager::HasInstance()) {
    EndSurvey(instance);
    co_return;
  }
  auto& views = views::UIViewManager::Instance();
  const auto intro = views.ShowView<SurveyIntroView>();
  if (const auto view = intro.View()) view->Initialize(meta->Intro.Text, meta->Intro.Buttons, Ref(this));
  co_yield intro.WaitForClose();
  // The intro closes with 1 for the continue button and with 0 for the other button or the close
  // button, so only 1 leads on to the questions.
  if (ClosingNumber(intro.ClosingResult()) < 1) {
    EndSurvey(instance);
    co_return;
  }
  const auto questions = views.ShowView<SurveyQuestionnaireView>();
  if (const auto view = questions.View()) view->Initialize(meta->Groups, Ref(this));
  co_yield questions.WaitForClose();
  // The questionnaire closes with 1 only after its last page. A player who leaves on page 2 gets
  // no reward, though the answers of page 1 have been reported by then.
  if (ClosingNumber(questions.ClosingResult()) < 1) {
    EndSurvey(instance);
    co_return;
  }
  // Ended and paid before the reward shows, so that a game that ends meanwhile neither offers the survey again nor
  // pays it twice.
  FinishSurvey(instance, meta->Reward);
  co_yield provider->ShowRewards(meta->Reward);
}

void SurveyNormalPopup::Describe(TypeBuilder<SurveyNormalPopup>& type) { type.FullName("SurveyNormalPopup"); }

// Queues at most one survey per run and leaves the level index unused, so surveys do not depend on
// progress here.
void SurveyNormalPopup::TryShowPopup(int, views::PopupFlow& popupFlow) {
  if (auto instance = surveyManager.GetSurveyToShow(*handler)) popupFlow.AddPopup(surveyManager.RunSurvey(instance));
}

}  // namespace tobrin::features
