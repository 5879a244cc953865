#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/routine.h"
#include "economy/inventory/inventory_item.h"
#include "liveops/data/feature_handler.h"
#include "liveops/data/feature_manager_interface.h"
#include "liveops/data/plain_feature_type_handler.h"
#include "map/popups/map_popup_manager.h"
#include "platform/analytics/analytics.h"

namespace tobrin::features {

// A survey as the schedule delivers it, in the meta data of a "survey-normal" feature (version 3): an intro question,
// pages of statements to agree or disagree with, and an optional reward.
struct SurveyButtonData {
  static void Describe(TypeBuilder<SurveyButtonData>& type);
  static constexpr std::string_view ACTION_CONTINUE = "continue";
  static constexpr std::string_view ACTION_CANCEL = "cancel";
  std::string Label;
  std::string Action;
};

struct SurveyIntroData {
  static void Describe(TypeBuilder<SurveyIntroData>& type);
  std::string Text;
  std::vector<SurveyButtonData> Buttons;
};

struct SurveyAnswerData {
  static void Describe(TypeBuilder<SurveyAnswerData>& type);
  std::string Answer;  // "Disagree", "Neither agree nor disagree" or "Agree"
};

struct SurveyQuestionData {
  static void Describe(TypeBuilder<SurveyQuestionData>& type);
  std::string Question;
  std::vector<SurveyAnswerData> Answers;
  int Id = 0;  // its place in its shuffled group, while a page shows it; not stored
};

struct SurveyGroupData {
  static void Describe(TypeBuilder<SurveyGroupData>& type);
  std::string Header;
  std::string Subheader;
  std::vector<SurveyQuestionData> Questions;
};

struct SurveyRewardData {
  static void Describe(TypeBuilder<SurveyRewardData>& type);
  std::string Text;
  std::vector<economy::ItemAmount> Items;
  int Coins() const { return economy::ItemAmount::GetAmount(Items, economy::InventoryItem::Coin); }
};

struct SurveyMetaData : liveops::FeatureMetaData {
  static void Describe(TypeBuilder<SurveyMetaData>& type);
  std::string Name;
  SurveyIntroData Intro;
  std::vector<SurveyGroupData> Groups;
  std::optional<SurveyRewardData> Reward;
};

// "surveyResults": the answers of one page (0 is the intro) as a JSON array of {"question", "answer"}.
struct SurveyResultsEvent : BasicEvent {
  static void Describe(TypeBuilder<SurveyResultsEvent>& type);
  RequiredParam<std::string> surveyId;
  RequiredParam<std::string> surveyName;
  RequiredParam<int> surveyPage;
  RequiredParam<std::string> surveyAnswers;
};

class SurveyNormalFeatureTypeHandler final : public Object, public liveops::PlainFeatureTypeHandlerOf<SurveyMetaData> {
 public:
  static void Describe(TypeBuilder<SurveyNormalFeatureTypeHandler>& type);
  static constexpr std::string_view kFeatureType = "survey-normal";
  explicit SurveyNormalFeatureTypeHandler(liveops::IFeatureManager& featureManager) : featureManager(featureManager) {}

  std::string FeatureType() const override { return std::string(kFeatureType); }
  int MetaDataVersion() const override { return 3; }
  // Versions 1 and 2 come up unchanged; nothing reaches version 3, so an older survey ends.
  std::optional<Hashtable> UpgradeMetaData(const Hashtable& metaData, int fromVersion, int toVersion) override;
  void FeatureRemovedFromDashboard(const liveops::InstancePtr&) override {}
  // Every survey that may start now is activated.
  void FadeToBlack() override;

 private:
  liveops::IFeatureManager& featureManager;
};

// The games' side of a survey: presents its reward once the player has finished it.
class SurveyManagerProvider final {
 public:
  Routine ShowRewards(std::optional<SurveyRewardData> reward) const;
};

// Offers each activated survey once as a map popup, walks the player through it, reports every answer as
// "surveyResults" and ends the survey, paying its coins when every page was answered.
class SurveyManager final : public Object {
 public:
  static void Describe(TypeBuilder<SurveyManager>& type);
  static constexpr std::string_view kRewardTag = "SurveyReward";

  // Throws ArgumentError naming a missing "featureManager", "mapPopupManager" or "provider".
  SurveyManager(liveops::IFeatureManager* featureManager, map::IMapPopupManager* mapPopupManager,
                std::shared_ptr<SurveyManagerProvider> provider, IAnalytics* analytics);

  const std::vector<liveops::HandlerPtr>& GetSurveyHandlers() const { return featureHandlers; }
  template <class T>
  std::shared_ptr<T> GetHandler() const {
    for (const auto& handler : featureHandlers) {
      if (auto typed = std::dynamic_pointer_cast<T>(handler)) return typed;
    }
    throw InvalidOperationError("FeatureHandler not found!");
  }
  liveops::InstancePtr GetSurveyToShow(const liveops::IFeatureTypeHandler& handler) const;
  std::shared_ptr<SurveyMetaData> MetaDataOf(const liveops::InstancePtr& instance) const;

  void SendIntroAnswer(const std::string& question, const std::string& answer);
  void SendPageAnswers(int pageNumber, const std::vector<std::pair<std::string, std::string>>& answers);

  // One popup step: the survey from its intro to its end, which always deactivates it.
  Routine RunSurvey(liveops::InstancePtr instance);
  // The survey is ended, its coins paid and the save written in this one step.
  void FinishSurvey(const liveops::InstancePtr& instance, const std::optional<SurveyRewardData>& reward);

  liveops::InstancePtr currentSurveyData;

 private:
  void Report(int page, const std::vector<std::pair<std::string, std::string>>& answers);
  void EndSurvey(const liveops::InstancePtr& instance);

  liveops::IFeatureManager& featureManager;
  std::shared_ptr<SurveyManagerProvider> provider;
  IAnalytics* analytics;
  std::vector<liveops::HandlerPtr> featureHandlers;
};

// Asks at every popup run whether a survey waits.
class SurveyNormalPopup final : public views::IMapPopup {
 public:
  static void Describe(TypeBuilder<SurveyNormalPopup>& type);
  SurveyNormalPopup(SurveyManager& surveyManager, std::shared_ptr<SurveyNormalFeatureTypeHandler> handler)
      : surveyManager(surveyManager), handler(std::move(handler)) {}

  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;

 private:
  SurveyManager& surveyManager;
  std::shared_ptr<SurveyNormalFeatureTypeHandler> handler;
};

}  // namespace tobrin::features
